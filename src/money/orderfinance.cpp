#include "orderfinance.h"

#include "expenses.h"

#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

QDateTime financeNow(const QDateTime &now) { return now.isValid() ? now : Clock::instance().now(); }

QDateTime startOfTomorrow(const QDateTime &now) { return localInstant(financeNow(now).date().addDays(1)); }

} // namespace

double amountValue(const QVariant &value)
{
    double x = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        x = value.toDouble();
        break;
    default:
        x = parseAmount(value);
    }
    return std::isfinite(x) ? x : 0.0;
}

double paymentAmount(const Row &payment) { return amountValue(payment.value(QStringLiteral("amount"))); }

QDateTime rowDate(const Row &row, const QString &column) { return dateValue(row.value(column)); }

QDateTime dateValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return asInstant(v.toDateTime());
    return parseIsoInstant(v.toString());
}

Rows withPaymentDatesRead(const Rows &payments)
{
    static const QString columns[] = {QStringLiteral("paidAt"), QStringLiteral("plannedAt"), QStringLiteral("createdAt")};
    Rows out = payments;
    for (Row &p : out) {
        for (const QString &c : columns) {
            auto it = p.find(c);
            if (it == p.end() || it->isNull() || it->typeId() == QMetaType::QDateTime)
                continue;
            const QDateTime t = parseIsoInstant(it->toString());
            // An unreadable date stays a missing one, as rowDate reads it.
            *it = t.isValid() ? QVariant(t) : QVariant();
        }
    }
    return out;
}

bool isPaidPayment(const Row &payment) { return rowDate(payment, QStringLiteral("paidAt")).isValid(); }

PaymentFacts paymentFacts(const Row &payment)
{
    PaymentFacts f;
    f.paidAt = rowDate(payment, QStringLiteral("paidAt"));
    f.plannedAt = rowDate(payment, QStringLiteral("plannedAt"));
    f.createdAt = rowDate(payment, QStringLiteral("createdAt"));
    f.amount = paymentAmount(payment);
    return f;
}

QList<PaymentFacts> paymentFacts(const Rows &payments)
{
    QList<PaymentFacts> out;
    out.reserve(payments.size());
    for (const Row &p : payments)
        out.append(paymentFacts(p));
    return out;
}

double getClientBudget(const Row &order) { return amountValue(order.value(QStringLiteral("amount"))); }

double computeOrderIncome(const Row &order)
{
    const double fee = amountValue(order.value(QStringLiteral("fee")));
    return fee > 0 ? fee : getClientBudget(order);
}

double computeOrderTransit(const Row &order)
{
    const double fee = amountValue(order.value(QStringLiteral("fee")));
    const double budget = getClientBudget(order);
    if (fee <= 0)
        return 0;
    return budget > fee ? budget - fee : 0;
}

bool isOrderWithoutFee(const Row &order)
{
    return amountValue(order.value(QStringLiteral("fee"))) <= 0 && getClientBudget(order) > 0;
}

namespace {

QDateTime paidAtOf(const Row &p) { return rowDate(p, QStringLiteral("paidAt")); }
const QDateTime &paidAtOf(const PaymentFacts &p) { return p.paidAt; }
double factAmount(const Row &p) { return paymentAmount(p); }
double factAmount(const PaymentFacts &p) { return p.amount; }

// One rule for rows and for payments already read.
template <class List>
double sumPaid(const List &payments, const PaidWindow &window, const QDateTime &now)
{
    const QDateTime tomorrow = startOfTomorrow(now);
    const std::optional<QDateTime> from = window.from ? std::optional(asInstant(*window.from)) : std::nullopt;
    const std::optional<QDateTime> until = window.until ? std::optional(asInstant(*window.until)) : std::nullopt;
    double sum = 0;
    for (const auto &p : payments) {
        const QDateTime paidAt = paidAtOf(p);
        if (!paidAt.isValid() || paidAt >= tomorrow)
            continue;
        if (from && paidAt < *from)
            continue;
        if (until && paidAt >= *until)
            continue;
        sum += factAmount(p);
    }
    return sum;
}

template <class List>
double receivedAmount(bool isDone, const List &payments, double budget, double income, const QDateTime &now)
{
    if (!payments.isEmpty())
        return sumPaid(payments, {}, now);
    return isDone ? std::max(budget, income) : 0.0;
}

template <class List>
double receivedIncome(bool isDone, const List &payments, double budget, double income, const QDateTime &now)
{
    const double received = receivedAmount(isDone, payments, budget, income, now);
    if (received <= 0)
        return 0;
    const double share = income > 0 && budget > income ? (income / budget) * received : received;
    return income > 0 && share > income ? income : share;
}

} // namespace

double sumPaidPayments(const Rows &payments, const PaidWindow &window, const QDateTime &now)
{
    return sumPaid(payments, window, now);
}

double sumPaidPayments(const QList<PaymentFacts> &payments, const PaidWindow &window, const QDateTime &now)
{
    return sumPaid(payments, window, now);
}

double computeReceivedAmount(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now)
{
    return receivedAmount(isDone, payments, budget, income, now);
}

double computeReceivedIncome(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now)
{
    return receivedIncome(isDone, payments, budget, income, now);
}

double computeReceivedIncome(bool isDone, const QList<PaymentFacts> &payments, double budget, double income,
                             const QDateTime &now)
{
    return receivedIncome(isDone, payments, budget, income, now);
}

double computeRemainingIncome(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now)
{
    const double rest = income - computeReceivedIncome(isDone, payments, budget, income, now);
    return rest > 0 ? rest : 0.0;
}

double computeClientRemainder(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now)
{
    if (income <= 0 && budget <= 0)
        return 0;
    // The client pays the budget; when the fee is above it (or there is no
    // budget) the client pays the income.
    const double gross = std::max(budget, income);
    const double rest = roundKopecks(gross - computeReceivedAmount(isDone, payments, budget, income, now));
    return rest > 0 ? rest : 0.0;
}

FeeShare splitFeeShare(double amount, double income, double budget)
{
    if (!(amount > 0) || !std::isfinite(amount))
        return {};
    if (income <= 0 || budget <= income)
        return {amount, 0};
    const double share = amount * income / budget;
    return {share, amount - share};
}

double roundKopecks(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    return std::round(amount * 100.0) / 100.0;
}

QString formatAmountPlain(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    const double whole = std::round(x);
    if (x == whole)
        return whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
    return QString::number(x, 'f', 2);
}

QString keepDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

double chargedOwnExpenses(double income, double budget, double clientPaidExpenses, double ownExpenses)
{
    const double base = income > 0 ? income : budget;
    const double room = std::max(0.0, std::max(0.0, budget - base) - clientPaidExpenses);
    return ownExpenses - std::min(room, ownExpenses);
}

double orderProfit(double income, double budget, double clientPaidExpenses, double ownExpenses)
{
    const double base = income > 0 ? income : budget;
    return base - chargedOwnExpenses(income, budget, clientPaidExpenses, ownExpenses);
}

OrderMoneySplit splitOrderMoney(const Row &order, const Rows &expenses)
{
    const auto kop = [](double v) { return std::round(v * 100) / 100; };
    OrderMoneySplit f;
    f.budget = kop(amountValue(order.value(QStringLiteral("amount"))));
    f.fee = kop(amountValue(order.value(QStringLiteral("fee"))));
    for (const Row &e : expenses)
        (isClientPayer(e.value(QStringLiteral("payer"))) ? f.clientPaid : f.own) += amountValue(e.value(QStringLiteral("amount")));
    f.own = kop(f.own);
    f.clientPaid = kop(f.clientPaid);
    f.income = f.fee > 0 ? f.fee : f.budget;
    f.expenseBudget = kop(std::max(0.0, f.budget - f.income));
    f.freeBeforeOwn = kop(std::max(0.0, f.expenseBudget - f.clientPaid));
    f.covered = std::min(f.own, f.freeBeforeOwn);
    f.overspend = kop(f.own - f.covered);
    f.net = kop(f.income - f.overspend);
    f.freeLeft = kop(f.freeBeforeOwn - f.covered);
    f.hasFee = f.fee > 0;
    f.transit = f.hasFee && f.budget > f.fee;
    return f;
}

} // namespace tarvolen
