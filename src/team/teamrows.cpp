#include "teamrows.h"

#include "data/databaseservice.h"
#include "data/recordid.h"
#include "orders/financeright.h"
#include "orders/rowcolumns.h"
#include "platform/apperror.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <cmath>

namespace tarvolen {

// GCC 12 cannot take QStringLiteral inside a coroutine body.
static inline QString rowsText8(const char *s) { return QString::fromUtf8(s); }

qint64 teamIntField(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::Double: {
        // What its text would read as: a whole number, else nothing.
        const double d = v.toDouble();
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15 ? qint64(d) : 0;
    }
    default:
        break;
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double teamAmountField(const QVariant &v)
{
    const double a = parseAmount(v);
    return std::isfinite(a) ? a : 0.0;
}

bool isRolePlaceholder(const Row &a)
{
    return teamIntField(a.value(QStringLiteral("memberId"))) == 0
           && a.value(QStringLiteral("memberName")).toString().trimmed().isEmpty();
}

bool isFilledSlot(const Row &a)
{
    return !isRolePlaceholder(a) && !a.value(QStringLiteral("role")).toString().trimmed().isEmpty();
}

bool isPersonWithoutRole(const Row &a)
{
    return !isRolePlaceholder(a) && a.value(QStringLiteral("role")).toString().trimmed().isEmpty();
}

// --- on a rowsHandle ---

Rows listTeamMembers(Database &db)
{
    return db.query(kTeamMembersTable, {}, {}, {}, QStringLiteral("name COLLATE NOCASE ASC"));
}

Rows listAllAssignments(Database &db)
{
    return db.query(kAssigneesTable, {}, {}, {}, QStringLiteral("id ASC"));
}

Rows listOrderAssignments(Database &db, qint64 taskId)
{
    return db.query(kAssigneesTable, {}, QStringLiteral("taskId = ?"), {taskId}, QStringLiteral("id ASC"));
}

namespace {
// A person's rate decides their pay: writing it needs the finance right.
const QStringList &memberPayColumns()
{
    static const QStringList columns{QStringLiteral("rate"), QStringLiteral("rateKind"), QStringLiteral("rateAmount"),
                                     QStringLiteral("rateBase")};
    return columns;
}

Row storedRow(Database &db, const QString &table, const QStringList &columns, qint64 id)
{
    return db.query(table, columns, QStringLiteral("id = ?"), {id}, {}, 1).value(0);
}

// The pay of a person on an order: changing it, or deleting a row that holds
// it (values null), needs the finance right.
void requireAssignmentPayRight(Database &db, qint64 id, const Row *values)
{
    if (hasFinanceRight())
        return;
    const QStringList pay{QStringLiteral("amount")};
    const Row stored = storedRow(db, kAssigneesTable, pay, id);
    if (values ? changesColumns(stored, *values, pay) : teamAmountField(stored.value(pay.first())) != 0)
        throw AppError(kFinanceRightError);
}
} // namespace

qint64 insertTeamMember(Database &db, Row values)
{
    if (!hasFinanceRight() && changesColumns(Row{}, values, memberPayColumns()))
        throw AppError(kFinanceRightError);
    if (values.value(QStringLiteral("id")).isNull())
        values.insert(QStringLiteral("id"), newRecordId());
    requireColumns(db, kTeamMembersTable, values);
    db.insert(kTeamMembersTable, values);
    return values.value(QStringLiteral("id")).toLongLong();
}

int updateTeamMember(Database &db, qint64 id, const Row &values)
{
    if (values.isEmpty())
        return 0;
    requireColumns(db, kTeamMembersTable, values);
    if (!hasFinanceRight() && changesColumns(storedRow(db, kTeamMembersTable, memberPayColumns(), id), values, memberPayColumns()))
        throw AppError(kFinanceRightError);
    return db.update(kTeamMembersTable, values, QStringLiteral("id = ?"), {id});
}

int deleteTeamMember(Database &db, qint64 id)
{
    // The person goes with their pay on every order.
    requireFinanceRight();
    int deleted = 0;
    db.transaction([&](Database &txn) {
        txn.remove(kAssigneesTable, QStringLiteral("memberId = ?"), {id});
        deleted = txn.remove(kTeamMembersTable, QStringLiteral("id = ?"), {id});
    });
    return deleted;
}

qint64 assignMemberToOrder(Database &db, qint64 taskId, qint64 memberId, const QString &memberName, const QString &role)
{
    const QString r = role.trimmed();
    if (!r.isEmpty()) {
        const Rows open = db.rawQuery(
            QStringLiteral("SELECT id FROM task_assignees WHERE taskId = ? AND memberId = 0 "
                           "AND (memberName IS NULL OR memberName = '') AND role = ? COLLATE NOCASE"),
            {taskId, r});
        if (!open.isEmpty()) {
            const qint64 id = open.first().value(QStringLiteral("id")).toLongLong();
            db.update(kAssigneesTable, Row{{QStringLiteral("memberId"), memberId}, {QStringLiteral("memberName"), memberName}},
                      QStringLiteral("id = ?"), {id});
            return id;
        }
    }
    const Rows mine = db.rawQuery(QStringLiteral("SELECT id, role FROM task_assignees WHERE taskId = ? AND memberId = ?"),
                                  {taskId, memberId});
    if (!mine.isEmpty()) {
        const Row &row = mine.first();
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        if (!r.isEmpty() && row.value(QStringLiteral("role")).toString().trimmed().isEmpty())
            db.update(kAssigneesTable, Row{{QStringLiteral("role"), r}}, QStringLiteral("id = ?"), {id});
        return id;
    }
    const qint64 id = newRecordId();
    db.insert(kAssigneesTable, Row{{QStringLiteral("id"), id},
                                   {QStringLiteral("taskId"), taskId},
                                   {QStringLiteral("memberId"), memberId},
                                   {QStringLiteral("memberName"), memberName},
                                   {QStringLiteral("role"), r},
                                   {QStringLiteral("note"), QString(QLatin1String(""))},
                                   {QStringLiteral("createdAt"), isoNow()}});
    return id;
}

// --- awaited ---

namespace {
QCoro::Task<std::shared_ptr<Database>> rowsHandle() { return DatabaseService::instance().getDatabase(); }
} // namespace

QCoro::Task<Rows> listTeamMembers()
{
    auto db = co_await rowsHandle();
    Rows rows = listTeamMembers(*db);
    co_return rows;
}

QCoro::Task<qint64> insertTeamMember(Row values)
{
    auto db = co_await rowsHandle();
    co_return insertTeamMember(*db, std::move(values));
}

QCoro::Task<int> updateTeamMember(qint64 id, Row values)
{
    auto db = co_await rowsHandle();
    co_return updateTeamMember(*db, id, values);
}

QCoro::Task<int> deleteTeamMember(qint64 id)
{
    auto db = co_await rowsHandle();
    co_return deleteTeamMember(*db, id);
}

QCoro::Task<Rows> listAllAssignments()
{
    auto db = co_await rowsHandle();
    Rows rows = listAllAssignments(*db);
    co_return rows;
}

QCoro::Task<Rows> listOrderAssignments(qint64 taskId)
{
    auto db = co_await rowsHandle();
    Rows rows = listOrderAssignments(*db, taskId);
    co_return rows;
}

QCoro::Task<qint64> assignMemberToOrder(qint64 taskId, qint64 memberId, QString memberName, QString role)
{
    auto db = co_await rowsHandle();
    co_return assignMemberToOrder(*db, taskId, memberId, memberName, role);
}

QCoro::Task<void> setAssignmentMember(qint64 id, qint64 memberId, QString memberName)
{
    auto db = co_await rowsHandle();
    db->update(kAssigneesTable, Row{{rowsText8("memberId"), memberId}, {rowsText8("memberName"), memberName}}, rowsText8("id = ?"), {id});
}

QCoro::Task<void> unassignMember(qint64 id)
{
    auto db = co_await rowsHandle();
    db->update(kAssigneesTable, Row{{rowsText8("memberId"), 0}, {rowsText8("memberName"), rowsText8("")}}, rowsText8("id = ?"), {id});
}

QCoro::Task<int> setAssignmentNote(qint64 id, QString note)
{
    auto db = co_await rowsHandle();
    co_return db->update(kAssigneesTable, Row{{rowsText8("note"), note}}, rowsText8("id = ?"), {id});
}

QCoro::Task<int> updateAssignment(qint64 id, Row values)
{
    if (values.isEmpty())
        co_return 0;
    auto db = co_await rowsHandle();
    requireColumns(*db, kAssigneesTable, values);
    requireAssignmentPayRight(*db, id, &values);
    co_return db->update(kAssigneesTable, values, rowsText8("id = ?"), {id});
}

QCoro::Task<int> deleteAssignment(qint64 id)
{
    auto db = co_await rowsHandle();
    requireAssignmentPayRight(*db, id, nullptr);
    co_return db->remove(kAssigneesTable, rowsText8("id = ?"), {id});
}

} // namespace tarvolen
