#include "workspaces.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/dbcipher.h"
#include "data/schema.h"
#include "data/sqliteconnection.h"
#include "platform/apperror.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/securestore.h"
#include "syncengine.h"
#include "syncwire.h"
#include "teammoney.h"
#include "team/teamservice.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tarvolen {

namespace {

const QString kActiveWorkspacePref = QStringLiteral("active_workspace");

struct SnapshotTables
{
    QMap<QString, Rows> tables; // synced tables and sync_state
};

bool snapshotHasTable(Database &db, const QString &table)
{
    return !db.rawQuery(QStringLiteral("SELECT 1 AS x FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).isEmpty();
}

QCoro::Task<void> switchWorkspace(const QString &target)
{
    TeamService &teams = TeamService::instance();
    const TeamService::State before = teams.state();
    const bool toTeam = target == QLatin1String("team");
    const QString fromScope = toTeam ? QStringLiteral("own") : QStringLiteral("team_") + before.teamId;
    const QString toScope = toTeam ? QStringLiteral("team_") + before.teamId : QStringLiteral("own");
    SyncEngine &engine = SyncEngine::instance();
    co_await engine.holdForSwitch();
    try {
        if (!toTeam && before.teamId.isEmpty()) {
            // No team to save: the own tables are live already unless a team was left.
        } else {
            co_await DatabaseService::instance().snapshotWorkspace(fromScope);
        }
        const bool loaded = co_await loadWorkspaceSnapshot(toScope);
        if (!loaded) {
            co_await DatabaseService::instance().wipeSyncedTables();
            removePullCursor(toScope);
        }
    } catch (...) {
        engine.releaseHold();
        throw;
    }
    TeamService::State next = teams.state();
    next.activeWorkspace = target;
    Prefs::instance().setValue(kActiveWorkspacePref, target);
    teams.setState(next);
    notifyDataChanged();
    engine.restartSync();
}

} // namespace

bool isSafeTeamId(const QString &teamId)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return form.match(teamId).hasMatch();
}

QString workspaceScope()
{
    const TeamService &teams = TeamService::instance();
    if (teams.isTeamWorkspace() && isSafeTeamId(teams.state().teamId))
        return QStringLiteral("team_") + teams.state().teamId;
    return QStringLiteral("own");
}

QCoro::Task<void> snapshotOwnWorkspace() { co_await DatabaseService::instance().snapshotWorkspace(QStringLiteral("own")); }

QCoro::Task<void> deleteOwnSnapshot() { co_await TeamService::instance().deleteWorkspaceSnapshot(QStringLiteral("own")); }

QCoro::Task<bool> loadOwnSnapshot() { co_return co_await loadWorkspaceSnapshot(QStringLiteral("own")); }

QCoro::Task<std::unique_ptr<Database>> openDatabaseReadOnly(const QString &path)
{
    const CipherKeyRead cipher = co_await readCipherKey();
    if (cipher.state == CipherKeyRead::Unreadable)
        throw AppError(QStringLiteral("keystore_unavailable"), cipher.error);
    std::unique_ptr<SqliteConnection> conn = SqliteConnection::open(path, SqliteConnection::ReadOnly);
    if (cipher.state == CipherKeyRead::Key)
        conn->applyCipher(cipher.key);
    // The first read: a file that is not a database under this key fails here.
    conn->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sqlite_master"));
    std::unique_ptr<Database> out = std::move(conn);
    co_return out;
}

QCoro::Task<bool> loadWorkspaceSnapshot(const QString &scope)
{
    if (scope != QLatin1String("own") && !(scope.startsWith(QLatin1String("team_")) && isSafeTeamId(scope.mid(5))))
        throw AppError(QStringLiteral("bad_scope"), QStringLiteral("недопустимое имя рабочей базы"));
    DatabaseService &service = DatabaseService::instance();
    const QString path = service.databaseFilePath(workspaceSnapshotFileName(scope));
    if (!QFileInfo::exists(path))
        co_return false;
    auto live = co_await service.getDatabase();
    std::unique_ptr<Database> snap = co_await openDatabaseReadOnly(path);
    SnapshotTables data;
    try {
        QStringList tables = syncedTables();
        tables.append(QStringLiteral("sync_state"));
        for (const QString &t : std::as_const(tables)) {
            // A table the snapshot's schema predates is empty there; one
            // that exists and does not read fails the load.
            data.tables.insert(t, snapshotHasTable(*snap, t) ? snap->query(t) : Rows{});
        }
    } catch (...) {
        snap->close();
        throw;
    }
    snap->close();
    live->transaction([&data, &service](Database &txn) {
        txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 1 WHERE k = 'suppress'"));
        try {
            for (auto it = data.tables.constBegin(); it != data.tables.constEnd(); ++it) {
                const QSet<QString> columns = service.tableColumns(txn, it.key());
                txn.execute(QStringLiteral("DELETE FROM ") + it.key());
                for (const Row &row : it.value()) {
                    Row values;
                    for (auto c = row.constBegin(); c != row.constEnd(); ++c)
                        if (columns.contains(c.key()))
                            values.insert(c.key(), c.value());
                    txn.insert(it.key(), values, Conflict::Replace);
                }
            }
        } catch (...) {
            try {
                txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
            } catch (...) {
            }
            throw;
        }
        // A snapshot older than the money records holds the money in its records only.
        schema::backfillMoneyParts(txn);
        txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
    });
    co_return true;
}

QCoro::Task<void> resetPullCursor()
{
    removePullCursor(workspaceScope());
    co_return;
}

QCoro::Task<void> raiseIdSequences()
{
    const qint64 base = 1'000'000'000LL + qint64(Random::instance().below(900'000'000ULL));
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([base](Database &txn) {
        for (const QString &t : syncedTables()) {
            const int changed = txn.rawUpdate(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?"), {base, t, base});
            if (changed == 0
                && txn.rawQuery(QStringLiteral("SELECT 1 AS x FROM sqlite_sequence WHERE name = ?"), {t}).isEmpty())
                txn.rawInsert(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {t, base});
        }
    });
}

QCoro::Task<int> markAllDirty()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    // A member without the finance right resends what the team lets them
    // write: money rows would be refused and wait for good.
    QStringList kept;
    QVariantList args;
    for (const QString &t : teamMoneyTables())
        if (!maySendInWorkspace(t)) {
            kept << QStringLiteral("?");
            args << t;
        }
    const QString sql = kept.isEmpty() ? QStringLiteral("UPDATE sync_state SET dirty = 1")
                                       : QStringLiteral("UPDATE sync_state SET dirty = 1 WHERE tableName NOT IN (") + kept.join(u',') + u')';
    const int n = db->rawUpdate(sql, args);
    co_return n;
}

QCoro::Task<void> setTeamWorkspace(QString teamId, QString teamName, QString role, QString teamKey)
{
    if (!isSafeTeamId(teamId))
        throw AppError(QStringLiteral("bad_team_id"), QStringLiteral("недопустимый id команды"));
    if (!co_await SecureStore::instance().write(kTeamKeySecret, teamKey))
        throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("ключ команды не записался"));
    Prefs &p = Prefs::instance();
    p.setValue(QStringLiteral("team_id"), teamId);
    p.setValue(QStringLiteral("team_name"), teamName);
    p.setValue(QStringLiteral("team_role"), role);
    p.setValue(kActiveWorkspacePref, QStringLiteral("team"));
    TeamService::State s;
    s.teamId = teamId;
    s.teamName = teamName;
    s.teamRole = role;
    s.teamKey = teamKey;
    s.activeWorkspace = QStringLiteral("team");
    TeamService::instance().setState(s);
}

QCoro::Task<void> clearTeamWorkspace()
{
    Prefs &p = Prefs::instance();
    p.remove(QStringLiteral("team_id"));
    p.remove(QStringLiteral("team_name"));
    p.remove(QStringLiteral("team_role"));
    p.setValue(kActiveWorkspacePref, QStringLiteral("own"));
    co_await SecureStore::instance().remove(kTeamKeySecret);
    TeamService::instance().setState(TeamService::State{});
}

QCoro::Task<void> switchToTeamWorkspace()
{
    const TeamService::State s = TeamService::instance().state();
    if (s.teamId.isEmpty() || !isSafeTeamId(s.teamId))
        throw AppError(QStringLiteral("no_team"), QStringLiteral("no_team"));
    if (s.teamKey.isEmpty())
        throw AppError(QStringLiteral("no_team_key"), QStringLiteral("no_team_key"));
    if (s.activeWorkspace == QLatin1String("team"))
        co_return;
    co_await switchWorkspace(QStringLiteral("team"));
}

QCoro::Task<void> switchToOwnWorkspace()
{
    const TeamService::State s = TeamService::instance().state();
    if (s.activeWorkspace == QLatin1String("own"))
        co_return;
    if (!s.teamId.isEmpty() && !isSafeTeamId(s.teamId))
        throw AppError(QStringLiteral("no_team"), QStringLiteral("недопустимый id команды"));
    co_await switchWorkspace(QStringLiteral("own"));
}

} // namespace tarvolen
