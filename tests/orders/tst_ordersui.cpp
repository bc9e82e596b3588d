#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orderrows.h"
#include "orders/orderstore.h"
#include "orders/ui/ordercard.h"
#include "orders/ui/orderfigures.h"
#include "orders/ui/orderlists.h"
#include "orders/ui/orderstab.h"
#include "orders/ui/workboard.h"
#include "platform/isotime.h"
#include "platform/urlopener.h"

#include <QSignalSpy>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 0));

qint64 add(const Row &r) { return await(insertNote(r)); }
Row storedRow(qint64 id) { return openDb()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}).value(0); }
QString iso(const QDate &d, const QTime &t = QTime(0, 0)) { return toIsoLocal(QDateTime(d, t)); }

struct Env
{
    TestEnv env;
    FakeClock *clock = &test::useClock(kNow); // the process clock owns it
    ~Env() { Clock::setInstance(nullptr); }
};
void amountEditCases()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    QTest::newRow("words only") << "amount" << "пятьдесят" << false << "80000";
    QTest::newRow("dash") << "fee" << "—" << false << "";
    QTest::newRow("with spaces") << "amount" << " 50 000 " << true << "50 000";
    QTest::newRow("empty clears") << "amount" << "  " << true << "";
    QTest::newRow("tax words") << "taxPercent" << "шесть" << false << "";
    QTest::newRow("plain text column") << "project" << "Лето" << true << "Лето";
}
} // namespace

class TestOrdersUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boardColumnsAndSummary()
    {
        Env e;
        for (int i = 0; i < 6; ++i)
            add(order(QStringLiteral("Новый %1").arg(i), QStringLiteral("Новые")));
        const qint64 active = add(order(QStringLiteral("Старый"), QStringLiteral("активна")));
        const qint64 done = add(order(QStringLiteral("Сдан"), QStringLiteral("выполнено"),
                                      {{QStringLiteral("deadline"), iso(kNow.date().addDays(-3))}}));
        add(order(QStringLiteral("Отмена 1"), QStringLiteral("Отменено")));
        add(order(QStringLiteral("Отмена 2"), QStringLiteral("отменён клиентом")));
        WorkBoardState board;
        await(board.loadWorkBoard());
        QCOMPARE(board.column(0)->count(), 6);
        QCOMPARE(board.column(1)->count(), 1);
        QCOMPARE(rowId(board.column(1)->cards()->rowAt(0)), active);
        QCOMPARE(board.column(3)->count(), 1);
        // A done order shows no due chip even when its deadline passed.
        QCOMPARE(board.column(3)->cards()->get(0).value(QStringLiteral("view")).toMap().value(QStringLiteral("dueText")).toString(), QString());
        QCOMPARE(board.boardCaption(), QStringLiteral("8 на доске · 2 отменён"));
        QCOMPARE(board.activeCount(), 7);
        QCOMPARE(board.overdueCount(), 0);
        Q_UNUSED(done);
    }

    void boardMoveWritesOnlyARealChange()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Старый"), QStringLiteral("активна")));
        WorkBoardState board;
        await(board.loadWorkBoard());
        QSignalSpy versions(&DataVersion::instance(), &DataVersion::changed);
        await(board.moveOrderOnBoard(id, status::kProgress));
        QCOMPARE(storedRow(id).value(QStringLiteral("status")).toString(), QStringLiteral("активна"));
        QCOMPARE(versions.count(), 0);
        await(board.moveOrderOnBoard(id, status::kReview));
        QCOMPARE(storedRow(id).value(QStringLiteral("status")).toString(), status::kReview);
        QCOMPARE(versions.count(), 1);
        QCOMPARE(board.column(1)->count(), 0);
        QCOMPARE(board.column(2)->count(), 1);
        // A vanished order is ignored.
        await(board.moveOrderOnBoard(id + 999, status::kDone));
    }

    void boardUpdatesOneCardInPlace()
    {
        Env e;
        QList<qint64> ids;
        for (int i = 0; i < 5; ++i)
            ids << add(order(QStringLiteral("Заказ %1").arg(i), QStringLiteral("В работе")));
        WorkBoardState board;
        await(board.loadWorkBoard());
        RowListModel *cards = board.column(1)->cards();
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(cards, &QAbstractItemModel::modelReset);
        await(updateNote(ids.at(2), {{QStringLiteral("title"), QStringLiteral("Новое имя")}}));
        await(board.loadWorkBoard());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(inserted.count() + removed.count() + reset.count(), 0);
        // A move leaves the other column's cards alone.
        await(board.moveOrderOnBoard(ids.at(0), status::kDone));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(cards->count(), 4);
        QCOMPARE(board.column(3)->count(), 1);
    }

    void boardPaymentProgress_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<QString>("text");
        QTest::newRow("within half a rouble") << "В работе" << "990" << "" << QList<double>{989.60} << "оплачен целиком";
        QTest::newRow("short of it") << "В работе" << "990" << "" << QList<double>{989.40} << "получено 989 ₽ из 990 ₽";
        QTest::newRow("done without rows") << "Завершено" << "30000" << "" << QList<double>{} << "оплачен целиком";
        QTest::newRow("nothing yet") << "В работе" << "30000" << "" << QList<double>{} << "оплаты пока нет";
        QTest::newRow("fee share") << "В работе" << "100000" << "40000" << QList<double>{50000} << "получено 20 000 ₽ из 40 000 ₽";
        QTest::newRow("no money") << "В работе" << "" << "" << QList<double>{} << "";
    }
    void boardPaymentProgress()
    {
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(QString, fee);
        QFETCH(QList<double>, paid);
        QFETCH(QString, text);
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), status, {{QStringLiteral("amount"), amount}, {QStringLiteral("fee"), fee}}));
        Rows payments;
        for (double p : paid) {
            PaymentFields f;
            f.paidAt = kNow.addDays(-1);
            await(insertPayment(id, p, f));
        }
        const auto figures = boardFigures(storedRow(id), await(listOrderPayments(id)));
        QCOMPARE(figures.progressText, text);
    }

    void boardDueChips_data()
    {
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("overdue");
        QTest::newRow("today late") << QDateTime(kNow.date(), QTime(23, 59)) << "сегодня" << 0;
        QTest::newRow("yesterday late") << QDateTime(kNow.date().addDays(-1), QTime(23, 59)) << "просроч. 1 дн" << 1;
        QTest::newRow("21 days") << QDateTime(kNow.date().addDays(21), QTime(0, 0)) << "дедлайн 21 дн" << 0;
        QTest::newRow("22 days") << QDateTime(kNow.date().addDays(22), QTime(0, 0)) << "" << 0;
    }
    void boardDueChips()
    {
        QFETCH(QDateTime, deadline);
        QFETCH(QString, chip);
        QFETCH(int, overdue);
        Env e;
        add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"), {{QStringLiteral("deadline"), toIsoLocal(deadline)}}));
        WorkBoardState board;
        await(board.loadWorkBoard());
        QCOMPARE(board.column(1)->cards()->get(0).value(QStringLiteral("view")).toMap().value(QStringLiteral("dueText")).toString(), chip);
        QCOMPARE(board.overdueCount(), overdue);
    }

    void tabBuckets_data()
    {
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("bucket");
        QTest::newRow("today early") << iso(kNow.date(), QTime(0, 5)) << "Сегодня";
        QTest::newRow("in 6 days") << iso(kNow.date().addDays(6)) << "На неделе";
        QTest::newRow("in 7 days") << iso(kNow.date().addDays(7)) << "Позже";
        QTest::newRow("not a date") << "скоро" << "Без срока";
        QTest::newRow("yesterday") << iso(kNow.date().addDays(-1)) << "Просрочено";
    }
    void tabBuckets()
    {
        QFETCH(QString, deadline);
        QFETCH(QString, bucket);
        QCOMPARE(deadlineBucket(order(QStringLiteral("x"), QStringLiteral("В работе"), {{QStringLiteral("deadline"), deadline}}), kNow.date()), bucket);
    }

    void tabHeroIsTheEarliestDelivery()
    {
        Env e;
        QList<qint64> ids;
        for (int d : {1, 3, 5})
            ids << add(order(QStringLiteral("Просрочен %1").arg(d), QStringLiteral("В работе"),
                             {{QStringLiteral("deadline"), iso(kNow.date().addDays(-d))}}));
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        QCOMPARE(qint64(tab.heroOrderId()), ids.at(2));
        QCOMPARE(tab.hero().value(QStringLiteral("figure")).toString(), QStringLiteral("5"));
        QCOMPARE(tab.hero().value(QStringLiteral("caption")).toString(), QStringLiteral("дней просрочки"));
        QCOMPARE(tab.hero().value(QStringLiteral("moreOverdueText")).toString(), QStringLiteral("Ещё 2 с просроченной сдачей"));
        // The hero is not repeated in the list under it.
        QCOMPARE(tab.statusList()->count(), 2);
    }

    void tabInWorkCardCountsOnlyActiveOrders()
    {
        Env e;
        add(order(QStringLiteral("Отменён"), QStringLiteral("Отменено"), {{QStringLiteral("fee"), QStringLiteral("90000")}}));
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        // A cancelled order alone is no work in progress.
        QVERIFY(tab.hero().isEmpty());
        add(order(QStringLiteral("Логотип"), QStringLiteral("Новые"), {{QStringLiteral("fee"), QStringLiteral("10000")}}));
        await(tab.loadOrdersTab());
        QCOMPARE(tab.hero().value(QStringLiteral("kind")).toString(), QStringLiteral("noDeadlines"));
        QCOMPARE(tab.hero().value(QStringLiteral("figure")).toString(), QStringLiteral("1"));
        QCOMPARE(tab.hero().value(QStringLiteral("incomeText")).toString(), QStringLiteral("10 000 ₽"));
    }

    void tabCancelledTabComesAndGoes()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Отменён"), QStringLiteral("Отменено")));
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        QCOMPARE(tab.tabs().size(), 6);
        tab.setStatusFilter(status::kCancelled);
        QCOMPARE(tab.statusList()->count(), 1);
        await(tab.moveOrderFromTab(id, status::kNew));
        QCOMPARE(tab.tabs().size(), 5);
        QCOMPARE(tab.statusFilter(), status::kCancelled);
        QCOMPARE(tab.emptyText(), QStringLiteral("В статусе «Отменено» пусто"));
    }

    // The date view has its own empty text and no nearest-delivery card; the status view keeps both.
    void tabDateViewHasNoHero()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Логотип"), QStringLiteral("Новые"), {{QStringLiteral("fee"), QStringLiteral("10000")}}));
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        QCOMPARE(tab.hero().value(QStringLiteral("kind")).toString(), QStringLiteral("noDeadlines"));
        QVERIFY(tab.emptyOffersCreate());
        tab.setViewMode(1);
        QVERIFY(tab.hero().isEmpty());
        QCOMPARE(tab.dateList()->count(), 1);
        QCOMPARE(tab.emptyText(), QStringLiteral("Нет заказов со сроками сдачи"));
        QVERIFY(!tab.emptyOffersCreate());
        tab.setViewMode(0);
        QCOMPARE(tab.hero().value(QStringLiteral("kind")).toString(), QStringLiteral("noDeadlines"));

        // The move sheet ticks the order's own status, and only it.
        QStringList ticked;
        for (const QVariant &c : tab.moveChoices(double(id)))
            if (c.toMap().value(QStringLiteral("current")).toBool())
                ticked << c.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(ticked, QStringList{status::kNew});
        QCOMPARE(tab.moveChoices(double(id)).size(), boardStatuses().size());
    }

    // Each shown bucket's header carries its count; completed and cancelled
    // orders are in no bucket, and an empty bucket has no header.
    void tabBucketHeadersCountTheirRows()
    {
        Env e;
        const auto due = [](int days) { return QVariantMap{{QStringLiteral("deadline"), iso(kNow.date().addDays(days))}}; };
        add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"), due(-1)));
        add(order(QStringLiteral("Лого"), QStringLiteral("Новые"), due(-3)));
        add(order(QStringLiteral("Отменён"), QStringLiteral("Отменено"), due(-2)));
        add(order(QStringLiteral("Сдан"), QStringLiteral("Завершено"), due(-2)));
        add(order(QStringLiteral("Баннер"), QStringLiteral("На проверке"), due(0)));
        add(order(QStringLiteral("Идея"), QStringLiteral("Новые")));
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        const QVariantMap headers = tab.bucketHeaders();
        QCOMPARE(headers.keys(), (QStringList{QStringLiteral("Без срока"), QStringLiteral("Просрочено"), QStringLiteral("Сегодня")}));
        const auto info = [&](const char *name) { return headers.value(QString::fromUtf8(name)).toMap(); };
        QCOMPARE(info("Просрочено").value(QStringLiteral("count")).toInt(), 2);
        QVERIFY(info("Просрочено").value(QStringLiteral("overdue")).toBool());
        QCOMPARE(info("Сегодня").value(QStringLiteral("count")).toInt(), 1);
        QVERIFY(!info("Сегодня").value(QStringLiteral("overdue")).toBool());
        QCOMPARE(info("Без срока").value(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(tab.dateList()->count(), 4);
    }

    // The nearest-delivery card is an item of the "Все" list: with it the list
    // is not empty even when no row follows it.
    void tabListEmptyCountsTheHero()
    {
        Env e;
        OrdersTabState tab;
        await(tab.loadOrdersTab());
        QVERIFY(tab.listEmpty());
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                    {{QStringLiteral("deadline"), iso(kNow.date().addDays(2))}}));
        await(tab.loadOrdersTab());
        QCOMPARE(qint64(tab.heroOrderId()), id);
        QCOMPARE(tab.statusList()->count(), 0);
        QVERIFY(!tab.listEmpty());
        tab.setViewMode(1);
        QVERIFY(!tab.listEmpty());
        tab.setViewMode(0);
        tab.setStatusFilter(status::kDone);
        QVERIFY(tab.hero().isEmpty());
        QVERIFY(tab.listEmpty());
        tab.setStatusFilter(status::kProgress);
        QVERIFY(!tab.listEmpty());
    }

    void tabQuickAdd()
    {
        Env e;
        OrdersTabState tab;
        QVERIFY(!await(tab.quickAddOrder(QStringLiteral("   "))));
        QVERIFY(await(tab.quickAddOrder(QStringLiteral("  Лого для кафе  "))));
        const Rows rows = await(listOrders());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(QStringLiteral("title")).toString(), QStringLiteral("Лого для кафе"));
        QCOMPARE(rows.at(0).value(QStringLiteral("body")).toString(), QStringLiteral("Лого для кафе"));
        QCOMPARE(rows.at(0).value(QStringLiteral("status")).toString(), status::kNew);
        QCOMPARE(tab.statusList()->count(), 1);
    }

    void listSorts()
    {
        Rows rows{order(QStringLiteral("a"), QStringLiteral("Новые"), {{QStringLiteral("id"), 5}, {QStringLiteral("amount"), QStringLiteral("50000")}}),
                  order(QStringLiteral("b"), QStringLiteral("Новые"), {{QStringLiteral("id"), 9}, {QStringLiteral("fee"), QStringLiteral("30000")}, {QStringLiteral("amount"), QStringLiteral("100000")}}),
                  order(QStringLiteral("c"), QStringLiteral("Новые"), {{QStringLiteral("id"), 7}})};
        auto ids = [](const Rows &r) { QList<qint64> o; for (const Row &x : r) o << rowId(x); return o; };
        Rows r = rows;
        sortOrderRows(r, QStringLiteral("Сначала новые"));
        QCOMPARE(ids(r), (QList<qint64>{9, 7, 5}));
        sortOrderRows(r, QStringLiteral("Сначала старые"));
        QCOMPARE(ids(r), (QList<qint64>{5, 7, 9}));
        sortOrderRows(r, QStringLiteral("Сумма по убыванию"));
        QCOMPARE(ids(r), (QList<qint64>{5, 9, 7}));
        sortOrderRows(r, QStringLiteral("Сумма по возрастанию"));
        QCOMPARE(ids(r), (QList<qint64>{7, 9, 5}));
    }

    void statusPanelSkipsCancelled()
    {
        Env e;
        add(order(QStringLiteral("a"), QStringLiteral("отменён клиентом")));
        add(order(QStringLiteral("b"), QStringLiteral("активна")));
        add(order(QStringLiteral("c"), QStringLiteral("Новые")));
        StatusStatsPanelState panel;
        await(panel.loadStatusStats());
        QCOMPARE(panel.total(), 2);
        QCOMPARE(panel.ordersOf(QStringLiteral("progress")).size(), 1);
        QCOMPARE(panel.ordersOf(QStringLiteral("cancelled")).size(), 0);
    }

    // The chart: a section per status with orders, the tied leaders enlarged,
    // the earlier one's colour glowing; none at all reads "Нет данных".
    void statusPieSections_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("radii");
        QTest::addColumn<int>("glowIndex"); // -1: the accent
        QTest::newRow("no orders") << QList<int>{0, 0, 0, 0} << QStringList{} << QList<int>{} << -1;
        QTest::newRow("tie leads earlier") << QList<int>{3, 0, 3, 1} << QStringList{"new", "review", "done"}
                                           << QList<int>{20, 20, 15} << 0;
        QTest::newRow("one status") << QList<int>{0, 0, 0, 2} << QStringList{"done"} << QList<int>{20} << 3;
        QTest::newRow("later leads") << QList<int>{1, 4, 0, 2} << QStringList{"new", "progress", "done"}
                                     << QList<int>{15, 20, 15} << 1;
    }
    void statusPieSections()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, radii);
        QFETCH(int, glowIndex);
        const QStringList all{"new", "progress", "review", "done"};
        const QList<QColor> colours{Qt::gray, Qt::yellow, Qt::red, Qt::green};
        QList<StatusPieEntry> entries;
        for (int i = 0; i < 4; ++i)
            entries.append({all.at(i), all.at(i), colours.at(i), counts.at(i)});
        const StatusPie pie = buildStatusPie(entries, Qt::blue);
        QStringList gotKeys;
        QList<int> gotRadii;
        double angle = -90, sweep = 0;
        for (const StatusPieSection &s : pie.sections) {
            gotKeys << s.key;
            gotRadii << s.radius;
            QCOMPARE(s.startAngle, angle); // clockwise from the top, no overlap
            angle += s.sweepAngle;
            sweep += s.sweepAngle;
            QVERIFY(s.lightColour.lightnessF() > s.colour.lightnessF() || s.colour.lightnessF() == 1);
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotRadii, radii);
        QCOMPARE(pie.empty(), keys.isEmpty());
        if (!keys.isEmpty())
            QVERIFY(qFuzzyCompare(sweep, 360.0));
        QCOMPARE(pie.glow, glowIndex < 0 ? QColor(Qt::blue) : colours.at(glowIndex));
        int total = 0;
        for (int c : counts)
            total += c;
        QCOMPARE(pie.total, total);
    }

    // The panel feeds the chart from its live orders: cancelled ones and
    // unknown statuses as the tiles count them.
    void statusPanelPie()
    {
        Env e;
        {
            StatusStatsPanelState empty;
            await(empty.loadStatusStats());
            QVERIFY(empty.pieMap().value(QStringLiteral("empty")).toBool());
            QCOMPARE(empty.counters().size(), 4);
        }
        add(order(QStringLiteral("a"), QStringLiteral("отменён клиентом")));
        add(order(QStringLiteral("b"), QStringLiteral("непонятно что")));
        add(order(QStringLiteral("c"), QStringLiteral("Новые")));
        add(order(QStringLiteral("d"), QStringLiteral("Новые")));
        StatusStatsPanelState panel;
        await(panel.loadStatusStats());
        const QVariantMap pie = panel.pieMap();
        QVERIFY(!pie.value(QStringLiteral("empty")).toBool());
        QCOMPARE(pie.value(QStringLiteral("total")).toInt(), 3);
        const QVariantList sections = pie.value(QStringLiteral("sections")).toList();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("key")).toString(), QStringLiteral("new"));
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("radius")).toInt(), 20);
        QCOMPARE(sections.at(1).toMap().value(QStringLiteral("key")).toString(), QStringLiteral("progress"));
        QCOMPARE(sections.at(1).toMap().value(QStringLiteral("radius")).toInt(), 15);
    }

    // --- the order card

    void cardRefusesUnreadableAmounts_data() { amountEditCases(); }
    void cardRefusesUnreadableAmounts()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(QString, value);
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"), {{QStringLiteral("amount"), QStringLiteral("80000")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QSignalSpy snack(&card, &OrderCardState::snack);
        QCOMPARE(await(card.editOrderTextField(column, typed)), stored);
        QCOMPARE(storedRow(id).value(column).toString(), value);
        QCOMPARE(card.order().value(column).toString(), value);
        QCOMPARE(snack.count(), stored ? 0 : 1);
    }

    // Each editor carries its own title; the details and the description take several lines.
    void cardEditorTitles_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("multiLine");
        QTest::newRow("title") << "title" << "Название заказа" << false;
        QTest::newRow("amount") << "amount" << "Сумма заказа" << false;
        QTest::newRow("fee") << "fee" << "Наш гонорар" << false;
        QTest::newRow("project") << "project" << "Проект" << false;
        QTest::newRow("details") << "orderDetails" << "Детали заказа" << true;
        QTest::newRow("tax") << "taxPercent" << "Налог с дохода, %" << false;
        QTest::newRow("contact person") << "contactName" << "Контактное лицо клиента" << false;
        QTest::newRow("phone") << "contact" << "Телефон контакта" << false;
        QTest::newRow("description") << "body" << "Описание" << true;
    }
    void cardEditorTitles()
    {
        QFETCH(QString, column);
        QFETCH(QString, title);
        QFETCH(bool, multiLine);
        Env e;
        OrderCardState card;
        card.setInitialOrder(order(QStringLiteral("Сайт"), QStringLiteral("Новые")));
        QCOMPARE(card.editorTitle(column), title);
        QCOMPARE(card.editorMultiLine(column), multiLine);
        // A details row opens the same editor.
        for (const QVariant &r : card.details()) {
            const QVariantMap row = r.toMap();
            if (row.value(QStringLiteral("action")).toString() == QStringLiteral("edit:") + column) {
                QCOMPARE(row.value(QStringLiteral("editorTitle")).toString(), title);
                QCOMPARE(row.value(QStringLiteral("multiLine")).toBool(), multiLine);
            }
        }
    }

    void cardFeeLine_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fee and transit") << "80000" << "50000" << "fee" << "Наш гонорар  50 000 ₽   ·   транзит 30 000 ₽";
        QTest::newRow("fee is the amount") << "50000" << "50000" << "fee" << "Наш гонорар  50 000 ₽";
        QTest::newRow("no fee") << "80000" << "0" << "notice" << "Гонорар не выделен — доходом считается вся сумма. Указать";
        QTest::newRow("neither") << "" << "" << "none" << "";
    }
    void cardFeeLine()
    {
        QFETCH(QString, amount);
        QFETCH(QString, fee);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        Env e;
        OrderCardState card;
        card.setInitialOrder(order(QStringLiteral("Сайт"), QStringLiteral("Новые"),
                                   {{QStringLiteral("amount"), amount}, {QStringLiteral("fee"), fee}}));
        const QVariantMap line = card.feeLine();
        QCOMPARE(line.value(QStringLiteral("kind")).toString(), kind);
        const QString text = kind == u"notice" ? line.value(QStringLiteral("text")).toString()
                                               : line.value(QStringLiteral("label")).toString() + line.value(QStringLiteral("feeText")).toString()
                                                     + line.value(QStringLiteral("transitLabel")).toString()
                                                     + line.value(QStringLiteral("transitText")).toString();
        QCOMPARE(text, shown);
    }

    // The pickers' days: a received payment never after today, an expected one up to two years ahead.
    void cardPickerRanges_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate today = kNow.date();
        QTest::newRow("start") << "start" << QDate(2020, 1, 1) << QDate(2100, 1, 1);
        QTest::newRow("deadline") << "deadline" << QDate(2020, 1, 1) << today.addDays(1825);
        QTest::newRow("stage") << "stage" << today.addDays(-365) << today.addDays(1095);
        QTest::newRow("remainder") << "remainder" << QDate(2020, 1, 1) << today.addDays(730);
        QTest::newRow("received") << "received" << QDate(2020, 1, 1) << today;
        QTest::newRow("planned") << "planned" << QDate(2020, 1, 1) << today.addDays(730);
    }
    void cardPickerRanges()
    {
        QFETCH(QString, picker);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        Env e;
        OrderCardState card;
        const QVariantMap r = card.pickerRange(picker);
        QCOMPARE(r.value(QStringLiteral("first")).toDateTime().date(), first);
        QCOMPARE(r.value(QStringLiteral("last")).toDateTime().date(), last);
    }

    void cardFinanceRight()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"), {{QStringLiteral("amount"), QStringLiteral("80000")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        card.setProperty("canEditFinances", false);
        QSignalSpy snack(&card, &OrderCardState::snack);
        QVERIFY(!await(card.editOrderTextField(QStringLiteral("fee"), QStringLiteral("1000"))));
        QCOMPARE(snack.value(0).value(0).toString(), QStringLiteral("Финансы правит только владелец базы"));
        QVERIFY(await(card.editOrderTextField(QStringLiteral("title"), QStringLiteral("Новое"))));
        QCOMPARE(storedRow(id).value(QStringLiteral("title")).toString(), QStringLiteral("Новое"));
        // At the tap already: the money rows open no editor, the others do.
        snack.clear();
        for (const char *column : {"amount", "fee", "taxPercent"}) {
            QVERIFY(!card.mayEdit(QString::fromLatin1(column)));
            QCOMPARE(snack.takeFirst().value(0).toString(), QStringLiteral("Финансы правит только владелец базы"));
        }
        QVERIFY(card.mayEdit(QStringLiteral("title")));
        QVERIFY(snack.isEmpty());
        card.setProperty("canEditFinances", true);
        QVERIFY(card.mayEdit(QStringLiteral("taxPercent")));
    }

    void cardStagesAddToggleRemove()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые")));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QVERIFY(await(card.addStage(QStringLiteral("Согласовать макет"))));
        QVERIFY(await(card.addStage(QStringLiteral("Сверстать"))));
        QCOMPARE(storedRow(id).value(QStringLiteral("checklist")).toString(),
                 QStringLiteral(R"([{"text":"Согласовать макет","done":false},{"text":"Сверстать","done":false}])"));
        QVERIFY(await(card.toggleStageDone(1)));
        QVERIFY(await(card.removeStage(0)));
        QCOMPARE(storedRow(id).value(QStringLiteral("checklist")).toString(), QStringLiteral(R"([{"text":"Сверстать","done":true}])"));
        QVERIFY(await(card.rescheduleStage(0, QDate(2026, 3, 5))));
        const QVariantMap s = card.stageMaps().at(0);
        QCOMPARE(s.value(QStringLiteral("title")).toString(), QStringLiteral("Сверстать"));
        QCOMPARE(s.value(QStringLiteral("text")).toString(), QStringLiteral("Сверстать — до 05.03"));
        QCOMPARE(s.value(QStringLiteral("datetime")).toString(), QStringLiteral("2026-03-05T10:00:00.000"));
    }

    void cardKeepsAnUnreadableChecklist()
    {
        Env e;
        const QString broken = QStringLiteral("[{\"text\": \"Монтаж\", \"done\": fal");
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"), {{QStringLiteral("checklist"), broken}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QVERIFY(card.stagesReadOnly());
        QVERIFY(card.stagesView().isEmpty());
        QVERIFY(!await(card.addStage(QStringLiteral("Новый пункт"))));
        QCOMPARE(storedRow(id).value(QStringLiteral("checklist")).toString(), broken);
    }

    void cardStageWriteKeepsEditsMadeElsewhere()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"),
                                    {{QStringLiteral("checklist"), QStringLiteral(R"([{"text":"Бриф","done":false}])")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        // The assistant adds a stage while the card is open.
        await(updateNote(id, {{QStringLiteral("checklist"),
                               QStringLiteral(R"([{"text":"Бриф","done":false,"title":"Бриф","datetime":"","priority":"обычный","offsetDays":null},{"text":"Сдача","done":false}])")}}));
        QVERIFY(await(card.toggleStageDone(0)));
        const DecodedStages now = decodeChecklist(storedRow(id).value(QStringLiteral("checklist")).toString());
        QCOMPARE(now.stages.size(), 2);
        QCOMPARE(now.stages.at(0).value(QStringLiteral("done")).toBool(), true);
        QCOMPARE(now.stages.at(0).value(QStringLiteral("priority")).toString(), QStringLiteral("обычный"));
        QCOMPARE(now.stages.at(1).value(QStringLiteral("text")).toString(), QStringLiteral("Сдача"));
        QCOMPARE(card.stageMaps().size(), 2);
        // A stage removed elsewhere cannot be toggled: nothing is written.
        await(updateNote(id, {{QStringLiteral("checklist"), QStringLiteral(R"([{"text":"Сдача","done":false}])")}}));
        QVERIFY(!await(card.toggleStageDone(0)));
        QCOMPARE(storedRow(id).value(QStringLiteral("checklist")).toString(), QStringLiteral(R"([{"text":"Сдача","done":false}])"));
        QCOMPARE(card.stageMaps().size(), 1);
    }

    void checklistDecoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stages");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("null") << QString() << 0 << false;
        QTest::newRow("empty list") << "[]" << 0 << false;
        QTest::newRow("object") << R"({"text":"a"})" << 0 << true;
        QTest::newRow("item not object") << R"([{"text":"a"}, 3])" << 0 << true;
        QTest::newRow("two") << R"([{"text":"a","done":"true"},{"done":true}])" << 2 << false;
    }
    void checklistDecoding()
    {
        QFETCH(QString, text);
        QFETCH(int, stages);
        QFETCH(bool, unreadable);
        const DecodedStages d = decodeChecklist(text);
        QCOMPARE(d.stages.size(), stages);
        QCOMPARE(d.unreadable, unreadable);
        if (stages == 2) {
            QCOMPARE(d.stages.at(0).value(QStringLiteral("done")).toBool(), false); // the text "true" is not done
            QCOMPARE(d.stages.at(1).value(QStringLiteral("text")).toString(), QString());
        }
    }

    void inferKinds_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<bool>("unpaidRow");
        QTest::addColumn<QString>("kind");
        QTest::newRow("first part") << 10000.0 << QList<double>{} << false << "prepay";
        QTest::newRow("first whole") << 30000.0 << QList<double>{} << false << "payment";
        QTest::newRow("rest after part") << 20000.0 << QList<double>{10000} << false << "final";
        QTest::newRow("part after part") << 5000.0 << QList<double>{10000} << false << "payment";
        QTest::newRow("after a promise") << 30000.0 << QList<double>{} << true << "final";
    }
    void inferKinds()
    {
        QFETCH(double, amount);
        QFETCH(QList<double>, paid);
        QFETCH(bool, unpaidRow);
        QFETCH(QString, kind);
        Rows rows;
        for (double p : paid)
            rows.append({{QStringLiteral("amount"), p}, {QStringLiteral("paidAt"), QStringLiteral("2026-03-01T10:00:00.000")}});
        if (unpaidRow)
            rows.append({{QStringLiteral("amount"), 30000.0}, {QStringLiteral("plannedAt"), QStringLiteral("2026-04-01T00:00:00.000")}});
        QCOMPARE(inferPaymentKind(amount, 0, 30000, rows), kind);
    }

    void cardRemainderIsClientMoney()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                    {{QStringLiteral("amount"), QStringLiteral("100000")}, {QStringLiteral("fee"), QStringLiteral("40000")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        await(card.loadOrderCardPayments());
        // The editor proposes what the client still transfers, not the fee left.
        QCOMPARE(card.paymentEditorDefaults({}).value(QStringLiteral("amountText")).toString(), QStringLiteral("100000"));
        QVERIFY(await(card.requestRemainder(kNow.date().addDays(7))));
        Rows rows = await(listOrderPayments(id));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(paymentAmount(rows.at(0)), 100000.0);
        QCOMPARE(rows.at(0).value(QStringLiteral("kind")).toString(), QStringLiteral("payment"));
        await(card.markPaymentReceived(rowId(rows.at(0))));
        QCOMPARE(card.paymentsSection().value(QStringLiteral("leftFigure")).toString(), QStringLiteral("✓"));
        QCOMPARE(computeRemainingIncome(false, card.orderPayments(), 100000, 40000), 0.0);
        QCOMPARE(card.clientRemainder(), 0.0);
    }

    void cardPaymentEditorSaves()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"), {{QStringLiteral("fee"), QStringLiteral("40000")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        await(card.loadOrderCardPayments());
        QCOMPARE(await(card.savePayment(0, QStringLiteral("ноль"), true, kNow, {}, {})), QStringLiteral("Укажите сумму платежа"));
        QCOMPARE(await(listOrderPayments(id)).size(), 0);
        // Received tomorrow would be counted nowhere: refused; the same day planned is a promise.
        QVERIFY(await(card.savePayment(0, QStringLiteral("45 000"), true, kNow.addDays(1), {}, {})).startsWith(
            QStringLiteral("Полученный платёж не может быть датирован позже сегодняшнего дня")));
        QCOMPARE(await(listOrderPayments(id)).size(), 0);
        QCOMPARE(await(card.savePayment(0, QStringLiteral("45 000"), false, kNow.addDays(1), {}, {})), QString());
        await(card.deleteOrderPayment(rowId(await(listOrderPayments(id)).value(0))));
        QCOMPARE(await(card.savePayment(0, QStringLiteral("45 000"), true, kNow, {}, QStringLiteral(" на карту "))), QString());
        const Row p = await(listOrderPayments(id)).value(0);
        QCOMPARE(p.value(QStringLiteral("note")).toString(), QStringLiteral("на карту"));
        const QVariantMap s = card.paymentsSection();
        QCOMPARE(s.value(QStringLiteral("leftFigure")).toString(), QStringLiteral("+5 000 ₽"));
        QVERIFY(s.value(QStringLiteral("overpaid")).toBool());
        // Edit to waiting: paidAt cleared, plannedAt the chosen day.
        QCOMPARE(await(card.savePayment(rowId(p), QStringLiteral("10000"), false, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QStringLiteral("prepay"), {})), QString());
        const Row q = await(listOrderPayments(id)).value(0);
        QVERIFY(q.value(QStringLiteral("paidAt")).isNull());
        QCOMPARE(q.value(QStringLiteral("plannedAt")).toString(), QStringLiteral("2026-04-01T00:00:00.000"));
        await(card.deleteOrderPayment(rowId(q)));
        QCOMPARE(card.paymentRows()->count(), 0);
    }

    void cardDatesAndLinks()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                    {{QStringLiteral("links"), QStringLiteral("a\n\n  b  \n")}, {QStringLiteral("fee"), QStringLiteral("90000")},
                                     {QStringLiteral("deadline"), QStringLiteral("2026-03-20T00:00:00.000")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QCOMPARE(card.links(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        await(card.pickStartDate(QDate(2026, 1, 10)));
        QCOMPARE(storedRow(id).value(QStringLiteral("datetime")).toString(), QStringLiteral("2026-01-10T12:00:00.000"));
        QCOMPARE(card.dates().value(QStringLiteral("incomeLine")).toString(), QStringLiteral("Доход признаётся по 3 мес · ≈ 30 000 ₽/мес"));
        await(card.pickStartTime(9, 30));
        await(card.pickStartDate(QDate(2026, 1, 11)));
        QCOMPARE(storedRow(id).value(QStringLiteral("datetime")).toString(), QStringLiteral("2026-01-11T09:30:00.000"));
        QVERIFY(await(card.saveOrderLocation(QStringLiteral("  Невский 1  "))));
        QCOMPARE(storedRow(id).value(QStringLiteral("location")).toString(), QStringLiteral("Невский 1"));
        await(card.removeOrderLink(0));
        QCOMPARE(storedRow(id).value(QStringLiteral("links")).toString(), QStringLiteral("b"));
        auto *opener = new FakeUrlOpener;
        UrlOpener::setInstance(opener);
        QVERIFY(card.openOrderLink(QStringLiteral("example.com/x")));
        QCOMPARE(opener->opened.value(0).toString(), QStringLiteral("https://example.com/x"));
        Prefs::instance().setValue(QStringLiteral("address"), QStringLiteral("Литейный 2"));
        QVERIFY(card.routeFromHome(QStringLiteral("Невский 1")));
        const QString route = opener->opened.value(1).toString(QUrl::FullyEncoded);
        QVERIFY2(route.contains(QStringLiteral("rtt=auto")) && route.contains(QStringLiteral("~")), qPrintable(route));
        UrlOpener::setInstance(nullptr);
    }

    // Another writer (a second card, a sync) changed the links after this card opened.
    void cardLinkEditsKeepLinksAddedElsewhere()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"), {{QStringLiteral("links"), QStringLiteral("a\nb")}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        await(updateNote(id, Row{{QStringLiteral("links"), QStringLiteral("a\nb\nc")}}));
        QVERIFY(await(card.addOrderLink(QStringLiteral("d"))));
        QCOMPARE(storedRow(id).value(QStringLiteral("links")).toString(), QStringLiteral("a\nb\nc\nd"));
        QCOMPARE(card.links(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        // Elsewhere «a» goes and «e» comes; this card still shows «a» first and removes «b».
        await(updateNote(id, Row{{QStringLiteral("links"), QStringLiteral("b\nc\nd\ne")}}));
        await(card.removeOrderLink(1));
        QCOMPARE(storedRow(id).value(QStringLiteral("links")).toString(), QStringLiteral("c\nd\ne"));
        QCOMPARE(card.links(), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
    }

    // The priority and source sheets: their titles and options, the current
    // one marked, and a choice stored (a priority also when it is the same).
    void cardPickerSheets_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<int>("optionCount");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("choice");
        QTest::newRow("priority") << "priority" << "Приоритет" << true << 3 << "обычный" << "высокий";
        QTest::newRow("priority, same again") << "priority" << "Приоритет" << true << 3 << "средний" << "средний";
        QTest::newRow("source") << "source" << "Источник" << false << 8 << "Avito" << "Сарафан";
        QTest::newRow("source, none before") << "source" << "Источник" << false << 8 << "" << "Другое";
    }
    void cardPickerSheets()
    {
        QFETCH(QString, column);
        QFETCH(QString, initial);
        QFETCH(QString, choice);
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"), {{column, initial}}));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        const QVariantMap picker = card.pickerFor(column);
        QTEST(picker.value(QStringLiteral("title")).toString(), "title");
        QTEST(picker.value(QStringLiteral("coloured")).toBool(), "coloured");
        const QVariantList options = picker.value(QStringLiteral("options")).toList();
        QTEST(int(options.size()), "optionCount");
        auto currentOf = [](const QVariantList &opts) {
            QStringList marked;
            for (const QVariant &o : opts)
                if (o.toMap().value(QStringLiteral("current")).toBool())
                    marked << o.toMap().value(QStringLiteral("label")).toString();
            return marked;
        };
        QCOMPARE(currentOf(options), initial.isEmpty() ? QStringList{} : QStringList{initial});
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);
        await(card.pickOrderOption(column, choice));
        QCOMPARE(storedRow(id).value(column).toString(), choice);
        QCOMPARE(card.order().value(column).toString(), choice);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(currentOf(card.pickerFor(column).value(QStringLiteral("options")).toList()), QStringList{choice});
    }

    // The type row: an order with a client opens no sheet and says why; a
    // record without one switches, and the same type again writes nothing.
    void cardTypePicker_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("with a client") << "7" << "заметка" << false << "задача"
                                       << "У заказа с клиентом тип всегда «задача». Тип переключается у внутренних записей без клиента.";
        QTest::newRow("no client, to a note") << "" << "заметка" << true << "заметка"
                                              << "Теперь это заметка: запись живёт в секторе «Личное».";
        QTest::newRow("no client, to an event") << "" << "событие" << true << "событие"
                                                << "Теперь это событие: запись живёт в секторе «Личное».";
        QTest::newRow("no client, same type") << "" << "задача" << true << "задача" << "";
    }
    void cardTypePicker()
    {
        QFETCH(QString, clientId);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        Env e;
        QVariantMap extra{{QStringLiteral("type"), QStringLiteral("задача")}};
        if (!clientId.isEmpty()) {
            extra.insert(QStringLiteral("clientId"), clientId.toLongLong());
            extra.insert(QStringLiteral("clientName"), QStringLiteral("Ольга"));
        }
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("Новые"), extra));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QSignalSpy snack(&card, &OrderCardState::snack);
        const QVariantMap picker = card.openPicker(QStringLiteral("type"));
        QTEST(!picker.isEmpty(), "opens");
        if (picker.isEmpty()) {
            // Said at the tap, before any sheet.
            QCOMPARE(snack.count(), 1);
            QCOMPARE(snack.value(0).value(0).toString(), message);
            QCOMPARE(storedRow(id).value(QStringLiteral("type")).toString(), stored);
            return;
        }
        QCOMPARE(snack.count(), 0);
        QCOMPARE(picker.value(QStringLiteral("title")).toString(), QStringLiteral("Тип записи"));
        QCOMPARE(picker.value(QStringLiteral("options")).toList().size(), 3);
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);
        await(card.pickOrderOption(QStringLiteral("type"), choice));
        QCOMPARE(storedRow(id).value(QStringLiteral("type")).toString(), stored);
        QCOMPARE(snack.count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(snack.value(0).value(0).toString(), message);
        else
            QCOMPARE(changed.count(), 0);
    }

    void cardTrashAndStatus()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе")));
        OrderCardState card;
        card.setInitialOrder(storedRow(id));
        QSignalSpy snack(&card, &OrderCardState::snack);
        QVERIFY(await(card.changeOrderStatus(status::kReview)));
        QCOMPARE(snack.value(0).value(0).toString(), QStringLiteral("Статус: На проверке"));
        QSignalSpy closed(&card, &OrderCardState::closeRequested);
        QVERIFY(await(card.trashOrder()));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!await(getOrder(id)));
    }

    // --- the payment prompt

    void promptAmounts_data()
    {
        QTest::addColumn<double>("rest");
        QTest::addColumn<double>("income");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("effective");
        QTest::addColumn<bool>("submit");
        QTest::newRow("thousands") << 30000.0 << 40000.0 << "25" << 25000.0 << true;
        QTest::newRow("above rest") << 30000.0 << 40000.0 << "50" << 50000.0 << false;
        QTest::newRow("too big to expand") << 30000.0 << 10000.0 << "50" << 50.0 << true;
        QTest::newRow("no income") << 30000.0 << 0.0 << "50" << 50.0 << true;
        QTest::newRow("999") << 1000000.0 << 700000.0 << "999" << 999000.0 << true;
        QTest::newRow("rest exactly") << 30000.0 << 40000.0 << "30000" << 30000.0 << true;
        QTest::newRow("a kopeck more") << 30000.0 << 40000.0 << "30000,01" << 30000.01 << false;
        QTest::newRow("words") << 30000.0 << 40000.0 << "много" << 0.0 << false;
    }
    void promptAmounts()
    {
        QFETCH(double, rest);
        QFETCH(double, income);
        QFETCH(QString, typed);
        QFETCH(double, effective);
        QFETCH(bool, submit);
        OrderPaymentPromptState p;
        p.setFigures(rest, income);
        p.setAmountText(typed);
        QCOMPARE(p.effectiveAmount(), effective);
        QCOMPARE(p.canSubmit(), submit);
    }

    void promptPaidInFullSettlesTheOrder()
    {
        Env e;
        const qint64 id = add(order(QStringLiteral("Сайт"), QStringLiteral("В работе"),
                                    {{QStringLiteral("amount"), QStringLiteral("100000")}, {QStringLiteral("fee"), QStringLiteral("40000")}}));
        PaymentFields f;
        f.paidAt = kNow.addDays(-2);
        await(insertPayment(id, 30000, f));
        const PromptFigures fig = paymentPromptFigures(storedRow(id), await(listOrderPayments(id)));
        QCOMPARE(fig.rest, 70000.0);
        QCOMPARE(await(recordRemainderReceived(id)), 70000.0);
        const Rows rows = await(listOrderPayments(id));
        QCOMPARE(computeRemainingIncome(false, rows, 100000, 40000), 0.0);
        QCOMPARE(await(recordRemainderReceived(id)), 0.0);
    }
};

TARVOLEN_TEST_MAIN(TestOrdersUi)
#include "tst_ordersui.moc"
