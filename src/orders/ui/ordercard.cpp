#include "ordercard.h"

#include "team/teamservice.h"

#include "clients/search.h"

#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"
#include "ui/palette.h"

#include <QPointer>

namespace tarvolen {

namespace {

const QString kFinanceOnly = QStringLiteral("Финансы правит только владелец базы");

QString genitiveMonth(int m)
{
    static const QStringList names{QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
                                   QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
                                   QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
                                   QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    return names.value(m - 1);
}

} // namespace

QString dayMonthText(const QDate &d)
{
    QString s = QString::number(d.day()) + QLatin1Char(' ') + genitiveMonth(d.month());
    if (d.year() != Clock::instance().now().date().year())
        s += QLatin1Char(' ') + QString::number(d.year());
    return s;
}

QString longDateText(const QDate &d)
{
    return QString::number(d.day()) + QLatin1Char(' ') + genitiveMonth(d.month()) + QLatin1Char(' ')
         + QString::number(d.year());
}

bool isDoneStatusText(const QVariant &status)
{
    const QString s = status.toString().toLower();
    return s.contains(u"заверш") || s.contains(u"выполн") || s.contains(u"готов");
}
bool isCancelledText(const QVariant &status) { return status.toString().toLower().contains(u"отмен"); }

// ---------------------------------------------------------------- state

OrderCardState::OrderCardState(QObject *parent)
    : QObject(parent)
    , m_details(new OrderCardDetails(this))
    , m_stages(new OrderCardStages(this))
    , m_dates(new OrderCardDates(this))
    , m_payments(new OrderCardPayments(this))
{
    // The money actions follow the team right, read again on every team change.
    m_canEditFinances = TeamService::instance().canEditFinances();
    connect(&TeamService::instance(), &TeamService::changed, this, [this] {
        const bool can = TeamService::instance().canEditFinances();
        if (can == m_canEditFinances)
            return;
        m_canEditFinances = can;
        m_payments->refreshViews();
        Q_EMIT orderChanged();
    });
}

void OrderCardState::launch(QCoro::Task<void> &&task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            logError(QStringLiteral("order"), QStringLiteral("order card: ") + QString::fromUtf8(e.what()));
        }
    }(std::move(task));
}

void OrderCardState::setInitialOrder(const QVariantMap &row)
{
    // The copy is made once; the caller's map is never read again.
    if (m_initialised)
        return;
    m_initialised = true;
    m_order = row;
    m_dates->init(m_order);
    m_stages->init(m_order);
    Q_EMIT orderChanged();
    Q_EMIT stagesChanged();
    Q_EMIT linksChanged();

    // Expenses belong to the money block, which is not on the card yet.
    m_loading = false;
    Q_EMIT loadingChanged();
    launch(loadOrderCardPayments());
    launch(loadOrderCardClientTax());
}

std::optional<qint64> OrderCardState::orderId() const
{
    const QVariant v = m_order.value(QStringLiteral("id"));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString OrderCardState::pageTitle() const
{
    const QVariant t = m_order.value(QStringLiteral("title"));
    return !t.isValid() || t.isNull() ? QStringLiteral("Задача") : t.toString();
}

QString OrderCardState::headerTitle() const { return orderTitleOrPlaceholder(m_order); }

QString OrderCardState::recordCodeText() const { return orderId() ? recordCode(QStringLiteral("ORD"), m_order) : QString(); }

bool OrderCardState::amountSet() const { return parseAmount(m_order.value(QStringLiteral("amount"))) > 0; }

QString OrderCardState::amountText() const
{
    const double a = parseAmount(m_order.value(QStringLiteral("amount")));
    return a > 0 ? formatMoney(a) : QStringLiteral("Указать сумму");
}

QVariantMap OrderCardState::feeLine() const
{
    const double amount = parseAmount(m_order.value(QStringLiteral("amount")));
    const double fee = parseAmount(m_order.value(QStringLiteral("fee")));
    if (amount <= 0 && fee <= 0)
        return {{QStringLiteral("kind"), QStringLiteral("none")}};
    if (fee > 0)
        return {{QStringLiteral("kind"), QStringLiteral("fee")},
                {QStringLiteral("label"), QStringLiteral("Наш гонорар  ")},
                {QStringLiteral("feeText"), formatMoney(fee)},
                {QStringLiteral("transitLabel"), amount > fee ? QStringLiteral("   ·   транзит ") : QString()},
                {QStringLiteral("transitText"), amount > fee ? formatMoney(amount - fee) : QString()}};
    return {{QStringLiteral("kind"), QStringLiteral("notice")},
            {QStringLiteral("text"), QStringLiteral("Гонорар не выделен — доходом считается вся сумма. Указать")}};
}

QString OrderCardState::statusText() const
{
    const QString s = m_order.value(QStringLiteral("status")).toString();
    return s.isEmpty() ? status::kNew : s;
}

QColor OrderCardState::statusColour() const { return statusColor(statusText()); }

bool OrderCardState::hasClient() const
{
    const QVariant v = m_order.value(QStringLiteral("clientId"));
    return v.isValid() && !v.isNull();
}

bool OrderCardState::orderHasClient() const
{
    bool ok = false;
    const qint64 id = m_order.value(QStringLiteral("clientId")).toString().toLongLong(&ok);
    return ok && id > 0;
}

QString OrderCardState::openClientText() const
{
    const QString name = m_order.value(QStringLiteral("clientName")).toString();
    return name.isEmpty() ? QStringLiteral("Открыть клиента") : QStringLiteral("Открыть клиента: ") + name;
}

void OrderCardState::say(const QString &text)
{
    Q_EMIT snack(text);
    OverlayHost::instance().showFloatingToast(text, false);
}

void OrderCardState::financeOnly() { say(kFinanceOnly); }

bool OrderCardState::mayEdit(const QString &column)
{
    if (!OrderCardDetails::requiresFinanceRight(column) || m_canEditFinances)
        return true;
    financeOnly();
    return false;
}

void OrderCardState::setColumn(const QString &column, const QVariant &value)
{
    m_order.insert(column, value);
    Q_EMIT orderChanged();
}

QCoro::Task<void> OrderCardState::refreshOrderRow()
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    const std::optional<Row> row = co_await getOrder(*id);
    if (!self || !row)
        co_return;
    self->m_order = *row;
    Q_EMIT self->orderChanged();
}

QCoro::Task<void> OrderCardState::saveOrderField(QString column, QVariant value)
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    Row values;
    values.insert(column, value);
    co_await updateNote(*id, values);
    if (self)
        self->setColumn(column, value);
    notifyDataChanged(ChangedRows{{*id}});
}

// ---------------------------------------------------------------- QML entries

void OrderCardState::editField(const QString &column, const QString &text) { launch([](QPointer<OrderCardState> s, QString c, QString t) -> QCoro::Task<void> { if (s) co_await s->editOrderTextField(c, t); }(this, column, text)); }
void OrderCardState::setStatus(const QString &st) { launch([](QPointer<OrderCardState> s, QString v) -> QCoro::Task<void> { if (s) co_await s->changeOrderStatus(v); }(this, st)); }
void OrderCardState::pickOption(const QString &column, const QString &choice) { launch([](QPointer<OrderCardState> s, QString c, QString v) -> QCoro::Task<void> { if (s) co_await s->pickOrderOption(c, v); }(this, column, choice)); }
void OrderCardState::setClient(double clientId, const QString &name) { launch([](QPointer<OrderCardState> s, qint64 c, QString n) -> QCoro::Task<void> { if (s) co_await s->linkClient(c, n); }(this, qint64(clientId), name)); }
QVariantMap OrderCardState::pickerRange(const QString &picker) const
{
    const DayRange r = orderPickerRange(picker, Clock::instance().now().date());
    return {{QStringLiteral("first"), QDateTime(r.first, QTime(0, 0))}, {QStringLiteral("last"), QDateTime(r.last, QTime(0, 0))}};
}

void OrderCardState::refreshRow() { launch(refreshOrderRow()); }
void OrderCardState::trash() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->trashOrder(); }(this)); }
void OrderCardState::stageAdd(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->addStage(t); }(this, text)); }
void OrderCardState::stageToggle(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->toggleStageDone(i); }(this, index)); }
void OrderCardState::stageRemove(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->removeStage(i); }(this, index)); }
void OrderCardState::stageAssign(int index, double memberId, const QString &name) { launch([](QPointer<OrderCardState> s, int i, qint64 m, QString n) -> QCoro::Task<void> { if (s) co_await s->assignStageMember(i, m, n); }(this, index, qint64(memberId), name)); }
void OrderCardState::stageReschedule(int index, const QDate &day) { launch([](QPointer<OrderCardState> s, int i, QDate d) -> QCoro::Task<void> { if (s) co_await s->rescheduleStage(i, d); }(this, index, day)); }
void OrderCardState::startDay(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->pickStartDate(d); }(this, day)); }
void OrderCardState::startTime(int hour, int minute) { launch([](QPointer<OrderCardState> s, int h, int m) -> QCoro::Task<void> { if (s) co_await s->pickStartTime(h, m); }(this, hour, minute)); }
void OrderCardState::startClear() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->clearStartDate(); }(this)); }
void OrderCardState::deadlineSet(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->saveOrderDeadline(toIsoLocal(QDateTime(d, QTime(0, 0)))); }(this, day)); }
void OrderCardState::deadlineClear() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->saveOrderDeadline(QString(QLatin1String(""))); }(this)); }
void OrderCardState::locationSave(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->saveOrderLocation(t); }(this, text)); }
void OrderCardState::linkAdd(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->addOrderLink(t); }(this, text)); }
void OrderCardState::linkRemove(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->removeOrderLink(i); }(this, index)); }
void OrderCardState::paymentDelete(double id) { launch([](QPointer<OrderCardState> s, qint64 i) -> QCoro::Task<void> { if (s) co_await s->deleteOrderPayment(i); }(this, qint64(id))); }
void OrderCardState::paymentReceived(double id) { launch([](QPointer<OrderCardState> s, qint64 i) -> QCoro::Task<void> { if (s) co_await s->markPaymentReceived(i); }(this, qint64(id))); }
void OrderCardState::remainderRequest(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->requestRemainder(d); }(this, day)); }

void OrderCardState::paymentSave(double paymentId, const QString &amountText, bool received, const QDateTime &date,
                                 const QString &kind, const QString &note)
{
    launch([](QPointer<OrderCardState> s, qint64 id, QString a, bool r, QDateTime d, QString k, QString n) -> QCoro::Task<void> {
        if (!s)
            co_return;
        const QString error = co_await s->savePayment(id, a, r, d, k, n);
        if (!s)
            co_return;
        if (error.isEmpty())
            Q_EMIT s->paymentSaved();
        else
            Q_EMIT s->paymentError(error);
    }(this, qint64(paymentId), amountText, received, date, kind, note));
}

} // namespace tarvolen
