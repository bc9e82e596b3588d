#pragma once

#include "data/database.h"
#include "data/datastate.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "orders/ui/rowlistmodel.h"

#include <QColor>
#include <QDate>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tarvolen {

struct ChangedRows;

// One status column of the work board.
class BoardColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the work board")
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor colour READ colour CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(RowListModel *cards READ cards CONSTANT)
public:
    BoardColumn(QString status, QString hint, QObject *parent);
    QString status() const { return m_status; }
    QString title() const { return m_status.toUpper(); }
    QColor colour() const;
    QString hint() const { return m_hint; }
    int count() const { return m_cards->count(); }
    QString totalText() const { return m_totalText; }
    RowListModel *cards() const { return m_cards; }
    void setTotal(const QString &text);

Q_SIGNALS:
    void changed();

private:
    QString m_status;
    QString m_hint;
    QString m_totalText;
    RowListModel *m_cards;
};

// The wide work board: live orders in the four status columns, the summary
// tiles above them, moving by drag and by menu.
class WorkBoardState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QList<QObject *> columns READ columns CONSTANT)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY summaryChanged)
    Q_PROPERTY(QString boardCaption READ boardCaption NOTIFY summaryChanged)
    Q_PROPERTY(QString moneyInWorkText READ moneyInWorkText NOTIFY summaryChanged)
    Q_PROPERTY(QString awaitingText READ awaitingText NOTIFY summaryChanged)
    Q_PROPERTY(int overdueCount READ overdueCount NOTIFY summaryChanged)
    Q_PROPERTY(QString overdueCaption READ overdueCaption NOTIFY summaryChanged)
public:
    explicit WorkBoardState(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Loads and follows the data-change signal: a change that names its
    // orders re-reads only those, any other reads everything.
    Q_INVOKABLE void start();

    bool loading() const { return m_loading; }
    QList<QObject *> columns() const { return m_columnObjects; }
    BoardColumn *column(int i) const { return m_columns.at(i); }
    int activeCount() const { return m_activeCount; }
    QString boardCaption() const { return m_boardCaption; }
    QString moneyInWorkText() const { return m_moneyInWork; }
    QString awaitingText() const { return m_awaiting; }
    int overdueCount() const { return m_overdue; }
    QString overdueCaption() const;

    // Reads every order and payment.
    QCoro::Task<void> loadWorkBoard();
    // Reads what the changes announced since the last load touched: only the
    // orders they name, or everything when one of them named none.
    QCoro::Task<void> loadChanges();
    QCoro::Task<void> moveOrderOnBoard(qint64 orderId, QString status);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void moveOrder(double orderId, const QString &status);
    // The context menu's move targets for an order: every board status but its own.
    Q_INVOKABLE QStringList moveTargets(double orderId) const;
    Q_INVOKABLE void copyOrderTitle(const QString &title);
    // The order row for the card, or an empty map when it is gone.
    Q_INVOKABLE QVariantMap orderRow(double orderId) const;

    // Applies rows read elsewhere (the benchmark feeds these directly).
    void applyRows(const Rows &orders, const PaymentsByOrder &payments);
    // Applies the rows now stored for these orders (`orders` holds the live
    // ones among them, `payments` their payments). False, with nothing
    // applied, when only a full load can say what the board shows: a new
    // day, or rows from the last full load that have no id of their own.
    bool applyChangedRows(const QList<qint64> &ids, const Rows &orders, const PaymentsByOrder &payments);

Q_SIGNALS:
    void loadingChanged();
    void summaryChanged();
    // After each load has reached the columns.
    void applied();
    void toast(const QString &text);

private:
    // What the board made of one order at the last load. An order whose row
    // and payments compare the same on the same day keeps it; any difference
    // builds it again. Its card's view is made from it when a card shows it.
    struct BoardOrder
    {
        Row row;
        Rows payments;
        OrderBoardFigures figures;
        bool cancelled = false;
        bool completed = false;
        int column = -1;
    };
    // The summary over the orders in board order.
    struct Tally
    {
        explicit Tally(qsizetype columns)
            : totals(columns, 0.0)
        {
        }
        void add(const BoardOrder &o);
        int orders = 0, live = 0, active = 0, overdue = 0;
        double inWork = 0, awaiting = 0;
        QList<double> totals;
    };
    // Orders by id, newest first: the order they are read in and shown.
    using Board = std::map<qint64, BoardOrder, std::greater<qint64>>;
    // What a full read depends on: the orders' and payments' tables and the
    // day. A write to any other table (a chat message, a queued report)
    // leaves it, so a board made after one shows without reading again.
    using BoardKey = TablesStateKey;
    static BoardKey currentBoardKey();
    // The last board read in this process, for the next board made: at the
    // same key it shows without a read, else its unchanged orders keep what
    // was made of them. Only a full read gives it a key. The board, the
    // columns' lists and the summary are shared with the board that made
    // them, so a revisit copies none of them.
    struct KeptBoard
    {
        std::optional<BoardKey> key;
        std::shared_ptr<const Board> board;
        QList<RowListModel::Snapshot> columns;
        std::optional<Tally> tally;
        QDate day;
    };
    static KeptBoard &keptBoard();
    void keep(std::optional<BoardKey> key) const;
    // The board to change in place, copied first while another holds it.
    Board &ownBoard();
    // Columns and summary from m_board alone (no unindexed rows).
    void showBoard();
    static BoardOrder boardOrder(const Row &row, const Rows &payments, const QDateTime &now);
    const Row *findOrder(qint64 orderId) const;
    // The board's order of a row a column holds (null when gone), and its card's view.
    const BoardOrder *boardOrderOf(const Row &row) const;
    QVariantMap cardView(const Row &row) const;
    void publish(const Tally &tally);
    void followChanges();

    bool m_started = false;
    bool m_loading = true;
    bool m_pendingAll = false;
    QSet<qint64> m_pendingOrders;
    // The order a move of this board is announcing, while it does.
    std::optional<qint64> m_announcedMove;
    std::shared_ptr<const Board> m_board;
    // The summary last published.
    std::optional<Tally> m_tally;
    // Rows of the last full load without an id of their own (none, or one
    // seen before), in the order read.
    QList<BoardOrder> m_unindexed;
    QDate m_boardDay;
    QList<BoardColumn *> m_columns;
    QList<QObject *> m_columnObjects;
    int m_activeCount = 0;
    QString m_boardCaption;
    QString m_moneyInWork;
    QString m_awaiting;
    int m_overdue = 0;
};

} // namespace tarvolen
