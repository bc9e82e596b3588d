#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

namespace tarvolen {

// Whether the app works in the user's own workspace or a team's shared one,
// the user's role there, and the two rights that follow from it. Filled once
// at start; the workspace operations change it through setState, which moves
// teamRevision.
class TeamService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int teamRevision READ teamRevision NOTIFY teamRevisionChanged)
    Q_PROPERTY(bool canEditFinances READ canEditFinances NOTIFY changed)
    Q_PROPERTY(bool canManageTeam READ canManageTeam NOTIFY changed)
    Q_PROPERTY(bool isTeamWorkspace READ isTeamWorkspace NOTIFY changed)
public:
    struct State
    {
        QString teamId;   // empty: none
        QString teamName;
        QString teamRole; // "owner", "admin", "editor", "viewer", "client"
        QString teamKey;  // secure storage only
        QString activeWorkspace = QStringLiteral("own");
    };

    static TeamService &instance();

    QCoro::Task<void> loadTeamWorkspace();
    // Deletes tarvolen.ws_<scope>.db beside the database when it exists.
    QCoro::Task<void> deleteWorkspaceSnapshot(QString scope);
    // The one writer of the fields after the start: bumps teamRevision.
    void setState(const State &state);
    void resetForTest();

    int teamRevision() const { return m_revision; }
    const State &state() const { return m_state; }
    bool isTeamWorkspace() const;
    std::optional<QString> activeTeamId() const;
    bool canEditFinances() const;
    bool canManageTeam() const;

    static constexpr int kMembersTimeoutMs = 8000;
    // The backend's member rows of the team, oldest first; an empty list
    // without a request when the cloud is off or no team is known. A backend
    // without the job-function column is asked again without it.
    QCoro::Task<Rows> fetchRemoteTeamMembers();
    // A member removed on the backend: the screens that show members reload.
    void bumpRevision();
    QCoro::Task<void> cacheTeamMemberCount(int count);
    QCoro::Task<std::optional<int>> cachedTeamMemberCount();
    QCoro::Task<QString> readMyJobFunction();

Q_SIGNALS:
    void teamRevisionChanged();
    // Any field changed: the start's load (which leaves teamRevision alone) or setState.
    void changed();

private:
    TeamService() = default;
    State m_state;
    int m_revision = 0;
};

inline const QString kTeamKeySecret = QStringLiteral("tarvolen_team_key_v1");

} // namespace tarvolen
