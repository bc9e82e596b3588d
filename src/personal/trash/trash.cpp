#include "trash.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orders/financeright.h"
#include "platform/apperror.h"
#include "platform/isotime.h"

namespace tarvolen {

namespace {
const QString kNotes = QStringLiteral("notes");
const QString kClients = QStringLiteral("clients");
const QString kDeletedAt = QStringLiteral("deletedAt");
const QString kById = QStringLiteral("id = ?");
const QString kTrashed = QStringLiteral("deletedAt IS NOT NULL");

int setDeletedAt(Database &db, const QString &table, qint64 id, const QVariant &value)
{
    return db.update(table, {{kDeletedAt, value}}, kById, {id});
}

// Erasing an order for good erases its money with it: its amount, fee and
// tax, its expenses and the pay of its people.
bool orderCarriesMoney(Database &db, qint64 id)
{
    const Rows money = db.rawQuery(
        QStringLiteral("SELECT 1 AS x FROM notes WHERE id = ? AND (coalesce(amount, '') <> '' OR coalesce(fee, '') <> '' "
                       "OR coalesce(taxPercent, '') <> '') "
                       "UNION ALL SELECT 1 FROM expenses WHERE taskId = ? "
                       "UNION ALL SELECT 1 FROM task_assignees WHERE taskId = ? AND coalesce(amount, '') NOT IN ('', '0', '0.0') "
                       "LIMIT 1"),
        {id, id, id});
    return !money.isEmpty();
}

void requireEraseRight(Database &db, qint64 id)
{
    if (!hasFinanceRight() && orderCarriesMoney(db, id))
        throw AppError(kFinanceRightError);
}

qint64 countTrashed(Database &db, const QString &table)
{
    const Rows rows = db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE deletedAt IS NOT NULL").arg(table));
    return firstValue(rows, QStringLiteral("n")).toLongLong();
}
} // namespace

int trashNote(Database &db, qint64 id) { return setDeletedAt(db, kNotes, id, isoNow()); }
int trashClient(Database &db, qint64 id) { return setDeletedAt(db, kClients, id, isoNow()); }
int restoreNote(Database &db, qint64 id) { return setDeletedAt(db, kNotes, id, QVariant()); }
int restoreClient(Database &db, qint64 id) { return setDeletedAt(db, kClients, id, QVariant()); }

Rows deletedNotes(Database &db) { return db.query(kNotes, {}, kTrashed, {}, QStringLiteral("deletedAt DESC")); }
Rows deletedClients(Database &db) { return db.query(kClients, {}, kTrashed, {}, QStringLiteral("deletedAt DESC")); }

qint64 trashCount(Database &db) { return countTrashed(db, kNotes) + countTrashed(db, kClients); }

int deleteOrderForever(Database &db, qint64 id)
{
    int deleted = 0;
    requireEraseRight(db, id);
    db.transaction([&](Database &txn) {
        const QString byTask = QStringLiteral("taskId = ?");
        txn.remove(QStringLiteral("expenses"), byTask, {id});
        txn.remove(QStringLiteral("task_assignees"), byTask, {id});
        txn.remove(QStringLiteral("work_sessions"), byTask, {id});
        deleted = txn.remove(kNotes, kById, {id});
    });
    return deleted;
}

int deleteClientForever(Database &db, qint64 id) { return db.remove(kClients, kById, {id}); }

#define TARVOLEN_ON_SHARED(expr)                                                                                       \
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();                                \
    auto result = expr;                                                                                                \
    co_return result

// A move the user made is on every screen in the next frame, not at the
// change pulse's next round (2 to 4 s later): each open list reloads now.
#define TARVOLEN_WRITE_ON_SHARED(expr)                                                                                 \
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();                                \
    auto result = expr;                                                                                                \
    if (result > 0)                                                                                                    \
        notifyDataWritten();                                                                                           \
    co_return result

QCoro::Task<int> trashNote(qint64 id) { TARVOLEN_WRITE_ON_SHARED(trashNote(*db, id)); }
QCoro::Task<int> trashClient(qint64 id) { TARVOLEN_WRITE_ON_SHARED(trashClient(*db, id)); }
QCoro::Task<int> restoreNote(qint64 id) { TARVOLEN_WRITE_ON_SHARED(restoreNote(*db, id)); }
QCoro::Task<int> restoreClient(qint64 id) { TARVOLEN_WRITE_ON_SHARED(restoreClient(*db, id)); }
QCoro::Task<Rows> deletedNotes() { TARVOLEN_ON_SHARED(deletedNotes(*db)); }
QCoro::Task<Rows> deletedClients() { TARVOLEN_ON_SHARED(deletedClients(*db)); }
QCoro::Task<qint64> trashCount() { TARVOLEN_ON_SHARED(trashCount(*db)); }
QCoro::Task<int> deleteOrderForever(qint64 id) { TARVOLEN_WRITE_ON_SHARED(deleteOrderForever(*db, id)); }
QCoro::Task<int> deleteClientForever(qint64 id) { TARVOLEN_WRITE_ON_SHARED(deleteClientForever(*db, id)); }

#undef TARVOLEN_ON_SHARED
#undef TARVOLEN_WRITE_ON_SHARED

QCoro::Task<void> emptyTrash()
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    const Rows ids = db->query(kNotes, {QStringLiteral("id")}, kTrashed);
    // Refused as a whole before anything is erased.
    for (const Row &r : ids)
        requireEraseRight(*db, r.value(QStringLiteral("id")).toLongLong());
    for (const Row &r : ids)
        deleteOrderForever(*db, r.value(QStringLiteral("id")).toLongLong());
    db->remove(kClients, kTrashed);
}

} // namespace tarvolen
