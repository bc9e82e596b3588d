// Card lists applied by rows: the signals a view sees must rebuild the new
// list exactly; and the work board, which keeps what it made of an unchanged
// order, must still follow every change of row, payment and day.
#include "../common/testenv.h"
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "orderrows.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstore.h"
#include "orders/ui/rowlistmodel.h"
#include "orders/ui/workboard.h"
#include "platform/isotime.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// "5" is the row with id 5 titled "5"; "5*" the same id with a new title;
// "-" a row without an id.
Rows rowsOf(const QStringList &spec)
{
    Rows out;
    for (const QString &s : spec) {
        Row r;
        if (s != QLatin1String("-"))
            r.insert(QStringLiteral("id"), s.chopped(s.endsWith(u'*') ? 1 : 0).toLongLong());
        r.insert(QStringLiteral("title"), s);
        out.append(r);
    }
    return out;
}

// Replays the model's row signals on a plain list of titles, as a view would.
struct Shadow
{
    QStringList titles;
    int moves = 0;
    int changes = 0;

    explicit Shadow(RowListModel *m)
    {
        for (int i = 0; i < m->count(); ++i)
            titles << m->rowAt(i).value(QStringLiteral("title")).toString();
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, m, [this](const QModelIndex &, int first, int last) {
            titles.remove(first, last - first + 1);
        });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, m, [this, m](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                titles.insert(i, m->rowAt(i).value(QStringLiteral("title")).toString());
        });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, m,
                         [this](const QModelIndex &, int start, int end, const QModelIndex &, int row) {
                             ++moves;
                             const QStringList block = titles.mid(start, end - start + 1);
                             titles.remove(start, end - start + 1);
                             const int at = row > start ? row - int(block.size()) : row;
                             for (int k = 0; k < block.size(); ++k)
                                 titles.insert(at + k, block.at(k));
                         });
        QObject::connect(m, &QAbstractItemModel::dataChanged, m, [this, m](const QModelIndex &from, const QModelIndex &to) {
            ++changes;
            for (int i = from.row(); i <= to.row(); ++i)
                titles[i] = m->rowAt(i).value(QStringLiteral("title")).toString();
        });
    }
};

QStringList titlesOf(const Rows &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.value(QStringLiteral("title")).toString();
    return out;
}

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 0));


QVariantMap cardView(WorkBoardState &board, int column, int i)
{
    return board.column(column)->cards()->get(i).value(QStringLiteral("view")).toMap();
}

// Replays a column's row signals on its list of ids, as a view would.
struct IdShadow
{
    QList<qint64> ids;
    explicit IdShadow(RowListModel *m)
    {
        for (int i = 0; i < m->count(); ++i)
            ids << rowId(m->rowAt(i));
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, m,
                         [this](const QModelIndex &, int first, int last) { ids.remove(first, last - first + 1); });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, m, [this, m](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                ids.insert(i, rowId(m->rowAt(i)));
        });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, m,
                         [this](const QModelIndex &, int start, int end, const QModelIndex &, int row) {
                             const QList<qint64> block = ids.mid(start, end - start + 1);
                             ids.remove(start, end - start + 1);
                             const int at = row > start ? row - int(block.size()) : row;
                             for (int k = 0; k < block.size(); ++k)
                                 ids.insert(at + k, block.at(k));
                         });
    }
};

// Everything the board shows, as text, for comparing two boards.
QStringList boardPicture(WorkBoardState &b)
{
    QStringList out{QString::number(b.activeCount()), b.boardCaption(), b.moneyInWorkText(), b.awaitingText(),
                    QString::number(b.overdueCount())};
    for (int c = 0; c < 4; ++c) {
        RowListModel *cards = b.column(c)->cards();
        out << QStringLiteral("column %1: %2 cards, %3").arg(c).arg(cards->count()).arg(b.column(c)->totalText());
        for (int i = 0; i < cards->count(); ++i) {
            const Row &r = cards->rowAt(i);
            QStringList fields;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                fields << it.key() + u'=' + it.value().toString() + u'/' + QString::number(it.value().typeId());
            const QVariantMap &v = cards->viewAt(i);
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                fields << u'@' + it.key() + u'=' + it.value().toString();
            out << fields.join(u' ');
        }
    }
    return out;
}

const QStringList kStatuses{QStringLiteral("Новые"), QStringLiteral("В работе"), QStringLiteral("На проверке"),
                            QStringLiteral("Завершено"), QStringLiteral("Отменено"), QStringLiteral("активна")};

} // namespace

class TestBoardRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applyMatchesTheNewList_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("moves");   // at most this many move signals
        QTest::addColumn<int>("changes"); // exactly this many changed rows
        const auto L = [](const char *s) { return QString::fromLatin1(s).split(u' ', Qt::SkipEmptyParts); };
        QTest::newRow("same") << L("5 4 3 2 1") << L("5 4 3 2 1") << 0 << 0;
        QTest::newRow("one title") << L("5 4 3 2 1") << L("5 4 3* 2 1") << 0 << 1;
        QTest::newRow("new on top") << L("5 4 3") << L("6 5 4 3") << 0 << 0;
        QTest::newRow("new in the middle") << L("5 4 3") << L("5 7 8 4 3") << 0 << 0;
        QTest::newRow("one gone") << L("5 4 3 2") << L("5 3 2") << 0 << 0;
        QTest::newRow("a run gone") << L("5 4 3 2 1") << L("5 1") << 0 << 0;
        QTest::newRow("first to last") << L("1 2 3 4 5 6") << L("2 3 4 5 6 1") << 1 << 0;
        QTest::newRow("last to first") << L("1 2 3 4 5 6") << L("6 1 2 3 4 5") << 1 << 0;
        QTest::newRow("swap two") << L("1 2 3 4 5") << L("1 4 3 2 5") << 2 << 0;
        QTest::newRow("reversed") << L("1 2 3 4 5") << L("5 4 3 2 1") << 4 << 0;
        QTest::newRow("moved and changed") << L("1 2 3 4") << L("4* 1 2 3") << 1 << 1;
        QTest::newRow("all at once") << L("1 2 3 4 5 6 7") << L("9 7 2* 8 5 1 4") << 4 << 1;
        QTest::newRow("from empty") << QStringList() << L("3 2 1") << 0 << 0;
        QTest::newRow("to empty") << L("3 2 1") << QStringList() << 0 << 0;
        QTest::newRow("without ids") << L("- 2 -") << L("- - 2 -") << 1 << 0;
        QTest::newRow("an id twice") << L("2 1") << L("2 1 2") << 0 << 0;
        QTest::newRow("twice then once") << L("3 2 3") << L("3 2") << 0 << 0;
    }
    void applyMatchesTheNewList()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, moves);
        QFETCH(int, changes);
        RowListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.apply(rowsOf(before));
        Shadow shadow(&model);
        QCOMPARE(shadow.titles, titlesOf(rowsOf(before)));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.apply(rowsOf(after));
        QCOMPARE(shadow.titles, after);
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(model.rowAt(i).value(QStringLiteral("title")).toString(), after.at(i));
        QVERIFY2(shadow.moves <= moves, qPrintable(QString::number(shadow.moves)));
        QCOMPARE(shadow.changes, changes);
        QCOMPARE(reset.count(), 0);
    }

    // Random lists against the same replay: removals, inserts, moves and edits mixed.
    void applyMatchesRandomLists()
    {
        QRandomGenerator rng(20260314);
        RowListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Shadow shadow(&model);
        for (int round = 0; round < 300; ++round) {
            QStringList next;
            for (int id = 1; id <= 40; ++id)
                if (rng.bounded(3) != 0)
                    next << (rng.bounded(8) == 0 ? QString::number(id) + u'*' : QString::number(id));
            // Mostly a few rows out of place, now and then a shuffle.
            const int swaps = rng.bounded(10) == 0 ? int(next.size()) : int(rng.bounded(4));
            for (int s = 0; s < swaps && next.size() > 1; ++s)
                next.swapItemsAt(int(rng.bounded(int(next.size()))), int(rng.bounded(int(next.size()))));
            // Only a row whose title differs under the same id is a change;
            // anything more means rows were rewritten instead of moved.
            int edited = 0;
            for (const QString &t : next) {
                const QString id = t.chopped(t.endsWith(u'*') ? 1 : 0);
                const QString other = t.endsWith(u'*') ? id : id + u'*';
                edited += shadow.titles.contains(other) ? 1 : 0;
            }
            shadow.changes = 0;
            model.apply(rowsOf(next));
            QCOMPARE(shadow.titles, next);
            QCOMPARE(shadow.changes, edited);
        }
    }

    void viewsComeFromTheViewFunction()
    {
        RowListModel model;
        model.setViewFunction([](const Row &r) { return QVariantMap{{QStringLiteral("section"), r.value(QStringLiteral("title"))}}; });
        model.apply(rowsOf({QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(model.data(model.index(1), RowListModel::SectionRole).toString(), QStringLiteral("1"));
        QCOMPARE(model.data(model.index(0), RowListModel::RecordIdRole).toDouble(), 2.0);
    }

    void sameRowAgreesWithEquality_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::newRow("texts") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("x"));
        QTest::newRow("other texts") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("y"));
        QTest::newRow("numbers") << QVariant(qint64(5)) << QVariant(qint64(5));
        QTest::newRow("other numbers") << QVariant(qint64(5)) << QVariant(qint64(6));
        QTest::newRow("number and its text") << QVariant(qint64(5)) << QVariant(QStringLiteral("5"));
        QTest::newRow("null and empty text") << QVariant() << QVariant(QString());
        QTest::newRow("nulls") << QVariant() << QVariant();
        QTest::newRow("real and integer") << QVariant(5.0) << QVariant(qint64(5));
    }
    void sameRowAgreesWithEquality()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        const Row x{{QStringLiteral("id"), 1}, {QStringLiteral("v"), a}};
        const Row y{{QStringLiteral("id"), 1}, {QStringLiteral("v"), b}};
        QCOMPARE(sameRow(x, y), x == y);
        const Row z{{QStringLiteral("id"), 1}, {QStringLiteral("w"), a}};
        QCOMPARE(sameRow(x, z), x == z);
        QCOMPARE(sameRows({x, x}, {x, y}), (Rows{x, x} == Rows{x, y}));
    }

    // An order's card depends on its payments too: a payment alone reaches it.
    void boardFollowsAPaymentWithoutARowChange()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 id = await(insertNote(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                                 {{QStringLiteral("amount"), QStringLiteral("30000")}})));
        await(insertNote(order(QStringLiteral("Другой"), QStringLiteral("В работе"))));
        WorkBoardState board;
        await(board.loadWorkBoard());
        RowListModel *cards = board.column(1)->cards();
        const int at = rowId(cards->rowAt(0)) == id ? 0 : 1;
        QCOMPARE(cardView(board, 1, at).value(QStringLiteral("progressText")).toString(), QStringLiteral("оплаты пока нет"));
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        PaymentFields f;
        f.paidAt = kNow.addDays(-1);
        await(insertPayment(id, 10000, f));
        await(board.loadWorkBoard());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), at);
        QCOMPARE(cardView(board, 1, at).value(QStringLiteral("progressText")).toString(),
                 QStringLiteral("получено 10 000 ₽ из 30 000 ₽"));
        QCOMPARE(board.awaitingText(), QStringLiteral("20 000 ₽"));
    }

    // A board made again at the same data state (a revisit) shows what the last
    // one read without reading, also after a write to a table it does not read;
    // a write of its own tables, announced or not, or a new day reads.
    void aRevisitAtTheSameDataReadsNothing()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 id = await(insertNote(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                                 {{QStringLiteral("amount"), QStringLiteral("30000")}})));
        await(insertNote(order(QStringLiteral("Логотип"), QStringLiteral("Новые"))));
        const auto reads = [] { return QueryCache::instance().hits() + QueryCache::instance().misses(); };
        QStringList first;
        {
            WorkBoardState board;
            await(board.loadWorkBoard());
            first = boardPicture(board);
        }
        const qint64 before = reads();
        {
            WorkBoardState again;
            await(again.loadWorkBoard());
            QCOMPARE(reads(), before);
            QCOMPARE(boardPicture(again), first);
        }
        {
            auto db = await(DatabaseService::instance().getDatabase());
            db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QStringLiteral("user")},
                                                         {QStringLiteral("text"), QStringLiteral("привет")},
                                                         {QStringLiteral("createdAt"), toIsoLocal(kNow)}});
            notifyDataWritten();
            WorkBoardState afterChat;
            await(afterChat.loadWorkBoard());
            QCOMPARE(reads(), before);
            QCOMPARE(boardPicture(afterChat), first);
        }
        // Written with nobody told: the next board still reads it.
        await(updateNote(id, {{QStringLiteral("title"), QStringLiteral("Сайт 2")}}));
        WorkBoardState afterWrite;
        await(afterWrite.loadWorkBoard());
        QVERIFY(reads() > before);
        QCOMPARE(afterWrite.column(1)->cards()->rowAt(0).value(QStringLiteral("title")).toString(), QStringLiteral("Сайт 2"));
        const qint64 written = reads();
        tarvolen::test::installFakeClock(kNow.addDays(1));
        WorkBoardState nextDay;
        await(nextDay.loadWorkBoard());
        QVERIFY(reads() > written);
        WorkBoardState fresh;
        await(fresh.loadWorkBoard());
        QCOMPARE(boardPicture(fresh), boardPicture(nextDay));
    }

    // A revisit shares what the last board made: a change one of them follows
    // must not show on the other, nor on the next board made at its state.
    void boardsMadeAtTheSameStateFollowChangesApart()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 a = await(insertNote(order(QStringLiteral("А"), QStringLiteral("Новые"))));
        await(insertNote(order(QStringLiteral("Б"), QStringLiteral("В работе"),
                               {{QStringLiteral("amount"), QStringLiteral("5000")}})));
        WorkBoardState first;
        await(first.loadWorkBoard());
        const QStringList before = boardPicture(first);
        WorkBoardState again;
        await(again.loadWorkBoard());
        QCOMPARE(boardPicture(again), before);
        IdShadow shadow(again.column(0)->cards());
        await(setOrderStatus(a, QStringLiteral("В работе")));
        const Rows rows = await(listOrdersById({a}));
        QVERIFY(again.applyChangedRows({a}, rows, {}));
        QCOMPARE(again.column(0)->cards()->count(), 0);
        QCOMPARE(shadow.ids, QList<qint64>());
        QCOMPARE(again.column(1)->cards()->indexOfId(a) >= 0, true);
        // The first board still shows the row it read.
        QCOMPARE(boardPicture(first), before);
        QCOMPARE(first.orderRow(double(a)).value(QStringLiteral("status")).toString(), QStringLiteral("Новые"));
        // A change the first one follows leaves the second as it is.
        const QStringList moved = boardPicture(again);
        QVERIFY(first.applyChangedRows({a}, rows, {}));
        QCOMPARE(boardPicture(first), moved);
        QCOMPARE(boardPicture(again), moved);
        WorkBoardState fresh;
        await(fresh.loadWorkBoard());
        QCOMPARE(boardPicture(fresh), moved);
    }

    // Due chips and the overdue count move with the day, with nothing written.
    void boardFollowsANewDay()
    {
        TestEnv env;
        auto *clock = tarvolen::test::installFakeClock(kNow);
        await(insertNote(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                               {{QStringLiteral("deadline"), toIsoLocal(QDateTime(kNow.date().addDays(1), QTime(18, 0)))}})));
        WorkBoardState board;
        await(board.loadWorkBoard());
        QCOMPARE(cardView(board, 1, 0).value(QStringLiteral("dueText")).toString(), QStringLiteral("завтра"));
        await(board.loadWorkBoard());
        QCOMPARE(cardView(board, 1, 0).value(QStringLiteral("dueText")).toString(), QStringLiteral("завтра"));
        clock->set(kNow.addDays(2));
        await(board.loadWorkBoard());
        QCOMPARE(cardView(board, 1, 0).value(QStringLiteral("dueText")).toString(), QStringLiteral("просроч. 1 дн"));
        QCOMPARE(board.overdueCount(), 1);
    }

    // A column of many orders makes the texts of the cards a view reads, not
    // of every order it holds; the summary still counts them all, and a card
    // read after a change shows the change.
    void cardTextsAreMadeForTheCardsShown()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        QList<qint64> ids;
        for (int i = 0; i < 40; ++i)
            ids << await(insertNote(order(QStringLiteral("Заказ %1").arg(i), QStringLiteral("В работе"),
                                          {{QStringLiteral("amount"), QStringLiteral("30000")}})));
        WorkBoardState board;
        await(board.loadWorkBoard());
        RowListModel *cards = board.column(1)->cards();
        QCOMPARE(cards->count(), 40);
        QCOMPARE(cards->viewsMade(), 0);
        QCOMPARE(board.moneyInWorkText(), QStringLiteral("1 200 000 ₽"));
        QCOMPARE(board.column(1)->totalText(), QStringLiteral("1 200 000 ₽"));
        const auto view = [cards](int i) { return cards->data(cards->index(i), RowListModel::ViewRole).toMap(); };
        QCOMPARE(view(0).value(QStringLiteral("title")).toString(), QStringLiteral("Заказ 39"));
        QCOMPARE(view(0).value(QStringLiteral("progressText")).toString(), QStringLiteral("оплаты пока нет"));
        QCOMPARE(cards->viewsMade(), 1);

        // Paid: the card read before and one no view has read yet.
        PaymentFields f;
        f.paidAt = kNow.addDays(-1);
        await(insertPayment(ids.at(39), 10000, f));
        await(insertPayment(ids.at(34), 30000, f));
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        await(board.loadWorkBoard());
        // Only the card a view holds is told; the other is made right when read.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(view(0).value(QStringLiteral("progressText")).toString(), QStringLiteral("получено 10 000 ₽ из 30 000 ₽"));
        QCOMPARE(view(5).value(QStringLiteral("title")).toString(), QStringLiteral("Заказ 34"));
        QCOMPARE(view(5).value(QStringLiteral("progressText")).toString(), QStringLiteral("оплачен целиком"));
        QCOMPARE(cards->viewsMade(), 2);
        QCOMPARE(board.awaitingText(), QStringLiteral("1 160 000 ₽"));

        // A card moved by a followed change lands unread in its new column, and reads right.
        await(setOrderStatus(ids.at(34), QStringLiteral("На проверке")));
        QVERIFY(board.applyChangedRows({ids.at(34)}, await(listOrdersById({ids.at(34)})), await(paymentsOfOrders({ids.at(34)}))));
        RowListModel *review = board.column(2)->cards();
        QCOMPARE(review->count(), 1);
        QCOMPARE(review->viewsMade(), 0);
        const QVariantMap moved = review->data(review->index(0), RowListModel::ViewRole).toMap();
        QCOMPARE(moved.value(QStringLiteral("title")).toString(), QStringLiteral("Заказ 34"));
        QCOMPARE(moved.value(QStringLiteral("progressText")).toString(), QStringLiteral("оплачен целиком"));
        QCOMPARE(moved.value(QStringLiteral("canonical")).toString(), QStringLiteral("На проверке"));
        QCOMPARE(cards->count(), 39);
    }

    // A column no card shows still reaches the row the card opens with.
    void boardFollowsAHiddenColumn()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 id = await(insertNote(order(QStringLiteral("Сайт"), QStringLiteral("Новые"))));
        WorkBoardState board;
        await(board.loadWorkBoard());
        RowListModel *cards = board.column(0)->cards();
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        await(updateNote(id, {{QStringLiteral("body"), QStringLiteral("новый бриф")}}));
        await(board.loadWorkBoard());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cards->rowAt(0).value(QStringLiteral("body")).toString(), QStringLiteral("новый бриф"));
        QCOMPARE(board.orderRow(double(id)).value(QStringLiteral("body")).toString(), QStringLiteral("новый бриф"));
        // Read again with nothing changed: no signal at all.
        await(board.loadWorkBoard());
        QCOMPARE(changed.count(), 1);
        QVERIFY(board.orderRow(double(id + 1)).isEmpty());
    }

    // A board that follows named changes row by row must show, after each
    // step, exactly what a board that read everything shows: same cards in
    // the same order, same maps, same totals; and a view replaying its
    // signals must hold the same list.
    void changesMatchAFullReload_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2026u, 31337u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void changesMatchAFullReload()
    {
        QFETCH(quint32, seed);
        TestEnv env;
        auto *clock = tarvolen::test::installFakeClock(kNow);
        QRandomGenerator rng(seed);
        const auto pick = [&rng](const QStringList &list) { return list.at(int(rng.bounded(int(list.size())))); };
        const auto deadline = [&] {
            return QVariant(toIsoLocal(QDateTime(clock->now().date().addDays(int(rng.bounded(10)) - 4), QTime(18, 0))));
        };
        const auto newOrder = [&](qint64 id) {
            Row r = order(QStringLiteral("Заказ %1").arg(rng.bounded(1000)), pick(kStatuses),
                          {{QStringLiteral("amount"), QString::number(1000 * rng.bounded(1, 60))},
                           {QStringLiteral("fee"), rng.bounded(2) ? QVariant(QString::number(500 * rng.bounded(1, 60))) : QVariant()},
                           {QStringLiteral("deadline"), rng.bounded(3) ? deadline() : QVariant()}});
            if (id)
                r.insert(QStringLiteral("id"), id);
            return await(insertNote(r));
        };
        const auto addPayment = [&](qint64 orderId) {
            PaymentFields f;
            if (rng.bounded(2))
                f.paidAt = kNow.addDays(-int(rng.bounded(20)));
            else
                f.plannedAt = kNow.addDays(int(rng.bounded(20)));
            await(insertPayment(orderId, 250.0 * rng.bounded(1, 40), f));
        };
        for (int i = 0; i < 25; ++i) {
            const qint64 id = newOrder(0);
            if (rng.bounded(3) == 0)
                addPayment(id);
        }
        // A note that is not an order never reaches the board.
        await(insertNote({{QStringLiteral("type"), QStringLiteral("заметка")}, {QStringLiteral("title"), QStringLiteral("Заметка")},
                          {QStringLiteral("body"), QStringLiteral("x")}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}}));

        WorkBoardState live;
        live.start();
        QTRY_VERIFY(!live.loading());
        QList<std::shared_ptr<QAbstractItemModelTester>> testers;
        QList<std::shared_ptr<IdShadow>> shadows;
        for (int c = 0; c < 4; ++c) {
            testers << std::make_shared<QAbstractItemModelTester>(live.column(c)->cards(),
                                                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
            shadows << std::make_shared<IdShadow>(live.column(c)->cards());
        }
        int applied = 0;
        connect(&live, &WorkBoardState::applied, this, [&applied] { ++applied; });

        const auto ids = [](const char *sql) {
            QList<qint64> out;
            auto db = await(DatabaseService::instance().getDatabase());
            for (const Row &r : db->rawQuery(QString::fromLatin1(sql)))
                out << r.value(QStringLiteral("id")).toLongLong();
            return out;
        };
        const auto anyOf = [&rng](const QList<qint64> &list) { return list.isEmpty() ? 0 : list.at(int(rng.bounded(int(list.size())))); };

        for (int step = 0; step < 80; ++step) {
            QSet<qint64> named;
            bool unknown = false;
            const int changes = rng.bounded(5) == 0 ? 3 : 1;
            for (int k = 0; k < changes; ++k) {
                const QList<qint64> orders = ids("SELECT id FROM notes WHERE type = 'задача'");
                const qint64 target = anyOf(orders);
                switch (rng.bounded(11)) {
                case 0: // a new order on top
                    named << newOrder(0);
                    break;
                case 1: { // a new order with an id between the others
                    const qint64 id = qint64(rng.bounded(1, 1 << 30));
                    if (!orders.contains(id))
                        named << newOrder(id);
                    break;
                }
                case 2: // a field the card shows
                    if (target) {
                        await(updateNote(target, {{QStringLiteral("title"), QStringLiteral("Правка %1").arg(step)},
                                                  {QStringLiteral("amount"), QString::number(1000 * rng.bounded(1, 60))}}));
                        named << target;
                    }
                    break;
                case 3: // a move to another status
                    if (target) {
                        await(setOrderStatus(target, pick(kStatuses)));
                        named << target;
                    }
                    break;
                case 4: // to the trash, or back
                    if (target) {
                        const bool trashed = !ids(qPrintable(QStringLiteral("SELECT id FROM notes WHERE id = %1 AND deletedAt IS NOT NULL").arg(target))).isEmpty();
                        await(updateNote(target, {{QStringLiteral("deletedAt"), trashed ? QVariant() : QVariant(isoNow())}}));
                        named << target;
                    }
                    break;
                case 5: // gone for good
                    if (target) {
                        auto db = await(DatabaseService::instance().getDatabase());
                        db->remove(QStringLiteral("notes"), QStringLiteral("id = ?"), {target});
                        named << target;
                    }
                    break;
                case 6: // a payment
                    if (target) {
                        addPayment(target);
                        named << target;
                    }
                    break;
                case 7: { // a payment deleted or received
                    const QList<qint64> pays = ids("SELECT id FROM payments");
                    const qint64 p = anyOf(pays);
                    if (!p)
                        break;
                    auto db = await(DatabaseService::instance().getDatabase());
                    const qint64 owner = firstValue(db->rawQuery(QStringLiteral("SELECT taskId FROM payments WHERE id = ?"), {p}),
                                                    QStringLiteral("taskId")).toLongLong();
                    if (rng.bounded(2))
                        await(deletePayment(p));
                    else
                        await(markPaymentPaid(p, kNow));
                    named << owner;
                    break;
                }
                case 8: // no longer an order, or an order again
                    if (target && rng.bounded(2)) {
                        await(updateNote(target, {{QStringLiteral("type"), QStringLiteral("заметка")}}));
                        named << target;
                    } else {
                        const qint64 note = anyOf(ids("SELECT id FROM notes WHERE type = 'заметка'"));
                        if (note) {
                            await(updateNote(note, {{QStringLiteral("type"), kOrderType}, {QStringLiteral("status"), pick(kStatuses)}}));
                            named << note;
                        }
                    }
                    break;
                case 9: // the next day, with a row that did not change
                    clock->set(clock->now().addDays(1));
                    if (target)
                        named << target;
                    break;
                default: // a write nobody names
                    if (target) {
                        await(updateNote(target, {{QStringLiteral("fee"), QString::number(100 * rng.bounded(1, 90))}}));
                        unknown = true;
                    }
                    break;
                }
            }
            if (named.isEmpty() && !unknown)
                continue;
            const int before = applied;
            if (unknown)
                notifyDataChanged();
            else
                notifyDataChanged(ChangedRows{named});
            QTRY_VERIFY(applied > before);

            WorkBoardState full;
            await(full.loadWorkBoard());
            const QStringList want = boardPicture(full);
            const QStringList have = boardPicture(live);
            if (have != want) {
                for (int i = 0; i < std::max(have.size(), want.size()); ++i)
                    if (have.value(i) != want.value(i))
                        qWarning().noquote() << "step" << step << "line" << i << "\n have:" << have.value(i) << "\n want:" << want.value(i);
                QFAIL("the board that follows changes differs from a full reload");
            }
            for (int c = 0; c < 4; ++c) {
                QList<qint64> inModel;
                for (int i = 0; i < live.column(c)->cards()->count(); ++i)
                    inModel << rowId(live.column(c)->cards()->rowAt(i));
                QCOMPARE(shadows.at(c)->ids, inModel);
            }
            for (qint64 id : ids("SELECT id FROM notes"))
                QCOMPARE(live.orderRow(double(id)), full.orderRow(double(id)));
        }
    }

    // A move reads its order back once (its row and its payments): the
    // change it then announces is not read again by the board that made it,
    // while another board follows it.
    void aMoveReadsItsOrderOnce()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 a = await(insertNote(order(QStringLiteral("А"), QStringLiteral("Новые"))));
        WorkBoardState board;
        board.start();
        QTRY_VERIFY(!board.loading());
        const auto reads = [] { return QueryCache::instance().hits() + QueryCache::instance().misses(); };
        const qint64 before = reads();
        await(board.moveOrderOnBoard(a, QStringLiteral("В работе")));
        QCOMPARE(board.column(1)->cards()->indexOfId(a), 0);
        QCOMPARE(reads() - before, 2);
        WorkBoardState other;
        other.start();
        QTRY_VERIFY(!other.loading());
        QSignalSpy otherApplied(&other, &WorkBoardState::applied);
        await(board.moveOrderOnBoard(a, QStringLiteral("Новые")));
        QTRY_VERIFY(otherApplied.count() > 0);
        QCOMPARE(other.column(0)->cards()->indexOfId(a), 0);
        QCOMPARE(other.column(1)->cards()->count(), 0);
    }

    // A move edits the board that moves in place, not the boards that share
    // what it was made of: one made earlier at the same state still shows
    // what it read, and the next board made follows every move.
    void movesLeaveTheBoardsThatShareItAsTheyWere()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 a = await(insertNote(order(QStringLiteral("А"), QStringLiteral("Новые"))));
        const qint64 b = await(insertNote(order(QStringLiteral("Б"), QStringLiteral("В работе"),
                                                {{QStringLiteral("amount"), QStringLiteral("5000")}})));
        WorkBoardState first;
        await(first.loadWorkBoard());
        const QStringList before = boardPicture(first);
        WorkBoardState board;
        board.start();
        QTRY_VERIFY(!board.loading());
        QCOMPARE(boardPicture(board), before);
        await(board.moveOrderOnBoard(a, QStringLiteral("В работе")));
        await(board.moveOrderOnBoard(b, QStringLiteral("На проверке")));
        await(board.moveOrderOnBoard(a, QStringLiteral("На проверке")));
        QCOMPARE(boardPicture(first), before);
        QCOMPARE(first.orderRow(double(a)).value(QStringLiteral("status")).toString(), QStringLiteral("Новые"));
        QCOMPARE(board.column(2)->cards()->count(), 2);
        QCOMPARE(board.column(2)->cards()->indexOfId(b), 0);
        QCOMPARE(board.column(2)->cards()->indexOfId(a), 1);
        const QStringList moved = boardPicture(board);
        WorkBoardState next;
        await(next.loadWorkBoard());
        QCOMPARE(boardPicture(next), moved);
        QCOMPARE(boardPicture(first), before);
    }

    // A change that names its order re-reads that order only: a write nobody
    // named stays unseen until a change without names reads everything.
    void aNamedChangeReadsOnlyItsOrders()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(kNow);
        const qint64 a = await(insertNote(order(QStringLiteral("А"), QStringLiteral("В работе"))));
        const qint64 b = await(insertNote(order(QStringLiteral("Б"), QStringLiteral("В работе"))));
        WorkBoardState board;
        board.start();
        QTRY_VERIFY(!board.loading());
        RowListModel *cards = board.column(1)->cards();
        const auto titleOf = [&](qint64 id) { return cards->rowAt(cards->indexOfId(id)).value(QStringLiteral("title")).toString(); };
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        await(updateNote(a, {{QStringLiteral("title"), QStringLiteral("А2")}}));
        await(updateNote(b, {{QStringLiteral("title"), QStringLiteral("Б2")}}));
        notifyDataChanged(ChangedRows{{b}});
        QTRY_COMPARE(titleOf(b), QStringLiteral("Б2"));
        QCOMPARE(titleOf(a), QStringLiteral("А"));
        QCOMPARE(changed.count(), 1);
        // Named, but nothing changed: no signal.
        notifyDataChanged(ChangedRows{{b}});
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        notifyDataChanged();
        QTRY_COMPARE(titleOf(a), QStringLiteral("А2"));
        QCOMPARE(changed.count(), 2);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestBoardRows)
#include "tst_boardrows.moc"
