#include "workboard.h"

#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstore.h"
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
#include <QThread>
#include <QTimer>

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
        // A column of thousands shows a few: a card's texts are made as it scrolls in.
        c->cards()->setLazyViews(true);
        c->cards()->setViewFunction([this](const Row &row) { return cardView(row); });
        m_columns << c;
        m_columnObjects << c;
    }
    applyRows({}, {});
    // Nothing read yet: the first change reads everything.
    m_boardDay = QDate();
}

void WorkBoardState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&DataVersion::instance(), &DataVersion::changedRows, this, [this](int, bool known, const ChangedRows &rows) {
        // A move announces the order it has just read back and shown.
        if (known && m_announcedMove && rows.orders == QSet<qint64>{*m_announcedMove})
            return;
        if (known)
            m_pendingOrders.unite(rows.orders);
        else
            m_pendingAll = true;
        followChanges();
    });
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

void WorkBoardState::followChanges()
{
    [](QPointer<WorkBoardState> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->loadChanges();
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("board load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

WorkBoardState::KeptBoard &WorkBoardState::keptBoard()
{
    static KeptBoard kept;
    return kept;
}

WorkBoardState::BoardKey WorkBoardState::currentBoardKey()
{
    return currentTablesStateKey({QStringLiteral("notes"), QStringLiteral("payments")});
}

void WorkBoardState::keep(std::optional<BoardKey> key) const
{
    KeptBoard &kept = keptBoard();
    // Rows without an id of their own keep their read order only in a read.
    kept.key = m_unindexed.isEmpty() ? key : std::nullopt;
    // What this replaces may be the last hold on thousands of orders: they
    // are freed a moment later, not in the frame that shows the board.
    std::shared_ptr<const Board> oldBoard = std::exchange(kept.board, m_board);
    QList<RowListModel::Snapshot> oldColumns = std::exchange(kept.columns, {});
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread() && (oldBoard || !oldColumns.isEmpty()))
        QTimer::singleShot(QueryCache::kReleaseDelayMs, app, [b = std::move(oldBoard), c = std::move(oldColumns)] {});
    for (BoardColumn *c : m_columns)
        kept.columns.append(c->cards()->snapshot());
    kept.tally = m_tally;
    kept.day = m_boardDay;
}

WorkBoardState::Board &WorkBoardState::ownBoard()
{
    if (!m_board)
        m_board = std::make_shared<Board>();
    else if (m_board.use_count() > 1)
        m_board = std::make_shared<Board>(*m_board);
    // Made here or copied here: held by this board alone.
    return const_cast<Board &>(*m_board);
}

QCoro::Task<void> WorkBoardState::loadWorkBoard()
{
    QPointer<WorkBoardState> self(this);
    // What this read returns covers every change announced so far.
    m_pendingAll = false;
    m_pendingOrders.clear();
    // Taken before the read: a write during it leaves the kept board stale.
    const BoardKey key = currentBoardKey();
    const KeptBoard &kept = keptBoard();
    if (kept.key && *kept.key == key) {
        m_board = kept.board;
        m_unindexed.clear();
        m_boardDay = kept.day;
        if (kept.tally && kept.columns.size() == m_columns.size()) {
            for (int i = 0; i < m_columns.size(); ++i)
                m_columns[i]->cards()->restore(kept.columns.at(i));
            publish(*kept.tally);
        } else {
            showBoard();
        }
        co_return;
    }
    Rows orders = co_await measureSpan(QStringLiteral("работа.getTasks"), listOrders());
    PaymentsByOrder payments = co_await measureSpan(QStringLiteral("работа.getPaymentsGrouped"), paymentsByOrder());
    if (!self)
        co_return;
    if ((!self->m_board || self->m_board->empty()) && self->m_unindexed.isEmpty()) {
        // A board made anew keeps what an earlier one made of unchanged orders.
        self->m_board = kept.board;
        self->m_boardDay = kept.day;
    }
    self->applyRows(orders, payments);
    self->keep(key);
}

void WorkBoardState::showBoard()
{
    QList<QList<RowListModel::Entry>> perColumn(m_columns.size());
    Tally tally(m_columns.size());
    static const Board kNone;
    for (const auto &[id, o] : m_board ? *m_board : kNone) {
        tally.add(o);
        if (o.column >= 0)
            perColumn[o.column].append({o.row, {}});
    }
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->cards()->applyEntries(perColumn.at(i));
    publish(tally);
}

namespace {
// Past this many named orders one full read costs less than the lists of ids.
constexpr qsizetype kMostChangedOrders = 200;
} // namespace

QCoro::Task<void> WorkBoardState::loadChanges()
{
    QPointer<WorkBoardState> self(this);
    const bool all = std::exchange(m_pendingAll, false);
    const QSet<qint64> named = std::exchange(m_pendingOrders, {});
    if (!all && named.isEmpty())
        co_return;
    if (!all && named.size() <= kMostChangedOrders) {
        const QList<qint64> ids = named.values();
        Rows orders = co_await measureSpan(QStringLiteral("работа.getTasks"), listOrdersById(ids));
        PaymentsByOrder payments = co_await measureSpan(QStringLiteral("работа.getPaymentsGrouped"), paymentsOfOrders(ids));
        if (!self)
            co_return;
        if (self->applyChangedRows(ids, orders, payments)) {
            // Other rows may have been written unnamed meanwhile: a seed, not a state.
            self->keep(std::nullopt);
            co_return;
        }
    }
    co_await self->loadWorkBoard();
}

WorkBoardState::BoardOrder WorkBoardState::boardOrder(const Row &row, const Rows &payments, const QDateTime &now)
{
    BoardOrder o;
    o.row = row;
    o.payments = payments;
    // Read once: the status is compared as lower-case text.
    const QString canonical = canonicalStatus(row.value(QStringLiteral("status")));
    o.cancelled = canonical == status::kCancelled;
    if (o.cancelled)
        return o;
    o.completed = canonical == status::kDone;
    o.figures = boardFigures(row, payments, now);
    o.column = int(boardStatuses().indexOf(canonical));
    return o;
}

void WorkBoardState::Tally::add(const BoardOrder &o)
{
    ++orders;
    if (o.cancelled)
        return;
    ++live;
    const OrderBoardFigures &f = o.figures;
    awaiting += std::max(0.0, f.income - f.received);
    if (!o.completed) {
        ++active;
        inWork += f.income;
        if (f.overdue)
            ++overdue;
    }
    if (o.column >= 0)
        totals[o.column] += f.income;
}

void WorkBoardState::applyRows(const Rows &orders, const PaymentsByOrder &payments)
{
    // Read once for every card: the clock is slow to read thousands of times.
    const QDateTime now = Clock::instance().now();
    const QDate today = now.date();
    // Due chips and overdue counts move with the day, so a new day builds every card.
    const bool sameDay = today == m_boardDay;
    auto board = std::make_shared<Board>();
    QList<BoardOrder> unindexed;
    // The old board's orders are moved out only when no other board holds them.
    static const Board kNone;
    const bool own = m_board && m_board.use_count() == 1;
    Board *mine = own ? const_cast<Board *>(m_board.get()) : nullptr;
    const Board &was = m_board ? *m_board : kNone;

    QList<QList<RowListModel::Entry>> perColumn(m_columns.size());
    Tally tally(m_columns.size());
    for (const Row &fresh : orders) {
        const qint64 id = rowId(fresh);
        const Rows &pays = paymentsOf(payments, fresh);
        BoardOrder o;
        // Only the first row of an id is indexed (ids are unique in the store).
        const bool indexed = id && !board->count(id);
        const auto old = sameDay && indexed ? was.find(id) : was.end();
        // Compared as they are, not by a digest of every field: the cache hands
        // back the same maps for unchanged rows, and a first board has none to compare.
        const bool unchanged = old != was.end() && sameRow(old->second.row, fresh) && sameRows(old->second.payments, pays);
        if (unchanged) {
            // Keep what was made of it, over the maps just read (the old
            // ones go, so one copy of each row stays alive).
            if (mine)
                o = std::move(const_cast<BoardOrder &>(old->second));
            else
                o = old->second;
            o.row = fresh;
            o.payments = pays;
        } else {
            o = boardOrder(fresh, pays, now);
        }
        tally.add(o);
        if (o.column >= 0)
            perColumn[o.column].append({o.row, {}});
        // Read newest first: each order goes at the end.
        if (indexed)
            board->emplace_hint(board->end(), id, std::move(o));
        else
            unindexed.append(std::move(o));
    }
    m_board = std::move(board);
    m_unindexed = std::move(unindexed);
    m_boardDay = today;
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->cards()->applyEntries(perColumn.at(i));
    publish(tally);
}

bool WorkBoardState::applyChangedRows(const QList<qint64> &ids, const Rows &orders, const PaymentsByOrder &payments)
{
    if (Clock::instance().now().date() != m_boardDay || !m_unindexed.isEmpty() || ids.contains(0))
        return false;
    // The kept board is this one until the keep() below, which shares it
    // again: letting go of it first edits the board and the columns' lists
    // in place instead of copying thousands of orders at every move.
    KeptBoard &kept = keptBoard();
    if (m_board && kept.board == m_board) {
        kept.key.reset();
        kept.board.reset();
        kept.columns.clear();
    }
    Board &board = ownBoard();
    QHash<qint64, const Row *> fresh;
    fresh.reserve(orders.size());
    for (const Row &row : orders)
        fresh.insert(rowId(row), &row);
    // Each column lists its orders newest id first.
    const auto place = [](RowListModel *cards, qint64 id) {
        int lo = 0, hi = cards->count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (cards->idAt(mid) > id)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    for (const qint64 id : ids) {
        const auto old = board.find(id);
        BoardOrder *was = old == board.end() ? nullptr : &old->second;
        const auto found = fresh.constFind(id);
        if (found == fresh.cend()) {
            // Gone from the board: trashed, deleted, or no longer an order.
            if (was) {
                if (was->column >= 0) {
                    RowListModel *cards = m_columns.at(was->column)->cards();
                    cards->removeAt(cards->indexOfId(id));
                }
                board.erase(old);
            }
            continue;
        }
        const Row &row = **found;
        const Rows &pays = paymentsOf(payments, row);
        if (was && sameRow(was->row, row) && sameRows(was->payments, pays))
            continue;
        // On the board first: a card shown makes its view again from it.
        const int from = was ? was->column : -1;
        BoardOrder &o = was ? *was : board[id];
        o = boardOrder(row, pays, Clock::instance().now());
        const RowListModel::Entry entry{o.row, {}};
        if (from >= 0 && from == o.column) {
            RowListModel *cards = m_columns.at(o.column)->cards();
            cards->replaceAt(cards->indexOfId(id), entry);
        } else {
            if (from >= 0) {
                RowListModel *cards = m_columns.at(from)->cards();
                cards->removeAt(cards->indexOfId(id));
            }
            if (o.column >= 0) {
                RowListModel *cards = m_columns.at(o.column)->cards();
                cards->insertAt(place(cards, id), entry);
            }
        }
    }
    Tally tally(m_columns.size());
    for (const auto &[id, o] : board)
        tally.add(o);
    publish(tally);
    return true;
}

void WorkBoardState::publish(const Tally &tally)
{
    m_tally = tally;
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->setTotal(tally.totals.at(i) > 0 ? formatMoney(tally.totals.at(i)) : QString());
    const int live = tally.live;
    const int cancelled = tally.orders - live;
    m_activeCount = tally.active;
    m_boardCaption = cancelled < 1 ? QString(QString::number(live) + QStringLiteral(" всего на доске"))
                                   : QString(QString::number(live) + QStringLiteral(" на доске · ") + QString::number(cancelled)
                                         + QStringLiteral(" отменён"));
    m_moneyInWork = formatMoney(tally.inWork);
    m_awaiting = formatMoney(tally.awaiting);
    m_overdue = tally.overdue;
    Q_EMIT summaryChanged();
    if (m_loading && m_started) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    Q_EMIT applied();
}

const WorkBoardState::BoardOrder *WorkBoardState::boardOrderOf(const Row &row) const
{
    if (m_board) {
        const auto it = m_board->find(rowId(row));
        if (it != m_board->cend() && sameRow(it->second.row, row))
            return &it->second;
    }
    for (const BoardOrder &o : m_unindexed)
        if (sameRow(o.row, row))
            return &o;
    return nullptr;
}

QVariantMap WorkBoardState::cardView(const Row &row) const
{
    const BoardOrder *o = boardOrderOf(row);
    return o ? boardCardView(row, o->figures) : boardCardView(row, Rows());
}

const Row *WorkBoardState::findOrder(qint64 orderId) const
{
    const auto it = m_board ? m_board->find(orderId) : Board::const_iterator();
    if (m_board && it != m_board->cend())
        return &it->second.row;
    // Rows the index does not hold (no id, or an id twice) are looked for in order.
    for (const BoardOrder &o : m_unindexed)
        if (rowId(o.row) == orderId)
            return &o.row;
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
    self->m_pendingOrders.insert(orderId);
    co_await self->loadChanges();
    if (!self)
        co_return;
    self->m_announcedMove = orderId;
    notifyDataChanged(ChangedRows{{orderId}});
    if (self)
        self->m_announcedMove.reset();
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
