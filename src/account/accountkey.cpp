#include "accountkey.h"

#include "accountprofile.h"
#include "apppassword.h"

#include "data/databaseservice.h"
#include "data/dbcipher.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/workspaces.h"
#include "team/teamservice.h"
#include "data/backupservice.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#ifndef TARVOLEN_DEVICE_LOGIN_DOMAIN
#define TARVOLEN_DEVICE_LOGIN_DOMAIN ""
#endif

namespace tarvolen {

namespace {

const QString kKeyTag = QStringLiteral("account_key");
const QString kBackendTag = QStringLiteral("supabase");

QString textMember(const QVariantMap &map, const char *name)
{
    const QVariant v = map.value(QLatin1String(name));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool isText(const QVariantMap &map, const char *name)
{
    return map.value(QLatin1String(name)).typeId() == QMetaType::QString;
}

// Absent or JSON null.
bool isMissing(const QVariantMap &map, const char *name)
{
    const QVariant v = map.value(QLatin1String(name));
    return !v.isValid() || v.isNull();
}

QVariant orNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

QCoro::Task<bool> hasDirtyRows()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows rows = db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM sync_state WHERE dirty = 1"));
    const bool dirty = !rows.isEmpty() && rows.first().value(QStringLiteral("n")).toLongLong() > 0;
    co_return dirty;
}

// Puts back what the two login entries held before a pinning that did not
// happen; a store that refuses this too is logged, the first failure counts.
QCoro::Task<void> restoreStoredLogin(std::optional<QString> email, std::optional<QString> password)
{
    const std::pair<QString, std::optional<QString>> entries[] = {{kAccountCredEmailKey, email}, {kAccountCredPassKey, password}};
    for (const auto &[key, value] : entries) {
        try {
            QCoro::Task<void> step = value ? writeSecret(key, *value) : deleteSecret(key);
            co_await std::move(step);
        } catch (const std::exception &e) {
            logError(kKeyTag, QStringLiteral("логин аккаунта не вернулся в хранилище"), ErrorInfo::fromException(e));
        }
    }
}

} // namespace

QString formatAccountKey(const AccountKeyMembers &members)
{
    JsonObjectWriter w;
    for (const auto &[name, value] : members)
        w.addVariant(name, value);
    const QByteArray json = w.toJson().toUtf8();
    return kAccountKeyPrefix + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<QVariantMap> parseAccountKey(const QString &text)
{
    if (text.size() > kMaxAccountKeyChars)
        return std::nullopt;
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            compact.append(c);
    if (!compact.startsWith(kAccountKeyPrefix))
        return std::nullopt;
    const QString body = compact.mid(kAccountKeyPrefix.size());
    for (const QChar c : body)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::Base64UrlEncoding
                                                                             | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(decoded.decoded);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QVariantMap loadAccountInfo()
{
    Prefs &p = Prefs::instance();
    return {
        {QStringLiteral("type"), p.string(QStringLiteral("acc_type"), QStringLiteral("owner"))},
        {QStringLiteral("id"), p.string(QStringLiteral("acc_id"))},
        {QStringLiteral("login"), p.string(QStringLiteral("acc_login"))},
        {QStringLiteral("owner"), p.string(QStringLiteral("acc_owner"))},
        {QStringLiteral("company"), p.string(QStringLiteral("acc_company"))},
        {QStringLiteral("photo"), p.string(QStringLiteral("acc_photo"))},
    };
}

AccountKeyService &AccountKeyService::instance()
{
    static AccountKeyService *service = new AccountKeyService;
    return *service;
}

AccountKeyService::AccountKeyService()
    : m_domain(QStringLiteral(TARVOLEN_DEVICE_LOGIN_DOMAIN).trimmed())
{
}

void AccountKeyService::resetForTest() { m_domain = QStringLiteral(TARVOLEN_DEVICE_LOGIN_DOMAIN).trimmed(); }

QString AccountKeyService::deviceLoginEmail() const
{
    if (m_domain.isEmpty())
        return {};
    return QStringLiteral("trv-") + PayloadCipher::randomToken(12) + QLatin1Char('@') + m_domain;
}

QCoro::Task<bool> AccountKeyService::hasPermanentAccount()
{
    const std::optional<QString> email = co_await readSecret(kAccountCredEmailKey);
    co_return email.has_value() && !email->isEmpty() && !CloudBackend::instance().isAnonymousSession();
}

QCoro::Task<bool> AccountKeyService::upgradeToPermanentAccount(QString email, QString password)
{
    CloudBackend &backend = CloudBackend::instance();
    CloudClient *client = backend.cloudClient();
    if (!client || email.isEmpty())
        co_return false;
    if (!co_await backend.ensureCloudSession())
        co_return false;
    QString failure;
    try {
        co_await client->updateUser(email, password);
        // With e-mail confirmation on, the backend says yes and leaves the
        // address pending: the login would never sign in. Only the user as
        // the backend now has it counts.
        const CloudUser user = co_await client->fetchUser();
        if (user.isAnonymous || user.email.compare(email, Qt::CaseInsensitive) != 0)
            failure = QStringLiteral("адрес не принят сразу (ждёт подтверждения?)");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        logError(kBackendTag, QStringLiteral("повышение до постоянной сессии не удалось: ") + failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<AccountKeyResult> AccountKeyService::exportAccountKey()
{
    using namespace accountkeytext;
    const QString ko = PayloadCipher::instance().ownKeyBase64();
    if (ko.isEmpty())
        co_return AccountKeyResult{false, {}, kNoCipher};
    CloudBackend &backend = CloudBackend::instance();
    if (!backend.isCloudEnabled())
        co_return AccountKeyResult{false, {}, kCloudOff};
    if (!co_await backend.ensureCloudSession())
        co_return AccountKeyResult{false, {}, kNoSession};

    std::optional<QString> e = co_await readSecret(kAccountCredEmailKey);
    std::optional<QString> p = co_await readSecret(kAccountCredPassKey);
    const bool stored = e && p && !e->isEmpty() && !p->isEmpty();
    if (stored && backend.isAnonymousSession()) {
        // The session was lost and an anonymous one made since: the account
        // is the stored login's, never this new empty user.
        const std::optional<QString> uid = co_await signInWithKeyCredentials(*e, *p);
        if (!uid)
            co_return AccountKeyResult{false, {}, kNoSession};
    } else if (!stored) {
        const QString email = deviceLoginEmail();
        const QString password = PayloadCipher::randomDevicePassword();
        // The login is stored before the backend user takes it: a store that
        // refuses leaves the account as it was, never on a login nobody knows.
        std::exception_ptr refused;
        try {
            co_await writeSecret(kAccountCredEmailKey, email);
            co_await writeSecret(kAccountCredPassKey, password);
        } catch (...) {
            refused = std::current_exception();
        }
        if (refused) {
            QCoro::Task<void> restoring = restoreStoredLogin(e, p);
            co_await std::move(restoring);
            std::rethrow_exception(refused);
        }
        if (!co_await upgradeToPermanentAccount(email, password)) {
            // A stored login the backend never took would be tried at the next start.
            QCoro::Task<void> restoring = restoreStoredLogin(e, p);
            co_await std::move(restoring);
            co_return AccountKeyResult{false, {}, kPinFailed};
        }
        logInfo(kKeyTag, QStringLiteral("аккаунт закреплён (постоянный логин, uid тот же)"));
        e = email;
        p = password;
    }

    const QVariantMap profile = loadAccountInfo();
    const TeamService::State team = TeamService::instance().state();
    QString teamKey = team.teamKey;
    if (!team.teamId.isEmpty() && teamKey.isEmpty())
        teamKey = (co_await readSecret(kTeamKeySecret)).value_or(QString());
    const bool inTeam = !team.teamId.isEmpty() && !teamKey.isEmpty();
    const QString pwh = co_await readAppPasswordRecord();
    const AccountKeyMembers members{
        {QStringLiteral("v"), 1},
        {QStringLiteral("e"), *e},
        {QStringLiteral("p"), *p},
        {QStringLiteral("ko"), ko},
        {QStringLiteral("kt"), inTeam ? QVariant(teamKey) : QVariant()},
        {QStringLiteral("tid"), inTeam ? QVariant(team.teamId) : QVariant()},
        {QStringLiteral("tn"), inTeam ? orNull(team.teamName) : QVariant()},
        {QStringLiteral("tr"), inTeam ? orNull(team.teamRole) : QVariant()},
        {QStringLiteral("ty"), profile.value(QStringLiteral("type"))},
        {QStringLiteral("lg"), profile.value(QStringLiteral("login"))},
        {QStringLiteral("pwh"), pwh},
        {QStringLiteral("o"), profile.value(QStringLiteral("owner"))},
        {QStringLiteral("co"), profile.value(QStringLiteral("company"))},
        {QStringLiteral("id"), profile.value(QStringLiteral("id"))},
    };
    co_return AccountKeyResult{true, formatAccountKey(members), {}};
}

QCoro::Task<std::optional<QString>> AccountKeyService::signInWithKeyCredentials(QString email, QString password)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        co_return std::nullopt;
    // No sign-out first: a refused login leaves the session this device had.
    QString failure;
    try {
        co_await client->signInWithPassword(email, password);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        logError(kBackendTag, QStringLiteral("вход по Ключу аккаунта не удался: ") + failure);
        co_return std::nullopt;
    }
    const QString uid = CloudBackend::instance().currentUserId();
    if (uid.isEmpty())
        co_return std::nullopt;
    co_return uid;
}

QCoro::Task<void> AccountKeyService::backupUnsentChanges()
{
    if (!co_await hasDirtyRows())
        co_return;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString live = BackupService::backupSourcePath();
    if (!QFileInfo::exists(live))
        co_return;
    const QDateTime now = Clock::instance().now();
    QString name = BackupService::backupFileName(now);
    QString target = AppPaths::filePath(name);
    if (QFileInfo::exists(target))
        target = AppPaths::filePath(name.chopped(3) + QLatin1Char('-') + QString::number(now.toMSecsSinceEpoch()) + QStringLiteral(".db"));
    dbfile::copyFileAtomically(live, target);
    AppPaths::restrictToOwner(target);
    logInfo(kKeyTag, QStringLiteral("неотправленные изменения сохранены в копии: ") + target);
}

QCoro::Task<AccountKeyResult> AccountKeyService::signInWithAccountKey(QString text)
{
    using namespace accountkeytext;
    const std::optional<QVariantMap> parsed = parseAccountKey(text);
    if (!parsed)
        co_return AccountKeyResult{false, {}, kNotRecognised};
    const QVariantMap &m = *parsed;
    if (!isText(m, "e") || !isText(m, "p") || !isText(m, "ko") || textMember(m, "e").isEmpty()
        || textMember(m, "p").isEmpty())
        co_return AccountKeyResult{false, {}, kIncomplete};
    // Everything is checked before the session changes: a bad key leaves the
    // device exactly as it was.
    const std::optional<QByteArray> ownKey = decodeStrictBase64(textMember(m, "ko"));
    if (!ownKey || ownKey->size() != kPayloadKeyBytes)
        co_return AccountKeyResult{false, {}, kBadPayloadKey};
    const QString pwh = textMember(m, "pwh");
    if ((!isMissing(m, "pwh") && !isText(m, "pwh")) || (!pwh.isEmpty() && !isUsablePasswordRecord(pwh)))
        co_return AccountKeyResult{false, {}, kIncomplete};
    if (!isMissing(m, "tid") && !(isText(m, "tid") && isSafeTeamId(textMember(m, "tid"))))
        co_return AccountKeyResult{false, {}, kIncomplete};
    CloudBackend &backend = CloudBackend::instance();
    if (!backend.isCloudEnabled())
        co_return AccountKeyResult{false, {}, kCloudOff};

    // Unsent local changes are about to be wiped: keep them in a copy first,
    // before anything changes (a copy that fails stops the sign-in here).
    co_await backupUnsentChanges();

    // The engine pushes nothing between the new session and the new key.
    SyncEngine &engine = SyncEngine::instance();
    co_await engine.holdForSwitch();
    // The start-up's own session request may still be on the way: its answer
    // would replace this sign-in's session. It ends first.
    if (!co_await backend.settleSessionRequest(std::chrono::milliseconds(SyncEngine::kSessionWaitMs + 5000))) {
        engine.releaseHold();
        logError(kBackendTag, QStringLiteral("вход по Ключу аккаунта не удался: вход при старте ещё не ответил"));
        co_return AccountKeyResult{false, {}, kSignInFailed};
    }
    const std::optional<QString> uid = co_await signInWithKeyCredentials(textMember(m, "e"), textMember(m, "p"));
    if (!uid) {
        engine.releaseHold();
        co_return AccountKeyResult{false, {}, kSignInFailed};
    }
    if (!co_await PayloadCipher::instance().restorePayloadKey(textMember(m, "ko"))) {
        // Only a store that refused the key gets here; nothing local is touched.
        engine.releaseHold();
        co_return AccountKeyResult{false, {}, kBadPayloadKey};
    }
    bool restarted = false;
    try {
        co_await writeSecret(kAccountCredEmailKey, textMember(m, "e"));
        co_await writeSecret(kAccountCredPassKey, textMember(m, "p"));
        AccountProfile profile;
        profile.company = textMember(m, "co");
        profile.id = textMember(m, "id");
        profile.login = textMember(m, "lg");
        profile.owner = textMember(m, "o");
        profile.password = textMember(m, "pw");
        profile.type = textMember(m, "ty").isEmpty() ? QStringLiteral("owner") : textMember(m, "ty");
        co_await saveAccountProfile(profile);
        if (!pwh.isEmpty())
            co_await restoreAppPasswordRecord(pwh);
        if (isText(m, "kt") && isText(m, "tid")) {
            const QString role = textMember(m, "tr").isEmpty() ? QStringLiteral("editor") : textMember(m, "tr");
            co_await setTeamWorkspace(textMember(m, "tid"), textMember(m, "tn"), role, textMember(m, "kt"));
        }
        if (backend.currentUserId() != *uid) {
            // Something replaced the session meanwhile: not the key's account,
            // not a success, and the local data stay as they were.
            logError(kBackendTag, QStringLiteral("вход по Ключу аккаунта не удался: сессия сменилась во время входа"));
            engine.releaseHold();
            co_return AccountKeyResult{false, {}, kSignInFailed};
        }
        co_await DatabaseService::instance().wipeSyncedTables();
        co_await resetPullCursor();
        restarted = true;
        engine.restartSync();
    } catch (...) {
        if (!restarted)
            engine.releaseHold();
        throw;
    }
    logInfo(kKeyTag, QStringLiteral("вход по Ключу аккаунта: uid принят, данные тянутся"));
    Q_EMIT signedIn();
    co_return AccountKeyResult{true, {}, {}};
}

} // namespace tarvolen
