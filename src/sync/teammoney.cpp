#include "teammoney.h"

#include "cloud/cloudbackend.h"
#include "data/databaseservice.h"
#include "data/schema.h"
#include "diagnostics/log/logservice.h"
#include "syncengine.h"
#include "syncwire.h"
#include "team/teamservice.h"

namespace tarvolen {

namespace {
const QString kMoneyTag = QStringLiteral("sync");

// The team's rule itself, not the writers' wire: the sync sees the team, and
// a wire missing here would put an owner's unsent sums back.
bool holdsFinanceRight() { return TeamService::instance().canEditFinances(); }
constexpr int kMoneyRequestMs = 30'000;

QStringList moneyKinds()
{
    QStringList kinds;
    for (const MoneyPart &p : moneyParts())
        kinds << p.kind;
    return kinds;
}

const MoneyPart *moneyPartOfKind(const QString &kind)
{
    for (const MoneyPart &p : moneyParts())
        if (p.kind == kind)
            return &p;
    return nullptr;
}

// The local money row goes, and with a money record the money of its record.
void dropLocalMoney(Database &db, const QString &table, qint64 id)
{
    db.transaction([&](Database &txn) {
        syncdb::suppressCapture(txn, [&] {
            txn.remove(table, QStringLiteral("id = ?"), {id});
            if (const MoneyPart *p = moneyPartOfKind(table)) {
                Row cleared;
                for (const QString &c : p->columns)
                    cleared.insert(c, QVariant());
                txn.update(p->base, cleared, QStringLiteral("id = ?"), {id});
            }
            txn.remove(QStringLiteral("sync_state"), QStringLiteral("tableName = ? AND recordId = ?"), {table, id});
        });
    });
}
} // namespace

const QStringList &teamMoneyTables()
{
    static const QStringList tables = QStringList{QStringLiteral("payments"), QStringLiteral("expenses")} + moneyKinds();
    return tables;
}

bool isTeamMoneyTable(const QString &table) { return teamMoneyTables().contains(table); }

bool maySendInWorkspace(const QString &table)
{
    return !TeamService::instance().isTeamWorkspace() || !isTeamMoneyTable(table) || holdsFinanceRight();
}

bool authorHoldsFinanceRight(const QVariantMap &raw)
{
    const QString role = raw.value(QStringLiteral("author_role")).toString();
    return role.isEmpty() || role == QLatin1String("owner") || role == QLatin1String("admin");
}

bool admitTeamRow(Database &db, const QString &table, qint64 id, bool deleted, const QVariantMap &raw, std::optional<Row> *map)
{
    const bool right = authorHoldsFinanceRight(raw);
    if (isTeamMoneyTable(table))
        return right;
    const MoneyPart *part = moneyPartOfBase(table);
    if (!part)
        return true;
    const Rows money = db.query(part->kind, part->columns, QStringLiteral("id = ?"), {id}, {}, 1);
    if (deleted)
        return right || money.isEmpty();
    if (!map || !*map)
        return true;
    // A record an owner or admin sent with other sums than its money record:
    // sent by an older build that keeps no money records. A device with the
    // right takes those sums and sends them as the money record, so every
    // device comes to them; the others keep to the money record meanwhile.
    const bool stamped = !raw.value(QStringLiteral("author_role")).toString().isEmpty();
    if (!money.isEmpty() && right && stamped && holdsFinanceRight()) {
        bool differs = false;
        for (const QString &c : part->columns)
            differs = differs || ((*map)->contains(c) && (*map)->value(c).toString() != money.first().value(c).toString());
        if (differs) {
            db.rawInsert(QStringLiteral("INSERT INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                                        "VALUES (?, ?, 1, 1, 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) "
                                        "ON CONFLICT(tableName, recordId) DO UPDATE SET version = version + 1, dirty = 1, deleted = 0, "
                                        "updatedAt = excluded.updatedAt"),
                         {part->kind, id});
            return true;
        }
    }
    for (const QString &c : part->columns) {
        if (!money.isEmpty())
            (*map)->insert(c, money.first().value(c));
        else if (!right)
            (*map)->remove(c); // a record of this author keeps the money it had here
    }
    return true;
}

QCoro::Task<void> prepareMoneyPush()
{
    TeamService &teams = TeamService::instance();
    const std::optional<QString> team = teams.activeTeamId();
    if (!team || holdsFinanceRight()) {
        auto db = co_await DatabaseService::instance().getDatabase();
        backfillSyncState(*db, moneyKinds());
        co_return;
    }
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    if (!client)
        co_return;
    Rows changed;
    {
        auto db = co_await DatabaseService::instance().getDatabase();
        QStringList marks;
        QVariantList args;
        for (const QString &t : teamMoneyTables()) {
            marks << QStringLiteral("?");
            args << t;
        }
        changed = db->rawQuery(QStringLiteral("SELECT tableName, recordId FROM sync_state WHERE dirty = 1 AND tableName IN (")
                                   + marks.join(u',') + QStringLiteral(") ORDER BY tableName, recordId"),
                               args);
    }
    for (const Row &c : std::as_const(changed)) {
        const QString table = c.value(QStringLiteral("tableName")).toString();
        const qint64 id = c.value(QStringLiteral("recordId")).toLongLong();
        const QString teamId = *team;
        std::function<QCoro::Task<CloudRows>()> ask = [client, teamId, table, id]() {
            CloudQuery q = client->from(kSyncTable);
            q.select().eq(QStringLiteral("team_id"), teamId).eq(QStringLiteral("table_name"), table).eq(QStringLiteral("record_id"), id).limit(1);
            return client->execute(q);
        };
        const CloudRows server = co_await cloud.fetchWithTimeout<CloudRows>(ask, std::chrono::milliseconds(kMoneyRequestMs));
        logWarn(kMoneyTag, QStringLiteral("деньги команды без права вернул к облаку: ") + table + QLatin1Char(' ') + QString::number(id));
        bool applied = false;
        if (!server.isEmpty()) {
            {
                auto db = co_await DatabaseService::instance().getDatabase();
                // The server's copy wins whatever version the local change reached.
                db->remove(QStringLiteral("sync_state"), QStringLiteral("tableName = ? AND recordId = ?"), {table, id});
            }
            const QVariantMap row = server.first();
            applied = co_await SyncEngine::instance().applyRemoteRecord(row);
        }
        if (!applied) {
            auto db = co_await DatabaseService::instance().getDatabase();
            const std::optional<Row> state = syncdb::syncStateOf(*db, table, id);
            if (!state || state->value(QStringLiteral("dirty")).toInt() == 1)
                dropLocalMoney(*db, table, id);
        }
    }
}

} // namespace tarvolen
