#include "orderstore.h"

#include "financeright.h"
#include "orderstatus.h"
#include "rowcolumns.h"

#include "data/databaseservice.h"
#include "data/recordid.h"
#include "platform/isotime.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tarvolen {

namespace {

const QString kNotes = QStringLiteral("notes");
const QString kPayments = QStringLiteral("payments");

QCoro::Task<std::shared_ptr<Database>> db() { return DatabaseService::instance().getDatabase(); }

std::optional<Row> firstRow(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QVariant dateOrNull(const QDateTime &t) { return t.isValid() ? QVariant(toIsoLocal(t)) : QVariant(); }

// "?, ?, ?" for a list of bound values.
QString placeholders(qsizetype n)
{
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

QVariantList idValues(const QList<qint64> &ids)
{
    QVariantList out;
    out.reserve(ids.size());
    for (qint64 id : ids)
        out << id;
    return out;
}

// The money of an order; writing any of them needs the finance right.
const QStringList &orderMoneyColumns()
{
    static const QStringList columns{QStringLiteral("amount"), QStringLiteral("fee"), QStringLiteral("taxPercent")};
    return columns;
}

void requireOrderMoneyRight(Database &d, qint64 id, const Row &values)
{
    if (hasFinanceRight())
        return;
    bool touches = false;
    for (const QString &c : orderMoneyColumns())
        touches = touches || values.contains(c);
    if (!touches)
        return;
    const Rows stored = d.query(kNotes, orderMoneyColumns(), QStringLiteral("id = ?"), {id}, {}, 1);
    if (changesColumns(stored.value(0), values, orderMoneyColumns()))
        throw AppError(kFinanceRightError);
}

} // namespace

void requireColumns(Database &database, const QString &table, const Row &values)
{
    const QSet<QString> columns = DatabaseService::instance().tableColumns(database, table);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!columns.contains(it.key()))
            throw DbError(1, QStringLiteral("no such column: %1").arg(it.key()));
    }
}

// --- notes on a handle ---

std::optional<Row> getOrder(Database &d, qint64 id)
{
    return firstRow(d.query(kNotes, {}, QStringLiteral("id = ? AND deletedAt IS NULL"), {id}, {}, 1));
}

Rows listOrders(Database &d) { return listOrderColumns(d, {}); }

Rows listOrderColumns(Database &d, const QStringList &columns)
{
    return d.query(kNotes, columns, QStringLiteral("type = ? AND deletedAt IS NULL"), {kOrderType}, QStringLiteral("id DESC"));
}

void scanOrderColumns(Database &d, const QStringList &columns, const std::function<void(const Row &)> &each)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList quoted;
    for (const QString &c : columns) {
        if (!name.match(c).hasMatch())
            throw std::invalid_argument("scanOrderColumns: not a column name");
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    }
    if (quoted.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kNotes
                        + QStringLiteral(" WHERE type = ? AND deletedAt IS NULL ORDER BY id DESC");
    QList<QByteArray> names;
    for (const QString &c : columns)
        names << c.toUtf8();
    QList<int> at;
    Row row;
    d.scan(sql, {kOrderType}, [&](const RowCursor &cursor) {
        if (at.isEmpty())
            for (const QByteArray &n : names)
                at << cursor.column(n.constData());
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), cursor.value(at.at(i)));
        each(row);
    });
}

Rows listOrdersById(Database &d, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    QVariantList args{kOrderType};
    args << idValues(ids);
    return d.query(kNotes, {}, QStringLiteral("type = ? AND deletedAt IS NULL AND id IN (") + placeholders(ids.size()) + u')',
                   args, QStringLiteral("id DESC"));
}

Rows listNotes(Database &d)
{
    return d.query(kNotes, {}, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id DESC"));
}

Rows listClientNotes(Database &d, qint64 clientId)
{
    return d.query(kNotes, {}, QStringLiteral("clientId = ? AND deletedAt IS NULL"), {clientId},
                   QStringLiteral("id DESC"));
}

NoteIdSets noteIdSets(Database &d)
{
    NoteIdSets sets;
    const Rows rows = d.query(kNotes, {QStringLiteral("id"), QStringLiteral("status")}, QStringLiteral("deletedAt IS NULL"));
    for (const Row &row : rows) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        sets.live.insert(id);
        // The same folding as the board and the money: "завершено, отмена оплаты" is done, not cancelled.
        if (isCancelledStatus(row.value(QStringLiteral("status"))))
            sets.cancelled.insert(id);
    }
    return sets;
}

qint64 insertNote(Database &d, Row values)
{
    const QVariant status = values.value(QStringLiteral("status"));
    if (status.isNull() || status.toString().isEmpty())
        values.insert(QStringLiteral("status"), status::kInsertDefault);
    if (values.value(QStringLiteral("id")).isNull())
        values.insert(QStringLiteral("id"), newRecordId());
    requireColumns(d, kNotes, values);
    // Anyone may create an order; its money is set by those with the right.
    if (!hasFinanceRight())
        for (const QString &c : orderMoneyColumns())
            values.remove(c);
    d.insert(kNotes, values);
    return values.value(QStringLiteral("id")).toLongLong();
}

int updateNote(Database &d, qint64 id, const Row &values)
{
    if (values.isEmpty())
        throw DbError(1, QStringLiteral("update of notes without columns"));
    requireColumns(d, kNotes, values);
    requireOrderMoneyRight(d, id, values);
    return d.update(kNotes, values, QStringLiteral("id = ?"), {id});
}

int setOrderStatus(Database &d, qint64 id, const QString &status)
{
    return d.update(kNotes, {{QStringLiteral("status"), status}}, QStringLiteral("id = ?"), {id});
}

// --- notes on the shared connection ---

QCoro::Task<std::optional<Row>> getOrder(qint64 id)
{
    auto d = co_await db();
    co_return getOrder(*d, id);
}

QCoro::Task<Rows> listOrders()
{
    auto d = co_await db();
    co_return listOrders(*d);
}

QCoro::Task<Rows> listOrdersById(QList<qint64> ids)
{
    auto d = co_await db();
    co_return listOrdersById(*d, ids);
}

QCoro::Task<Rows> listNotes()
{
    auto d = co_await db();
    co_return listNotes(*d);
}

QCoro::Task<Rows> listClientNotes(qint64 clientId)
{
    auto d = co_await db();
    co_return listClientNotes(*d, clientId);
}

QCoro::Task<std::optional<Row>> findNoteById(qint64 id)
{
    const Rows rows = co_await listNotes();
    for (const Row &row : rows) {
        bool ok = false;
        if (row.value(QStringLiteral("id")).toLongLong(&ok) == id && ok) {
            Row copy = row;
            co_return copy;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<qint64> insertNote(Row values)
{
    auto d = co_await db();
    co_return insertNote(*d, std::move(values));
}

QCoro::Task<int> updateNote(qint64 id, Row values)
{
    auto d = co_await db();
    co_return updateNote(*d, id, values);
}

QCoro::Task<int> setOrderStatus(qint64 id, QString status)
{
    auto d = co_await db();
    co_return setOrderStatus(*d, id, status);
}

QString dateCode(const QString &dateTime)
{
    QDateTime t = parseIsoDateTime(dateTime);
    if (!t.isValid())
        return QStringLiteral("000000");
    static const QRegularExpression zone(QStringLiteral("T.*(Z|[+-]\\d{2}(:?\\d{2})?)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = dateTime.trimmed();
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    const QDate day = zone.match(text).hasMatch() ? t.toUTC().date() : t.date();
    return QStringLiteral("%1%2%3")
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// --- payments ---

QString paymentAmountText(double amount)
{
    if (!std::isfinite(amount))
        throw AppError(QStringLiteral("invalid_amount"), QString::number(amount));
    if (amount == 0)
        amount = 0; // no "-0.0"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

qint64 insertPayment(Database &d, qint64 orderId, double amount, const PaymentFields &fields)
{
    requireFinanceRight();
    const QString amountText = paymentAmountText(amount);
    const qint64 id = newRecordId();
    d.insert(kPayments, {{QStringLiteral("id"), id},
                         {QStringLiteral("taskId"), orderId},
                         {QStringLiteral("amount"), amountText},
                         {QStringLiteral("kind"), fields.kind.isEmpty() ? QStringLiteral("payment") : fields.kind},
                         {QStringLiteral("paidAt"), dateOrNull(fields.paidAt)},
                         {QStringLiteral("plannedAt"), dateOrNull(fields.plannedAt)},
                         {QStringLiteral("note"), fields.note.isNull() ? QVariant() : QVariant(fields.note)},
                         {QStringLiteral("createdAt"), isoNow()}});
    return id;
}

Rows listOrderPayments(Database &d, qint64 orderId)
{
    return d.query(kPayments, {}, QStringLiteral("taskId = ?"), {orderId},
                   QStringLiteral("COALESCE(paidAt, plannedAt, createdAt) DESC"));
}

PaymentsByOrder groupPaymentsByOrder(const Rows &payments)
{
    PaymentsByOrder map;
    for (const Row &row : payments)
        map[row.value(QStringLiteral("taskId")).toLongLong()].append(row);
    return map;
}

// In id order, so the rows of one order come the same way through either reader.
PaymentsByOrder paymentsByOrder(Database &d)
{
    // The query cache hands the same rows to every reader until a write: the
    // grouping made of them last time is theirs too. Kept with the rows it
    // was made of, so their buffer cannot come back as another read's.
    struct Grouped
    {
        Rows rows;
        PaymentsByOrder byOrder;
    };
    thread_local Grouped last;
    Rows rows = listPaymentColumns(d, {});
    if (rows.isEmpty()) {
        last = {};
        return {};
    }
    if (rows.constData() == last.rows.constData() && rows.size() == last.rows.size())
        return last.byOrder;
    last.byOrder = groupPaymentsByOrder(rows);
    last.rows = std::move(rows);
    return last.byOrder;
}

Rows listPaymentColumns(Database &d, const QStringList &columns) { return d.query(kPayments, columns, {}, {}, QStringLiteral("id")); }

PaymentsByOrder paymentsOfOrders(Database &d, const QList<qint64> &orderIds)
{
    if (orderIds.isEmpty())
        return {};
    return groupPaymentsByOrder(d.query(kPayments, {}, QStringLiteral("taskId IN (") + placeholders(orderIds.size()) + u')',
                                        idValues(orderIds), QStringLiteral("id")));
}

int updatePayment(Database &d, qint64 id, const Row &values)
{
    if (values.isEmpty())
        return 0;
    requireFinanceRight();
    requireColumns(d, kPayments, values);
    return d.update(kPayments, values, QStringLiteral("id = ?"), {id});
}

void deletePayment(Database &d, qint64 id)
{
    requireFinanceRight();
    d.remove(kPayments, QStringLiteral("id = ?"), {id});
}

void markPaymentPaid(Database &d, qint64 id, const QDateTime &paidAt)
{
    // An invalid time would clear paidAt: the opposite of what was asked.
    if (!paidAt.isValid())
        throw AppError(QStringLiteral("invalid_date"));
    requireFinanceRight();
    d.update(kPayments, {{QStringLiteral("paidAt"), toIsoLocal(paidAt)}}, QStringLiteral("id = ?"), {id});
}

QCoro::Task<qint64> insertPayment(qint64 orderId, double amount, PaymentFields fields)
{
    (void)paymentAmountText(amount); // refuse NaN before waiting for the database
    auto d = co_await db();
    co_return insertPayment(*d, orderId, amount, fields);
}

QCoro::Task<Rows> listOrderPayments(qint64 orderId)
{
    auto d = co_await db();
    co_return listOrderPayments(*d, orderId);
}

QCoro::Task<PaymentsByOrder> paymentsByOrder()
{
    auto d = co_await db();
    co_return paymentsByOrder(*d);
}

QCoro::Task<PaymentsByOrder> paymentsOfOrders(QList<qint64> orderIds)
{
    auto d = co_await db();
    co_return paymentsOfOrders(*d, orderIds);
}

QCoro::Task<int> updatePayment(qint64 id, Row values)
{
    if (values.isEmpty())
        co_return 0;
    auto d = co_await db();
    co_return updatePayment(*d, id, values);
}

QCoro::Task<void> deletePayment(qint64 id)
{
    auto d = co_await db();
    deletePayment(*d, id);
}

QCoro::Task<void> markPaymentPaid(qint64 id, QDateTime paidAt)
{
    if (!paidAt.isValid())
        throw AppError(QStringLiteral("invalid_date"));
    auto d = co_await db();
    markPaymentPaid(*d, id, paidAt);
}

} // namespace tarvolen
