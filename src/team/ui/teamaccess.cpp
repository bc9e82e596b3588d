#include "teamaccess.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/prefs.h"
#include "platform/share.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/workspaces.h"
#include "team/base/teambase.h"
#include "team/teamservice.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("team");

} // namespace

TeamAccessOps TeamAccessOps::real()
{
    TeamAccessOps ops;
    ops.cloudOn = [] { return CloudBackend::instance().cloudClient() != nullptr; };
    ops.ownUserId = [] { return CloudBackend::instance().currentUserId(); };
    ops.fetchMembers = [] { return TeamService::instance().fetchRemoteTeamMembers(); };
    ops.redeem = [](QString code, QString name) { return redeemInvite(code, name); };
    ops.create = [](QString name, QString displayName) { return createTeam(name, displayName); };
    ops.invite = [](QString role) { return createInvite(role); };
    ops.leave = [] { return leaveTeam(); };
    ops.remove = [](QString userId) { return removeRemoteMember(userId); };
    ops.setJobFunction = [](QString text) { return tarvolen::setJobFunction(text); };
    ops.switchWorkspace = [](QString workspace) {
        return workspace == QLatin1String("team") ? switchToTeamWorkspace() : switchToOwnWorkspace();
    };
    // The clipboard guard lives above this folder: the app hands it in.
    ops.share = [](QString text) { return Share::instance().shareText(text, QStringLiteral("Приглашение в команду ТАРВОЛЕН")); };
    return ops;
}

TeamAccessOps &TeamAccessOps::instance()
{
    static TeamAccessOps ops = real();
    return ops;
}

TeamAccessScreenState::TeamAccessScreenState(QObject *parent)
    : QObject(parent)
{
    TeamService &teams = TeamService::instance();
    connect(&teams, &TeamService::changed, this, &TeamAccessScreenState::teamChanged);
    connect(&teams, &TeamService::changed, this, &TeamAccessScreenState::rebuildEntries);
    connect(&teams, &TeamService::teamRevisionChanged, this, &TeamAccessScreenState::reloadTeamMembers);
    QPointer<TeamAccessScreenState> self(this);
    runDetached([self]() -> QCoro::Task<void> {
        const QString job = co_await TeamService::instance().readMyJobFunction();
        if (!self)
            co_return;
        self->m_jobFunction = job;
        Q_EMIT self->jobFunctionChanged();
    }, kTag);
    reloadTeamMembers();
}

QString TeamAccessScreenState::roleLabel(const QString &key)
{
    if (key == QLatin1String("owner"))
        return QStringLiteral("Владелец");
    if (key == QLatin1String("admin"))
        return QStringLiteral("Администратор");
    if (key == QLatin1String("editor"))
        return QStringLiteral("Сотрудник");
    if (key == QLatin1String("viewer"))
        return QStringLiteral("Наблюдатель");
    if (key == QLatin1String("client"))
        return QStringLiteral("Клиент");
    return key;
}

QVariantMap TeamAccessScreenState::memberEntry(const Row &row, const QString &ownUserId, bool viewerIsOwner)
{
    const QString userId = row.value(QStringLiteral("user_id")).toString();
    const QString role = row.value(QStringLiteral("role")).toString();
    QString name = row.value(QStringLiteral("display_name")).toString().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Участник");
    const QString job = row.value(QStringLiteral("job_function")).toString().trimmed();
    const bool owner = role == QLatin1String("owner");
    return {
        {QStringLiteral("userId"), userId},
        {QStringLiteral("name"), name},
        {QStringLiteral("displayName"), row.value(QStringLiteral("display_name")).toString().trimmed()},
        {QStringLiteral("roleLine"), job.isEmpty() ? roleLabel(role) : job + QStringLiteral(" · ") + roleLabel(role)},
        {QStringLiteral("owner"), owner},
        {QStringLiteral("removable"), !owner && viewerIsOwner && !userId.isEmpty() && userId != ownUserId},
    };
}

QString TeamAccessScreenState::view() const
{
    const TeamAccessOps &ops = TeamAccessOps::instance();
    if (!ops.cloudOn || !ops.cloudOn())
        return QStringLiteral("off");
    const TeamService::State &s = TeamService::instance().state();
    if (s.teamId.isEmpty() || s.teamKey.isEmpty())
        return QStringLiteral("noTeam");
    return QStringLiteral("team");
}

QString TeamAccessScreenState::memberCountText() const
{
    if (m_loadFailed && m_members.isEmpty())
        return QStringLiteral("—");
    return QString::number(m_members.size()) + QStringLiteral(" чел.");
}

QString TeamAccessScreenState::teamTitle() const
{
    const QString name = TeamService::instance().state().teamName.trimmed();
    return name.isEmpty() ? QStringLiteral("Команда") : name;
}

QString TeamAccessScreenState::myRoleText() const
{
    return QStringLiteral("Ваша роль: ") + roleLabel(TeamService::instance().state().teamRole);
}

QString TeamAccessScreenState::teamTileSubtitle() const
{
    return QStringLiteral("Роль: ") + roleLabel(TeamService::instance().state().teamRole);
}

bool TeamAccessScreenState::ownActive() const { return !TeamService::instance().isTeamWorkspace(); }

bool TeamAccessScreenState::canInvite() const { return TeamService::instance().canManageTeam(); }

bool TeamAccessScreenState::canLeave() const { return TeamService::instance().state().teamRole != QLatin1String("owner"); }

QString TeamAccessScreenState::jobLinkText() const
{
    return m_jobFunction.isEmpty() ? QStringLiteral("Указать должность") : QStringLiteral("Должность: ") + m_jobFunction;
}

QString TeamAccessScreenState::proposedTeamName() const
{
    const QString company = Prefs::instance().string(QStringLiteral("company")).trimmed();
    return company.isEmpty() ? QStringLiteral("Моя команда") : company;
}

QString TeamAccessScreenState::removeTitle(const QString &displayName) const
{
    const QString name = displayName.trimmed();
    return QStringLiteral("Исключить ") + (name.isEmpty() ? QStringLiteral("участника") : QStringLiteral("«") + name + QStringLiteral("»"));
}

QString TeamAccessScreenState::shareTextFor(const QString &code)
{
    return QStringLiteral("Приглашение в команду ТАРВОЛЕН. Откройте приложение → Профиль → Доступ и роли → Вступить по коду:\n") + code;
}

void TeamAccessScreenState::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

void TeamAccessScreenState::say(const QString &text)
{
    OverlayHost::Snack s;
    s.text = text;
    s.durationMs = 3000;
    OverlayHost::instance().showSnack(s);
    Q_EMIT snack(text);
}

void TeamAccessScreenState::rebuildEntries()
{
    const TeamAccessOps &ops = TeamAccessOps::instance();
    const QString own = ops.ownUserId ? ops.ownUserId() : QString();
    const bool owner = TeamService::instance().state().teamRole == QLatin1String("owner");
    m_entries.clear();
    for (const Row &r : std::as_const(m_members))
        m_entries.append(memberEntry(r, own, owner));
    Q_EMIT membersChanged();
}

void TeamAccessScreenState::reloadTeamMembers()
{
    QPointer<TeamAccessScreenState> self(this);
    runDetached([self]() -> QCoro::Task<void> {
        if (self)
            co_await self->reloadTask();
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::reloadTask()
{
    QPointer<TeamAccessScreenState> self(this);
    const TeamService::State s = TeamService::instance().state();
    if (s.teamId.isEmpty() || s.teamKey.isEmpty()) {
        m_members.clear();
        m_loadFailed = false;
        rebuildEntries();
        co_return;
    }
    const TeamAccessOps &ops = TeamAccessOps::instance();
    std::optional<Rows> rows;
    try {
        auto fetch = ops.fetchMembers;
        rows = co_await fetch();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("участники не загрузились: ") + errorText(e));
    }
    if (!self)
        co_return;
    if (!rows) {
        m_loadFailed = true;
        rebuildEntries();
        co_return;
    }
    const QString own = ops.ownUserId ? ops.ownUserId() : QString();
    QString job;
    for (const Row &r : std::as_const(*rows))
        if (!own.isEmpty() && r.value(QStringLiteral("user_id")).toString() == own)
            job = r.value(QStringLiteral("job_function")).toString().trimmed();
    m_members = *rows;
    m_loadFailed = false;
    rebuildEntries();
    if (!job.isEmpty() && job != m_jobFunction) {
        m_jobFunction = job;
        Q_EMIT jobFunctionChanged();
    }
}

void TeamAccessScreenState::join(const QString &typed)
{
    if (m_busy || typed.trimmed().isEmpty())
        return;
    QPointer<TeamAccessScreenState> self(this);
    setBusy(true);
    runDetached([self, typed]() -> QCoro::Task<void> {
        if (self)
            co_await self->joinTask(typed);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::joinTask(QString typed)
{
    QPointer<TeamAccessScreenState> self(this);
    QString text;
    try {
        auto redeem = TeamAccessOps::instance().redeem;
        const QString displayName = displayNameForInvite();
        const QString team = co_await redeem(typed, displayName);
        const QString shown = team.trimmed().isEmpty() ? QStringLiteral("Команда") : team;
        text = QStringLiteral("Вы в команде «") + shown + QStringLiteral("». Тяну общую базу…");
        if (self)
            Q_EMIT self->succeeded();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("вступление по коду не удалось: ") + errorText(e));
        text = teamFailureText(TeamAction::Join, e);
    }
    if (!self)
        co_return;
    say(text);
    setBusy(false);
}

void TeamAccessScreenState::create(const QString &name)
{
    const QString n = name.trimmed();
    if (m_busy || n.isEmpty())
        return;
    QPointer<TeamAccessScreenState> self(this);
    setBusy(true);
    runDetached([self, n]() -> QCoro::Task<void> {
        if (self)
            co_await self->createTask(n);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::createTask(QString name)
{
    QPointer<TeamAccessScreenState> self(this);
    QString text;
    try {
        auto create = TeamAccessOps::instance().create;
        const QString displayName = displayNameForInvite();
        co_await create(name, displayName);
        text = QStringLiteral("Команда «") + name + QStringLiteral("» создана. База уезжает в общий доступ.");
        if (self)
            Q_EMIT self->succeeded();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("команда не создана: ") + errorText(e));
        text = teamFailureText(TeamAction::Create, e);
    }
    if (!self)
        co_return;
    say(text);
    setBusy(false);
}

void TeamAccessScreenState::invite(const QString &role)
{
    if (m_busy)
        return;
    QPointer<TeamAccessScreenState> self(this);
    setBusy(true);
    runDetached([self, role]() -> QCoro::Task<void> {
        if (self)
            co_await self->inviteTask(role);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::inviteTask(QString role)
{
    QPointer<TeamAccessScreenState> self(this);
    QString code;
    QString failure;
    try {
        auto invite = TeamAccessOps::instance().invite;
        code = co_await invite(role);
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("приглашение не создано: ") + errorText(e));
        failure = teamFailureText(TeamAction::Invite, e);
    }
    if (!self)
        co_return;
    setBusy(false);
    if (!failure.isEmpty()) {
        say(failure);
        co_return;
    }
    Q_EMIT succeeded();
    Q_EMIT codeReady(code, QStringLiteral("Роль: ") + roleLabel(role)
                               + QStringLiteral(". Код одноразовый, действует 7 дней. Передайте лично: код открывает доступ к данным команды."));
}

void TeamAccessScreenState::copyCode(const QString &code)
{
    const TeamAccessOps &ops = TeamAccessOps::instance();
    if (ops.copySecret)
        say(ops.copySecret(code));
}

void TeamAccessScreenState::shareCode(const QString &code)
{
    const TeamAccessOps &ops = TeamAccessOps::instance();
    if (ops.share && !ops.share(shareTextFor(code)))
        say(QStringLiteral("Не получилось открыть почту: скопируйте код"));
}

void TeamAccessScreenState::removeMember(const QString &userId)
{
    QPointer<TeamAccessScreenState> self(this);
    runDetached([self, userId]() -> QCoro::Task<void> {
        if (self)
            co_await self->removeTask(userId);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::removeTask(QString userId)
{
    QPointer<TeamAccessScreenState> self(this);
    QString text;
    try {
        auto remove = TeamAccessOps::instance().remove;
        co_await remove(userId);
        text = QStringLiteral("Участник исключён");
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("участник не исключён: ") + errorText(e));
        text = teamFailureText(TeamAction::Remove, e);
    }
    if (!self)
        co_return;
    const bool ok = text == QLatin1String("Участник исключён");
    if (ok)
        Q_EMIT succeeded();
    say(text);
    if (ok)
        co_await reloadTask();
}

void TeamAccessScreenState::leave()
{
    QPointer<TeamAccessScreenState> self(this);
    runDetached([self]() -> QCoro::Task<void> {
        if (self)
            co_await self->leaveTask();
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::leaveTask()
{
    QPointer<TeamAccessScreenState> self(this);
    QString text;
    try {
        auto leave = TeamAccessOps::instance().leave;
        co_await leave();
        text = QStringLiteral("Вы вышли из команды");
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("выход из команды не удался: ") + errorText(e));
        text = teamFailureText(TeamAction::Leave, e);
    }
    if (self)
        say(text);
}

void TeamAccessScreenState::saveJobFunction(const QString &text)
{
    QPointer<TeamAccessScreenState> self(this);
    runDetached([self, text]() -> QCoro::Task<void> {
        if (self)
            co_await self->jobTask(text);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::jobTask(QString text)
{
    QPointer<TeamAccessScreenState> self(this);
    auto set = TeamAccessOps::instance().setJobFunction;
    const QString q = co_await set(text);
    if (!self)
        co_return;
    Q_EMIT succeeded();
    m_jobFunction = q;
    Q_EMIT jobFunctionChanged();
    say(q.isEmpty() ? QStringLiteral("Должность убрана") : QStringLiteral("Должность: ") + q);
}

void TeamAccessScreenState::toggleWorkspace(const QString &workspace)
{
    if (m_busy)
        return;
    QPointer<TeamAccessScreenState> self(this);
    setBusy(true);
    runDetached([self, workspace]() -> QCoro::Task<void> {
        if (self)
            co_await self->toggleTask(workspace);
    }, kTag);
}

QCoro::Task<void> TeamAccessScreenState::toggleTask(QString workspace)
{
    QPointer<TeamAccessScreenState> self(this);
    QString text;
    try {
        auto toggle = TeamAccessOps::instance().switchWorkspace;
        co_await toggle(workspace);
        text = workspace == QLatin1String("own") ? QStringLiteral("Вы в своей базе") : QStringLiteral("Вы в базе команды");
        if (self)
            Q_EMIT self->succeeded();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("база не переключилась: ") + errorText(e));
        text = QStringLiteral("Не получилось переключить базу");
    }
    if (!self)
        co_return;
    say(text);
    setBusy(false);
}

} // namespace tarvolen
