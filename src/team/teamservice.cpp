#include "teamservice.h"

#include "data/databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "platform/prefs.h"
#include "platform/securestore.h"
#include "sync/cloud/cloudbackend.h"

#include <QFile>
#include <QRegularExpression>

namespace tarvolen {

static inline QString serviceText8(const char *s) { return QString::fromUtf8(s); }

TeamService &TeamService::instance()
{
    static TeamService *s = new TeamService;
    return *s;
}

QCoro::Task<void> TeamService::loadTeamWorkspace()
{
    Prefs &p = Prefs::instance();
    State s;
    s.teamId = p.string(serviceText8("team_id"));
    s.teamName = p.string(serviceText8("team_name"));
    s.teamRole = p.string(serviceText8("team_role"));
    const QString ws = p.string(serviceText8("active_workspace"));
    s.activeWorkspace = !ws.isEmpty() ? ws : (s.teamId.isEmpty() ? serviceText8("own") : serviceText8("team"));
    if (!s.teamId.isEmpty()) {
        const SecureValue key = co_await SecureStore::instance().read(kTeamKeySecret);
        if (key.found() && !key.value.isEmpty())
            s.teamKey = key.value;
        else
            logError(serviceText8("team"), serviceText8("ключ команды недоступен (Keystore?)"));
    }
    // The start fills the fields; nothing has changed for the screens yet.
    m_state = s;
    Q_EMIT changed();
}

QCoro::Task<void> TeamService::deleteWorkspaceSnapshot(QString scope)
{
    static const QRegularExpression form(QStringLiteral("^(own|team_[A-Za-z0-9-]{1,64})$"));
    if (!form.match(scope).hasMatch())
        co_return;
    const QString path = DatabaseService::instance().databaseFilePath(workspaceSnapshotFileName(scope));
    if (QFile::exists(path))
        QFile::remove(path);
}

void TeamService::setState(const State &state)
{
    m_state = state;
    ++m_revision;
    Q_EMIT teamRevisionChanged();
    Q_EMIT changed();
}

void TeamService::resetForTest()
{
    m_state = State{};
    ++m_revision;
    Q_EMIT teamRevisionChanged();
    Q_EMIT changed();
}

bool TeamService::isTeamWorkspace() const
{
    return m_state.activeWorkspace == QLatin1String("team") && !m_state.teamId.isEmpty();
}

std::optional<QString> TeamService::activeTeamId() const
{
    if (!isTeamWorkspace())
        return std::nullopt;
    return m_state.teamId;
}

bool TeamService::canEditFinances() const
{
    if (m_state.activeWorkspace != QLatin1String("team"))
        return true;
    return m_state.teamRole == QLatin1String("owner") || m_state.teamRole == QLatin1String("admin");
}

bool TeamService::canManageTeam() const
{
    return m_state.teamRole == QLatin1String("owner") || m_state.teamRole == QLatin1String("admin");
}

QCoro::Task<Rows> TeamService::fetchRemoteTeamMembers()
{
    CloudBackend &backend = CloudBackend::instance();
    CloudClient *client = backend.cloudClient();
    const QString teamId = m_state.teamId;
    if (!client || teamId.isEmpty())
        co_return Rows{};
    const auto ask = [client, teamId](QString columns) {
        std::function<QCoro::Task<CloudRows>()> query = [client, teamId, columns]() {
            return client->execute(client->from(serviceText8("team_members"))
                                       .select(columns)
                                       .eq(serviceText8("team_id"), teamId)
                                       .order(serviceText8("created_at")));
        };
        return query;
    };
    CloudRows rows;
    bool olderBackend = false;
    try {
        auto query = ask(serviceText8("user_id,role,display_name,job_function,created_at"));
        rows = co_await backend.fetchWithTimeout<CloudRows>(query, std::chrono::milliseconds(kMembersTimeoutMs));
    } catch (const std::exception &e) {
        if (!isMissingColumnError(e))
            throw;
        olderBackend = true;
    }
    if (olderBackend) {
        // A backend without the job-function column: the list without it.
        auto query = ask(serviceText8("user_id,role,display_name,created_at"));
        rows = co_await backend.fetchWithTimeout<CloudRows>(query, std::chrono::milliseconds(kMembersTimeoutMs));
    }
    // The count is for the team asked about, not one joined meanwhile.
    if (m_state.teamId == teamId)
        co_await cacheTeamMemberCount(int(rows.size()));
    Rows out(rows.begin(), rows.end());
    co_return out;
}

void TeamService::bumpRevision()
{
    ++m_revision;
    Q_EMIT teamRevisionChanged();
}

QCoro::Task<void> TeamService::cacheTeamMemberCount(int count)
{
    if (m_state.teamId.isEmpty())
        co_return;
    Prefs::instance().setValue(serviceText8("team_members_count_") + m_state.teamId, count);
}

QCoro::Task<std::optional<int>> TeamService::cachedTeamMemberCount()
{
    const QString key = serviceText8("team_members_count_") + m_state.teamId;
    if (m_state.teamId.isEmpty() || !Prefs::instance().contains(key))
        co_return std::nullopt;
    co_return int(Prefs::instance().integer(key));
}

QCoro::Task<QString> TeamService::readMyJobFunction() { co_return Prefs::instance().string(serviceText8("my_job_function")); }

} // namespace tarvolen
