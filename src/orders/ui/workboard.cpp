#include "workboard.h"

#include "data/datachange.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/ui/orderfigures.h"
#include "platform/clock.h"
#include "ui/format/moneyformat.h"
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

WorkBoardState::BoardOrder WorkBoardState::boardOrder(const Row &row, const Rows &payments) const
{
    BoardOrder o;
    o.row = row;
    o.payments = payments;
    const QVariant st = row.value(QStringLiteral("status"));
    o.cancelled = isCancelledStatus(st);
    if (o.cancelled)
        return o;
    o.completed = isCompletedStatus(st);
    o.figures = boardFigures(row, payments);
    o.column = int(boardStatuses().indexOf(canonicalStatus(st)));
    if (o.column >= 0)
        o.view = boardCardView(row, o.figures);
    return o;
}

void WorkBoardState::applyRows(const Rows &orders, const PaymentsByOrder &payments)
{
    const QDate today = Clock::instance().now().date();
    // Due chips and overdue counts move with the day, so a new day builds every card.
    const bool sameDay = today == m_boardDay;
    QHash<qint64, BoardOrder> board;
    board.reserve(orders.size());

    QList<QList<RowListModel::Entry>> perColumn(m_columns.size());
    QList<double> totals(m_columns.size(), 0.0);
    int live = 0, active = 0, overdue = 0;
    double inWork = 0, awaiting = 0;
    for (const Row &fresh : orders) {
        const qint64 id = rowId(fresh);
        const Rows &pays = paymentsOf(payments, fresh);
        BoardOrder o;
        // Only the first row of an id is remembered (ids are unique in the store).
        const bool indexed = id && !board.contains(id);
        const auto old = sameDay && indexed ? m_board.find(id) : m_board.end();
        const bool unchanged = old != m_board.end() && sameRow(old->row, fresh) && sameRows(old->payments, pays);
        if (unchanged) {
            // Keep what was made of it, over the maps just read (the old
            // ones go, so one copy of each row stays alive).
            o = std::move(*old);
            o.row = fresh;
            o.payments = pays;
        } else {
            o = boardOrder(fresh, pays);
        }
        if (indexed)
            board.insert(id, o);
        if (o.cancelled)
            continue;
        ++live;
        const OrderBoardFigures &f = o.figures;
        awaiting += std::max(0.0, f.income - f.received);
        if (!o.completed) {
            ++active;
            inWork += f.income;
            if (f.overdue)
                ++overdue;
        }
        if (o.column >= 0) {
            perColumn[o.column].append({o.row, o.view, unchanged});
            totals[o.column] += f.income;
        }
    }
    m_orders = orders;
    m_board = std::move(board);
    m_boardDay = today;
    for (int i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->cards()->applyEntries(perColumn.at(i));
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

const Row *WorkBoardState::findOrder(qint64 orderId) const
{
    const auto it = m_board.constFind(orderId);
    if (it != m_board.cend())
        return &it->row;
    // Rows the index does not hold (no id, or an id twice) are looked for in order.
    for (const Row &o : m_orders)
        if (rowId(o) == orderId)
            return &o;
    return nullptr;
}

QString WorkBoardState::overdueCaption() const
{
    return m_overdue > 0 ? QStringLiteral("дедлайн уже прошёл") : QStringLiteral("все сроки целы");
}

QCoro::Task<void> WorkBoardState::moveOrderOnBoard(qint64 orderId, QString target)
{
    QPointer<WorkBoardState> self(this);
    const Row *found = findOrder(orderId);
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
    const Row *found = findOrder(qint64(orderId));
    return found ? *found : QVariantMap();
}

void WorkBoardState::copyOrderTitle(const QString &title)
{
    if (auto *cb = QGuiApplication::clipboard())
        cb->setText(title);
    OverlayHost::instance().showToast(QStringLiteral("Название скопировано"));
    Q_EMIT toast(QStringLiteral("Название скопировано"));
}

} // namespace tarvolen
