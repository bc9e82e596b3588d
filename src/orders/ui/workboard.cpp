#include "workboard.h"

#include "data/datachange.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/ui/orderfigures.h"
#include "platform/clock.h"
#include "ui/moneyformat.h"
#include "ui/overlayhost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tarvolen {

namespace {
const QStringList &columnHints()
{
    static const QStringList hints{
        QStringLiteral("Сюда попадают свежие заказы от ассистента"),
        QStringLiteral("Перетащи заказ, когда взял его в работу"),
        QStringLiteral("Заказы, отданные клиенту на приёмку"),
        QStringLiteral("Сданные заказы — здесь считается доход"),
    };
    return hints;
}
} // namespace

BoardColumn::BoardColumn(QString status, QString hint, QObject *parent)
    : QObject(parent)
    , m_status(std::move(status))
    , m_hint(std::move(hint))
    , m_cards(new RowListModel(this))
{
    connect(m_cards, &RowListModel::countChanged, this, &BoardColumn::changed);
}

QColor BoardColumn::colour() const { return boardStatusColour(m_status); }

void BoardColumn::setTotal(const QString &text)
{
    if (text == m_totalText)
        return;
    m_totalText = text;
    Q_EMIT changed();
}

WorkBoardState::WorkBoardState(QObject *parent)
    : QObject(parent)
{
    for (int i = 0; i < boardStatuses().size(); ++i) {
        auto *c = new BoardColumn(boardStatuses().at(i), columnHints().at(i), this);
        c->cards()->setViewFunction([this](const Row &row) { return boardCardView(row, paymentsOf(m_payments, row)); });
        m_columns << c;
        m_columnObjects << c;
    }
    applyRows({}, {});
}

void WorkBoardState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void WorkBoardState::reload()
{
    [](QPointer<WorkBoardState> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->loadWorkBoard();
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("board load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> WorkBoardState::loadWorkBoard()
{
    QPointer<WorkBoardState> self(this);
    Rows orders = co_await measureSpan(QStringLiteral("работа.getTasks"), listOrders());
    PaymentsByOrder payments = co_await measureSpan(QStringLiteral("работа.getPaymentsGrouped"), paymentsByOrder());
    if (!self)
        co_return;
    self->applyRows(orders, payments);
}

void WorkBoardState::applyRows(const Rows &orders, const PaymentsByOrder &payments)
{
    m_orders = orders;
    m_payments = payments;
    const QDate today = Clock::instance().now().date();

    QList<Rows> perColumn(m_columns.size());
    QList<double> totals(m_columns.size(), 0.0);
    int live = 0, active = 0, overdue = 0;
    double inWork = 0, awaiting = 0;
    for (const Row &o : m_orders) {
        const QVariant st = o.value(QStringLiteral("status"));
        if (isCancelledStatus(st))
            continue;
        ++live;
        const double income = computeOrderIncome(o);
        const Rows &pays = paymentsOf(m_payments, o);
        const double received = computeReceivedIncome(isCompletedStatus(st), pays, getClientBudget(o), income);
        awaiting += std::max(0.0, income - received);
        if (!isCompletedStatus(st)) {
            ++active;
            inWork += income;
            if (auto d = orderDeadline(o); d && d->date() < today)
                ++overdue;
        }
        const int col = boardStatuses().indexOf(canonicalStatus(st));
        if (col >= 0) {
            perColumn[col].append(o);
            totals[col] += income;
        }
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->cards()->apply(perColumn.at(i));
        m_columns[i]->setTotal(totals.at(i) > 0 ? formatMoney(totals.at(i)) : QString());
    }
    const int cancelled = int(m_orders.size()) - live;
    m_activeCount = active;
    m_boardCaption = cancelled < 1 ? QString(QString::number(live) + QStringLiteral(" всего на доске"))
                                   : QString(QString::number(live) + QStringLiteral(" на доске · ") + QString::number(cancelled)
                                         + QStringLiteral(" отменён"));
    m_moneyInWork = formatMoney(inWork);
    m_awaiting = formatMoney(awaiting);
    m_overdue = overdue;
    Q_EMIT summaryChanged();
    if (m_loading && m_started) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    Q_EMIT applied();
}

QString WorkBoardState::overdueCaption() const
{
    return m_overdue > 0 ? QStringLiteral("дедлайн уже прошёл") : QStringLiteral("все сроки целы");
}

QCoro::Task<void> WorkBoardState::moveOrderOnBoard(qint64 orderId, QString target)
{
    QPointer<WorkBoardState> self(this);
    const Row *found = nullptr;
    for (const Row &o : m_orders) {
        if (rowId(o) == orderId) {
            found = &o;
            break;
        }
    }
    if (!found || canonicalStatus(found->value(QStringLiteral("status"))) == target)
        co_return;
    co_await setOrderStatus(orderId, target);
    if (!self)
        co_return;
    co_await self->loadWorkBoard();
    notifyDataChanged();
}

void WorkBoardState::moveOrder(double orderId, const QString &target)
{
    [](QPointer<WorkBoardState> self, qint64 id, QString s) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->moveOrderOnBoard(id, s);
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("move failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, qint64(orderId), target);
}

QStringList WorkBoardState::moveTargets(double orderId) const
{
    const QVariantMap row = orderRow(orderId);
    const QString own = canonicalStatus(row.value(QStringLiteral("status")));
    QStringList out;
    for (const QString &s : boardStatuses())
        if (s != own)
            out << s;
    return out;
}

QVariantMap WorkBoardState::orderRow(double orderId) const
{
    for (const Row &o : m_orders)
        if (rowId(o) == qint64(orderId))
            return o;
    return {};
}

void WorkBoardState::copyOrderTitle(const QString &title)
{
    if (auto *cb = QGuiApplication::clipboard())
        cb->setText(title);
    OverlayHost::instance().showToast(QStringLiteral("Название скопировано"));
    Q_EMIT toast(QStringLiteral("Название скопировано"));
}

} // namespace tarvolen
