#include "teambase.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/prefs.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/invitekey.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/workspaces.h"
#include "team/invitecode.h"
#include "team/teamservice.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <chrono>

namespace tarvolen {

namespace {

const QString kTeamTag = QStringLiteral("team");

QCoro::Task<bool> sessionWithin20s()
{
    std::function<QCoro::Task<bool>(std::stop_token)> work = [](std::stop_token) {
        return CloudBackend::instance().ensureCloudSession();
    };
    const std::optional<bool> ok = co_await withTimeout<bool>(&CloudBackend::instance(),
                                                              std::chrono::milliseconds(kTeamSessionTimeoutMs), work);
    co_return ok.value_or(false);
}

QCoro::Task<CloudRows> teamQuery(CloudQuery query)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        throw AppError(QStringLiteral("cloud_off"));
    std::function<QCoro::Task<CloudRows>()> work = [client, query]() { return client->execute(query); };
    CloudRows rows = co_await CloudBackend::instance().fetchWithTimeout<CloudRows>(work, std::chrono::milliseconds(kTeamRequestTimeoutMs));
    co_return rows;
}

// A team key as it must come out of an invitation: standard Base64 of 32 bytes.
bool isTeamKeyText(const QString &key)
{
    const std::optional<QByteArray> raw = decodeStrictBase64(key);
    return raw && raw->size() == kPayloadKeyBytes;
}

// Logs a join failure after the code was spent and reports it as one.
[[noreturn]] void failJoin(const QString &why)
{
    logError(kTeamTag, QStringLiteral("вступление не завершилось: ") + why);
    throw AppError(QStringLiteral("join_failed"), why);
}

} // namespace

QCoro::Task<void> createTeam(QString name, QString displayName)
{
    CloudBackend &backend = CloudBackend::instance();
    if (!backend.cloudClient())
        throw AppError(QStringLiteral("cloud_off"));
    if (!co_await sessionWithin20s())
        throw AppError(QStringLiteral("no_session"));
    const QString uid = backend.currentUserId();
    const QString key = PayloadCipher::randomKeyBase64();
    CloudClient *client = backend.cloudClient();
    if (!client)
        throw AppError(QStringLiteral("cloud_off"));
    CloudQuery insertTeam = client->from(QStringLiteral("teams"))
                                .insert(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("owner_id"), uid}})
                                .returning(QStringLiteral("id"))
                                .single();
    const CloudRows created = co_await teamQuery(insertTeam);
    const QString teamId = created.value(0).value(QStringLiteral("id")).toString();
    // The id goes into file names and filters: refused before anything is stored.
    if (!isSafeTeamId(teamId))
        throw AppError(QStringLiteral("bad_team_id"), QStringLiteral("недопустимый id команды"));
    CloudQuery insertOwner = client->from(QStringLiteral("team_members"))
                                 .insert(QJsonObject{{QStringLiteral("team_id"), teamId},
                                                     {QStringLiteral("user_id"), uid},
                                                     {QStringLiteral("role"), QStringLiteral("owner")},
                                                     {QStringLiteral("display_name"), displayName}});
    co_await teamQuery(insertOwner);
    const QString ownerRole = QStringLiteral("owner");
    SyncEngine &engine = SyncEngine::instance();
    co_await engine.holdForSwitch();
    try {
        // Throws before anything is stored when the secure store refuses the key.
        co_await setTeamWorkspace(teamId, name, ownerRole, key);
        co_await markAllDirty();
    } catch (...) {
        engine.releaseHold();
        throw;
    }
    notifyDataChanged();
    engine.restartSync(true);
}

QCoro::Task<QString> createInvite(QString role)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    const TeamService::State s = TeamService::instance().state();
    if (!client || s.teamId.isEmpty() || s.teamKey.isEmpty())
        throw AppError(QStringLiteral("no_team"));
    const QString code = generateInviteCode();
    const QString wrapped = wrapTeamKey(s.teamKey, deriveInviteKey(code));
    if (wrapped.isEmpty())
        throw AppError(QStringLiteral("crypto_unavailable"));
    CloudQuery insertInvite = client->from(QStringLiteral("team_invites"))
                                  .insert(QJsonObject{{QStringLiteral("team_id"), s.teamId},
                                                      {QStringLiteral("created_by"), CloudBackend::instance().currentUserId()},
                                                      {QStringLiteral("role"), role},
                                                      {QStringLiteral("code_hash"), hashInviteCode(code)},
                                                      {QStringLiteral("enc_team_key"), wrapped}});
    co_await teamQuery(insertInvite);
    co_return code;
}

QCoro::Task<QString> redeemInvite(QString typedCode, QString displayName)
{
    CloudBackend &backend = CloudBackend::instance();
    if (!backend.cloudClient())
        throw AppError(QStringLiteral("cloud_off"));
    if (!co_await sessionWithin20s())
        throw AppError(QStringLiteral("no_session"));
    const QString code = normalizeInviteCode(typedCode);
    TeamService &teams = TeamService::instance();
    // The own base is saved before the code is spent: a device that cannot
    // keep its own base does not join, and the code stays good.
    const bool ownLive = !teams.isTeamWorkspace();
    if (ownLive)
        co_await snapshotOwnWorkspace();

    CloudClient *client = backend.cloudClient();
    if (!client)
        throw AppError(QStringLiteral("cloud_off"));
    const QJsonObject params{{QStringLiteral("p_code_hash"), hashInviteCode(code)}, {QStringLiteral("p_display_name"), displayName}};
    std::function<QCoro::Task<QVariant>()> call = [client, params]() { return client->rpc(QStringLiteral("redeem_invite"), params); };
    const QVariant answer = co_await backend.fetchWithTimeout<QVariant>(call, std::chrono::milliseconds(kTeamRequestTimeoutMs));
    if (answer.typeId() != QMetaType::QVariantList)
        throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило не списком строк"));
    const QVariantList list = answer.toList();
    if (list.isEmpty())
        throw AppError(QStringLiteral("invite_not_found"));

    // From here the code is spent: every failure but a wrong key is told as one of the join.
    const QVariantMap row = list.first().toMap();
    const QString teamId = row.value(QStringLiteral("team_id")).toString();
    if (!isSafeTeamId(teamId))
        failJoin(QStringLiteral("недопустимый id команды"));
    const std::optional<QString> teamKey
        = PayloadCipher::instance().decryptPayload(row.value(QStringLiteral("enc_team_key")).toString(), deriveInviteKey(code));
    if (!teamKey || !isTeamKeyText(*teamKey))
        throw AppError(QStringLiteral("bad_code_key"));
    const QVariant nameValue = row.value(QStringLiteral("team_name"));
    const QString teamName = nameValue.isNull() ? QString() : nameValue.toString();
    const QVariant roleValue = row.value(QStringLiteral("member_role"));
    const QString role = roleValue.isNull() || roleValue.toString().isEmpty() ? QStringLiteral("editor") : roleValue.toString();

    SyncEngine &engine = SyncEngine::instance();
    co_await engine.holdForSwitch();
    QString failure;
    try {
        // Again, now that no cycle can write: edits made while the backend answered are kept too.
        if (ownLive)
            co_await snapshotOwnWorkspace();
        co_await setTeamWorkspace(teamId, teamName, role, *teamKey);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        engine.releaseHold();
        failJoin(failure);
    }
    try {
        co_await DatabaseService::instance().wipeSyncedTables();
        co_await raiseIdSequences();
        co_await resetPullCursor();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        // Own rows must not go up into the team: back to the own base as saved.
        QString rollback;
        try {
            co_await clearTeamWorkspace();
            if (ownLive)
                co_await loadOwnSnapshot();
        } catch (const std::exception &e) {
            rollback = errorText(e);
        }
        if (!rollback.isEmpty())
            logError(kTeamTag, QStringLiteral("своя база не вернулась: ") + rollback);
    }
    notifyDataChanged();
    engine.restartSync();
    if (!failure.isEmpty())
        failJoin(failure);
    co_return teamName;
}

QCoro::Task<void> leaveTeam()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    TeamService &teams = TeamService::instance();
    const TeamService::State s = teams.state();
    if (!client || s.teamId.isEmpty())
        co_return;
    if (s.teamRole == QLatin1String("owner"))
        throw AppError(QStringLiteral("owner_cannot_leave"));
    CloudQuery removeOwn = client->from(QStringLiteral("team_members"))
                               .remove()
                               .eq(QStringLiteral("team_id"), s.teamId)
                               .eq(QStringLiteral("user_id"), CloudBackend::instance().currentUserId());
    co_await teamQuery(removeOwn);
    const bool teamLive = teams.isTeamWorkspace();
    SyncEngine &engine = SyncEngine::instance();
    co_await engine.holdForSwitch();
    QString failure;
    try {
        co_await clearTeamWorkspace();
        if (teamLive) {
            const bool loaded = co_await loadOwnSnapshot();
            if (!loaded)
                co_await DatabaseService::instance().wipeSyncedTables();
        }
        // With the own base live, its tables are newer than any snapshot:
        // they stay, and the old copy goes.
        co_await deleteOwnSnapshot();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        // The team's rows must not stay live in the own workspace; the own
        // snapshot stays on disk for another try.
        logError(kTeamTag, QStringLiteral("своя база не вернулась после выхода: ") + failure);
        try {
            co_await DatabaseService::instance().wipeSyncedTables();
        } catch (const std::exception &e) {
            logError(kTeamTag, QStringLiteral("очистка после выхода не удалась: ") + errorText(e));
        }
    }
    const QString teamScope = QStringLiteral("team_") + s.teamId;
    co_await teams.deleteWorkspaceSnapshot(teamScope);
    co_await resetPullCursor();
    notifyDataChanged();
    engine.restartSync();
}

QCoro::Task<void> removeRemoteMember(QString userId)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    TeamService &teams = TeamService::instance();
    const TeamService::State s = teams.state();
    if (!client || s.teamId.isEmpty())
        co_return;
    if (s.teamRole != QLatin1String("owner"))
        throw AppError(QStringLiteral("not_owner"));
    // Row security filters a refused delete to no row, still with a 2xx: only a
    // row coming back proves the member is gone.
    CloudQuery removeOther = client->from(QStringLiteral("team_members"))
                                 .remove()
                                 .eq(QStringLiteral("team_id"), s.teamId)
                                 .eq(QStringLiteral("user_id"), userId)
                                 .returning(QStringLiteral("user_id"));
    const CloudRows gone = co_await teamQuery(removeOther);
    if (gone.isEmpty())
        throw AppError(QStringLiteral("remove_refused"));
    teams.bumpRevision();
}

QString normalizeJobFunction(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString q = text.trimmed();
    q.replace(blanks, QStringLiteral(" "));
    if (q.size() > 40)
        q = q.left(40).trimmed();
    return q;
}

QCoro::Task<QString> setJobFunction(QString text)
{
    const QString q = normalizeJobFunction(text);
    Prefs::instance().setValue(QStringLiteral("my_job_function"), q);
    co_await pushJobFunction(q);
    co_return q;
}

QCoro::Task<void> pushJobFunction(QString normalized)
{
    CloudBackend &backend = CloudBackend::instance();
    CloudClient *client = backend.cloudClient();
    const QString teamId = TeamService::instance().state().teamId;
    const QString uid = backend.currentUserId();
    if (!client || teamId.isEmpty() || uid.isEmpty())
        co_return;
    QString failure;
    try {
        CloudQuery patch = client->from(QStringLiteral("team_members"))
                               .update(QJsonObject{{QStringLiteral("job_function"), normalized}})
                               .eq(QStringLiteral("team_id"), teamId)
                               .eq(QStringLiteral("user_id"), uid);
        co_await teamQuery(patch);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty())
        logError(kTeamTag, QStringLiteral("должность не ушла на сервер (колонка 0009?): ") + failure);
}

QString displayNameForInvite() { return Prefs::instance().string(QStringLiteral("fio")).trimmed(); }

QString teamFailureText(TeamAction action, const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    const QString code = app ? app->code() : QString();
    switch (action) {
    case TeamAction::Join:
        if (code == QLatin1String("invite_not_found")
            || (!app && QString::fromUtf8(error.what()).contains(QLatin1String("invite_not_found"))))
            return QStringLiteral("Код не подошёл: проверьте его или срок действия");
        if (code == QLatin1String("bad_code_key"))
            return QStringLiteral("Код повреждён: сверьте символы с приглашением");
        if (code == QLatin1String("no_session") || code == QLatin1String("cloud_off"))
            return QStringLiteral("Облако недоступно: код не потрачен, попробуйте позже");
        if (app)
            return QStringLiteral("Не получилось вступить: подробности в журнале");
        return QStringLiteral("Нет связи: код не потрачен, попробуйте при сети");
    case TeamAction::Create:
        if (code == QLatin1String("no_session") || code == QLatin1String("cloud_off"))
            return QStringLiteral("Не получилось войти в облако: команда не создана, попробуйте позже");
        if (app)
            return QStringLiteral("Не получилось создать команду: подробности в журнале");
        return QStringLiteral("Нет связи: команда не создана, попробуйте при сети");
    case TeamAction::Invite:
        return QStringLiteral("Не получилось создать приглашение: проверьте сеть");
    case TeamAction::Leave:
        return QStringLiteral("Не получилось выйти: проверьте сеть");
    case TeamAction::Remove:
        return QStringLiteral("Не получилось исключить: проверьте сеть или права");
    }
    return {};
}

} // namespace tarvolen
