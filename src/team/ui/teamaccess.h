#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace tarvolen {

// What "Доступ и роли" does beyond the team workspace state: the backend's
// team operations, the workspace switch, the clipboard and the share. The
// real ones by default; view tests and the screenshot harness put fakes here.
struct TeamAccessOps
{
    std::function<bool()> cloudOn;
    std::function<QString()> ownUserId;
    std::function<QCoro::Task<Rows>()> fetchMembers;
    std::function<QCoro::Task<QString>(QString code, QString displayName)> redeem;
    std::function<QCoro::Task<void>(QString name, QString displayName)> create;
    std::function<QCoro::Task<QString>(QString role)> invite;
    std::function<QCoro::Task<void>()> leave;
    std::function<QCoro::Task<void>(QString userId)> remove;
    std::function<QCoro::Task<QString>(QString text)> setJobFunction;
    std::function<QCoro::Task<void>(QString workspace)> switchWorkspace;
    // Puts a secret on the clipboard for a minute; answers the snack text.
    std::function<QString(QString text)> copySecret;
    std::function<bool(QString text)> share;

    static TeamAccessOps &instance();
    static TeamAccessOps real();
};

// "Доступ и роли": create or join a team, the members with their roles and
// job functions, invitations, removal, leaving and the base switch. One of
// three views at a time: the cloud off, no team (or no team key), the team.
class TeamAccessScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString view READ view NOTIFY teamChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY membersChanged)
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY membersChanged)
    Q_PROPERTY(QString teamTitle READ teamTitle NOTIFY teamChanged)
    Q_PROPERTY(QString myRoleText READ myRoleText NOTIFY teamChanged)
    Q_PROPERTY(QString teamTileSubtitle READ teamTileSubtitle NOTIFY teamChanged)
    Q_PROPERTY(bool ownActive READ ownActive NOTIFY teamChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY teamChanged)
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY teamChanged)
    Q_PROPERTY(QString myJobFunction READ myJobFunction NOTIFY jobFunctionChanged)
    Q_PROPERTY(QString jobLinkText READ jobLinkText NOTIFY jobFunctionChanged)
public:
    explicit TeamAccessScreenState(QObject *parent = nullptr);

    static QString roleLabel(const QString &key);
    // One member row as the list shows it: name, role line, owner dot, remove button.
    static QVariantMap memberEntry(const Row &row, const QString &ownUserId, bool viewerIsOwner);

    QString view() const;
    bool busy() const { return m_busy; }
    bool loadFailed() const { return m_loadFailed; }
    QVariantList members() const { return m_entries; }
    QString memberCountText() const;
    QString teamTitle() const;
    QString myRoleText() const;
    QString teamTileSubtitle() const;
    bool ownActive() const;
    bool canInvite() const;
    bool canLeave() const;
    QString myJobFunction() const { return m_jobFunction; }
    QString jobLinkText() const;

    Q_INVOKABLE QString proposedTeamName() const;
    Q_INVOKABLE QString removeTitle(const QString &displayName) const;
    Q_INVOKABLE QString roleName(const QString &key) const { return roleLabel(key); }
    Q_INVOKABLE void reloadTeamMembers();
    Q_INVOKABLE void join(const QString &typed);
    Q_INVOKABLE void create(const QString &name);
    Q_INVOKABLE void invite(const QString &role);
    Q_INVOKABLE void copyCode(const QString &code);
    Q_INVOKABLE void shareCode(const QString &code);
    Q_INVOKABLE void removeMember(const QString &userId);
    Q_INVOKABLE void leave();
    Q_INVOKABLE void saveJobFunction(const QString &text);
    Q_INVOKABLE void toggleWorkspace(const QString &workspace);

    static QString shareTextFor(const QString &code);

Q_SIGNALS:
    void teamChanged();
    void busyChanged();
    void membersChanged();
    void jobFunctionChanged();
    // A floating message (3 s).
    void snack(const QString &text);
    // A new invitation: the code dialog shows it and nothing else keeps it.
    void codeReady(const QString &code, const QString &note);
    // A team action went through (the platform's light tick, where it has one).
    void succeeded();

private:
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> joinTask(QString typed);
    QCoro::Task<void> createTask(QString name);
    QCoro::Task<void> inviteTask(QString role);
    QCoro::Task<void> removeTask(QString userId);
    QCoro::Task<void> leaveTask();
    QCoro::Task<void> jobTask(QString text);
    QCoro::Task<void> toggleTask(QString workspace);
    void setBusy(bool on);
    void say(const QString &text);
    void rebuildEntries();

    bool m_busy = false;
    bool m_loadFailed = false;
    bool m_loaded = false;
    Rows m_members;
    QVariantList m_entries;
    QString m_jobFunction;
};

} // namespace tarvolen
