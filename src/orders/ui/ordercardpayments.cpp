#include "ordercardpayments.h"

#include "ordercard.h"

#include "data/datachange.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QPointer>

namespace tarvolen {

namespace {
// A payment write names its order to the change signal when the payment is
// one of the card's own; any other announces an unknown change.
std::optional<ChangedRows> paymentChange(const std::optional<qint64> &orderId, const Rows &payments, qint64 paymentId)
{
    if (!orderId)
        return std::nullopt;
    for (const Row &p : payments)
        if (rowId(p) == paymentId)
            return ChangedRows{{*orderId}};
    return std::nullopt;
}

void announce(const std::optional<ChangedRows> &rows)
{
    if (rows)
        notifyDataChanged(*rows);
    else
        notifyDataChanged();
}
} // namespace

QString inferPaymentKind(double x, double budget, double income, const Rows &payments)
{
    const double paid = sumPaidPayments(payments);
    const double target = budget > 0 ? budget : income;
    if (x >= target - paid - 0.005 && !payments.isEmpty())
        return QStringLiteral("final");
    if (paid > 0)
        return QStringLiteral("payment");
    if (x < target - 0.005)
        return QStringLiteral("prepay");
    return QStringLiteral("payment");
}

QString paymentKindLabel(const QVariant &kind)
{
    const QString k = kind.toString();
    if (k == u"prepay")
        return QStringLiteral("Предоплата");
    if (k == u"milestone")
        return QStringLiteral("Этап");
    if (k == u"final")
        return QStringLiteral("Остаток");
    return QStringLiteral("Платёж");
}

bool isUnreadableAmount(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c.isDigit())
            return false;
    return true;
}

OrderCardPayments::OrderCardPayments(OrderCardState *card)
    : OrderCardSection(card)
    , m_rows(new RowListModel(this))
{
    m_rows->setViewFunction([this](const Row &p) {
        const double amount = paymentAmount(p);
        const QDateTime paid = rowDate(p, QStringLiteral("paidAt"));
        const QDateTime planned = rowDate(p, QStringLiteral("plannedAt"));
        const QString note = p.value(QStringLiteral("note")).toString();
        const QDate today = Clock::instance().now().date();
        const bool received = paid.isValid();
        const qint64 overdueDays = !received && planned.isValid() ? planned.date().daysTo(today) : 0;
        QString status;
        if (received)
            status = QStringLiteral("получен ") + dayMonthText(paid.date())
                   + (note.isEmpty() ? QString() : QString(QStringLiteral(" · ") + note));
        else if (planned.isValid() && overdueDays < 1)
            status = QStringLiteral("ждём к ") + dayMonthText(planned.date())
                   + (note.isEmpty() ? QString() : QString(QStringLiteral(" · ") + note));
        else if (planned.isValid())
            status = QStringLiteral("обещан к ") + dayMonthText(planned.date()) + QStringLiteral(" · просрочен ")
                   + QString::number(overdueDays) + QStringLiteral(" дн");
        else
            status = note;
        return QVariantMap{{QStringLiteral("kindLabel"), paymentKindLabel(p.value(QStringLiteral("kind")))},
                           {QStringLiteral("statusText"), status},
                           {QStringLiteral("received"), received},
                           {QStringLiteral("overdue"), overdueDays >= 1},
                           {QStringLiteral("amountText"), formatMoney(amount)},
                           {QStringLiteral("showReceivedPill"), !received && canEditFinances()}};
    });
}

void OrderCardPayments::refreshViews()
{
    Rows rows;
    for (int i = 0; i < m_rows->count(); ++i)
        rows << m_rows->rowAt(i);
    m_rows->apply(rows);
}

QCoro::Task<void> OrderCardPayments::load()
{
    QPointer<OrderCardPayments> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    Rows rows = co_await listOrderPayments(*id);
    if (!self)
        co_return;
    self->m_payments = rows;
    self->m_rows->apply(rows);
    Q_EMIT self->card()->paymentsChanged();
}

double OrderCardPayments::clientRemainder() const
{
    return computeClientRemainder(isDoneStatusText(order().value(QStringLiteral("status"))), m_payments,
                                  getClientBudget(order()), computeOrderIncome(order()));
}

QVariantMap OrderCardPayments::section() const
{
    QVariantMap s;
    const QVariant st = order().value(QStringLiteral("status"));
    const bool done = isDoneStatusText(st);
    const bool cancelled = isCancelledText(st);
    const double I = computeOrderIncome(order());
    const double B = getClientBudget(order());
    const double P = sumPaidPayments(m_payments);
    const double R = computeReceivedIncome(done, m_payments, B, I);
    const double L = computeRemainingIncome(done, m_payments, B, I);
    const bool noRows = m_payments.isEmpty();
    s.insert(QStringLiteral("visible"), !(cancelled && noRows));
    s.insert(QStringLiteral("canEdit"), canEditFinances());
    s.insert(QStringLiteral("hasIncome"), I > 0);
    s.insert(QStringLiteral("transit"), I > 0 && B > I);
    s.insert(QStringLiteral("paidText"), formatMoney(P));
    s.insert(QStringLiteral("budgetText"), QString(QStringLiteral("  из ") + formatMoney(B)));
    s.insert(QStringLiteral("receivedLabel"), B > I ? QStringLiteral("Из них ваш гонорар") : QStringLiteral("Получено"));
    s.insert(QStringLiteral("receivedText"), formatMoney(R));
    s.insert(QStringLiteral("incomeText"), QString(QStringLiteral("  из ") + formatMoney(I)));
    s.insert(QStringLiteral("progress"), I > 0 ? std::clamp(R / I, 0.0, 1.0) : 0.0);
    double F = 0;
    if (I > 0 && P > 0)
        F = B > I ? P * I / B : P;
    const double O = F - I;
    s.insert(QStringLiteral("leftLabel"), L > 0 ? (B > I ? QStringLiteral("Осталось получить гонораром") : QStringLiteral("Осталось получить"))
                                                : QStringLiteral("Оплачен целиком"));
    s.insert(QStringLiteral("leftFigure"), L > 0 ? formatMoney(L) : (O > 0.005 ? formatMoneySigned(O) : QStringLiteral("✓")));
    s.insert(QStringLiteral("leftDone"), L <= 0);
    s.insert(QStringLiteral("overpaid"), I > 0 && O > 0.005);
    QString note;
    if (done && noRows && I > 0)
        note = QStringLiteral("Заказ завершён и платежи не велись — считается оплаченным целиком. Отметьте платёж, чтобы вести точно.");
    else if (noRows)
        note = I <= 0 ? QStringLiteral("Платежей нет. Отметьте полученные деньги или поставьте дату, к которой ждёте оплату.")
                      : QStringLiteral("Платежи не отмечены — весь гонорар числится в ожидании");
    s.insert(QStringLiteral("note"), note);
    s.insert(QStringLiteral("showPills"), noRows && canEditFinances() && !cancelled);
    s.insert(QStringLiteral("showWaitPill"), noRows && canEditFinances() && !cancelled && I > 0);
    s.insert(QStringLiteral("hasRows"), !noRows);
    // The day "Ждём к дате" opens on.
    s.insert(QStringLiteral("remainderDay"), QDateTime(Clock::instance().now().date().addDays(7), QTime(0, 0)));
    return s;
}

QVariantMap OrderCardPayments::editorDefaults(const QVariantMap &payment) const
{
    const double remainder = clientRemainder();
    QVariantMap d;
    d.insert(QStringLiteral("hint"), remainder > 0 ? QString(QStringLiteral("остаток ") + formatMoney(remainder)) : QString());
    // "Ждём к дате" starts a week ahead when the payment has no expected day.
    d.insert(QStringLiteral("weekAhead"), Clock::instance().now().addDays(7));
    if (payment.isEmpty()) {
        d.insert(QStringLiteral("title"), QStringLiteral("Платёж по заказу"));
        d.insert(QStringLiteral("amountText"), remainder > 0 ? formatAmountPlain(remainder) : QString());
        d.insert(QStringLiteral("note"), QString());
        d.insert(QStringLiteral("received"), true);
        d.insert(QStringLiteral("date"), Clock::instance().now());
        d.insert(QStringLiteral("kind"), QString());
        d.insert(QStringLiteral("paymentId"), 0.0);
        return d;
    }
    const QDateTime paid = rowDate(payment, QStringLiteral("paidAt"));
    const QDateTime planned = rowDate(payment, QStringLiteral("plannedAt"));
    d.insert(QStringLiteral("title"), QStringLiteral("Правка платежа"));
    d.insert(QStringLiteral("amountText"), formatAmountPlain(paymentAmount(payment)));
    d.insert(QStringLiteral("note"), payment.value(QStringLiteral("note")).toString());
    d.insert(QStringLiteral("received"), paid.isValid());
    d.insert(QStringLiteral("date"), paid.isValid() ? paid : planned.isValid() ? planned : Clock::instance().now());
    const QString kind = payment.value(QStringLiteral("kind")).toString();
    d.insert(QStringLiteral("kind"), kind.isEmpty() ? QStringLiteral("payment") : kind);
    d.insert(QStringLiteral("paymentId"), double(rowId(payment)));
    d.insert(QStringLiteral("plannedAt"), planned);
    d.insert(QStringLiteral("paidAt"), paid);
    return d;
}

QCoro::Task<QString> OrderCardPayments::save(qint64 paymentId, QString amountText, bool received, QDateTime date,
                                                 QString kind, QString note)
{
    QPointer<OrderCardPayments> self(this);
    if (!canEditFinances()) {
        financeOnly();
        co_return QString();
    }
    const auto id = orderId();
    if (!id)
        co_return QString();
    const double x = parseAmount(amountText);
    if (!(x > 0))
        co_return QStringLiteral("Укажите сумму платежа");
    // Money received later than today is a promise: every sum would skip it until then.
    if (received && date.isValid() && date.date() > Clock::instance().now().date())
        co_return QStringLiteral("Полученный платёж не может быть датирован позже сегодняшнего дня — отметьте его как «Ждём к дате»");
    const QString n = note.trimmed();
    const QVariant noteValue = n.isEmpty() ? QVariant() : QVariant(n);
    const QString k = kind.isEmpty()
                          ? inferPaymentKind(x, getClientBudget(order()), computeOrderIncome(order()), m_payments)
                          : kind;
    std::optional<ChangedRows> touched = ChangedRows{{*id}};
    if (paymentId) {
        Row old;
        for (const Row &p : m_payments)
            if (rowId(p) == paymentId)
                old = p;
        const QDateTime oldPlanned = rowDate(old, QStringLiteral("plannedAt"));
        Row values;
        values.insert(QStringLiteral("amount"), paymentAmountText(x));
        values.insert(QStringLiteral("kind"), k);
        values.insert(QStringLiteral("paidAt"), received ? QVariant(toIsoLocal(date)) : QVariant());
        values.insert(QStringLiteral("plannedAt"), received ? (oldPlanned.isValid() ? QVariant(toIsoLocal(oldPlanned)) : QVariant())
                                                            : QVariant(toIsoLocal(date)));
        values.insert(QStringLiteral("note"), noteValue);
        touched = paymentChange(id, m_payments, paymentId);
        co_await updatePayment(paymentId, values);
    } else {
        PaymentFields f;
        f.kind = k;
        if (received)
            f.paidAt = date;
        else
            f.plannedAt = date;
        f.note = n.isEmpty() ? QString() : n;
        co_await insertPayment(*id, x, f);
    }
    if (self)
        co_await self->load();
    announce(touched);
    co_return QString();
}

QCoro::Task<void> OrderCardPayments::remove(qint64 paymentId)
{
    QPointer<OrderCardPayments> self(this);
    if (!canEditFinances()) {
        financeOnly();
        co_return;
    }
    const std::optional<ChangedRows> touched = paymentChange(orderId(), m_payments, paymentId);
    co_await deletePayment(paymentId);
    if (self)
        co_await self->load();
    announce(touched);
}

QCoro::Task<void> OrderCardPayments::markReceived(qint64 paymentId)
{
    QPointer<OrderCardPayments> self(this);
    if (!canEditFinances()) {
        financeOnly();
        co_return;
    }
    double amount = 0;
    for (const Row &p : m_payments)
        if (rowId(p) == paymentId)
            amount = paymentAmount(p);
    const std::optional<ChangedRows> touched = paymentChange(orderId(), m_payments, paymentId);
    co_await markPaymentPaid(paymentId, Clock::instance().now());
    if (self)
        co_await self->load();
    announce(touched);
    if (self)
        self->say(QStringLiteral("Получено ") + formatMoney(amount));
}

QCoro::Task<bool> OrderCardPayments::requestRemainder(QDate day)
{
    QPointer<OrderCardPayments> self(this);
    if (!canEditFinances()) {
        financeOnly();
        co_return false;
    }
    const auto id = orderId();
    if (!id)
        co_return false;
    // The promise is what the client transfers, so it is client money, not
    // the remaining fee; after it is paid the order owes nothing.
    const double x = clientRemainder();
    if (x <= 0) {
        say(QStringLiteral("Сначала укажите сумму заказа или добавьте платёж вручную"));
        co_return false;
    }
    if (!day.isValid())
        co_return false;
    PaymentFields f;
    f.kind = inferPaymentKind(x, getClientBudget(order()), computeOrderIncome(order()), m_payments);
    f.plannedAt = QDateTime(day, QTime(0, 0));
    co_await insertPayment(*id, x, f);
    if (self)
        co_await self->load();
    notifyDataChanged(ChangedRows{{*id}});
    if (self)
        self->say(QStringLiteral("Ждём ") + formatMoney(x) + QStringLiteral(" к ") + dayMonthText(day));
    co_return true;
}

} // namespace tarvolen
