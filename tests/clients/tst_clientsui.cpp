// The client screens' view-models over a real database: search and filter of
// the list, the narrow page's texts, the edit form's save and its failure,
// and a returning client found again instead of written twice.
#include "../common/testenv.h"
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "clients/clientstore.h"
#include "clients/ui/clientcard.h"
#include "clients/ui/clientsscreen.h"
#include "clients/search.h"
#include "data/querycache.h"
#include "money/clientmoney.h"
#include "orders/ui/ordercard.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "ui/overlayhost.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QStringList shownNames(const ClientsScreenState &s)
{
    QStringList out;
    for (const Row &c : s.shownClients())
        out << c.value(QStringLiteral("name")).toString();
    return out;
}

qint64 addClient(const QString &name, const QString &phone, const QString &email = {}, const QString &company = {},
                 const QString &notes = {})
{
    Row r{{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), isoNow()}};
    if (!phone.isEmpty())
        r.insert(QStringLiteral("phone"), phone);
    if (!email.isEmpty())
        r.insert(QStringLiteral("email"), email);
    if (!company.isEmpty())
        r.insert(QStringLiteral("company"), company);
    if (!notes.isEmpty())
        r.insert(QStringLiteral("notes"), notes);
    return await(insertClient(r));
}

qint64 addOrder(qint64 clientId, const QString &status, const QString &fee)
{
    Row r{{QStringLiteral("type"), kOrderType},
          {QStringLiteral("title"), QStringLiteral("Заказ")},
          {QStringLiteral("body"), QStringLiteral("Заказ")},
          {QStringLiteral("status"), status},
          {QStringLiteral("fee"), fee},
          {QStringLiteral("createdAt"), isoNow()}};
    if (clientId)
        r.insert(QStringLiteral("clientId"), clientId);
    return await(insertNote(r));
}

} // namespace

class TstClientsUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    qint64 anna = 0, leto = 0, boris = 0, nobody = 0;

    void fill()
    {
        env = std::make_unique<TestEnv>();
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        // Complete, with an order in work.
        anna = addClient(QStringLiteral("Анна Смирнова"), QStringLiteral("+7 912 000-11-22"), QStringLiteral("anna@example.ru"),
                         QStringLiteral("Студия «Север»"), QStringLiteral("дизайн меню"));
        // The company repeats the name in another case; no email, no notes.
        leto = addClient(QStringLiteral("ООО Лето"), QStringLiteral("8 (495) 111-22-33"), {}, QStringLiteral("ооо лето"));
        // Complete, only a finished order.
        boris = addClient(QStringLiteral("Борис Ёлкин"), QStringLiteral("+7 903 555-66-77"), QStringLiteral("b@example.ru"), {},
                          QStringLiteral("монтаж роликов"));
        // Nothing but a name.
        nobody = addClient(QStringLiteral("Вера"), {});
        addOrder(anna, QStringLiteral("В работе"), QStringLiteral("30000"));
        addOrder(boris, QStringLiteral("Завершено"), QStringLiteral("12000"));
        addOrder(0, QStringLiteral("Новые"), QStringLiteral("5000"));
    }
private Q_SLOTS:
    void init()
    {
        try {
            fill();
        } catch (const AppError &e) {
            QFAIL(qPrintable(errorText(e)));
        }
    }
    void cleanup() { env.reset(); }

    void searchAndFilter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        const QStringList all{QStringLiteral("Вера"), QStringLiteral("Борис Ёлкин"), QStringLiteral("ООО Лето"), QStringLiteral("Анна Смирнова")};
        QTest::newRow("all, newest first") << 0 << QString() << all;
        QTest::newRow("in work") << 1 << QString() << QStringList{QStringLiteral("Анна Смирнова")};
        QTest::newRow("missing data") << 2 << QString() << QStringList{QStringLiteral("Вера"), QStringLiteral("ООО Лето")};
        QTest::newRow("name, any case") << 0 << QStringLiteral("смирн") << QStringList{QStringLiteral("Анна Смирнова")};
        QTest::newRow("ё typed as е") << 0 << QStringLiteral("елкин") << QStringList{QStringLiteral("Борис Ёлкин")};
        QTest::newRow("company") << 0 << QStringLiteral("север") << QStringList{QStringLiteral("Анна Смирнова")};
        QTest::newRow("phone in another form") << 0 << QStringLiteral("89120001122") << QStringList{QStringLiteral("Анна Смирнова")};
        QTest::newRow("email") << 0 << QStringLiteral("b@example") << QStringList{QStringLiteral("Борис Ёлкин")};
        QTest::newRow("query within the filter") << 2 << QStringLiteral("анна") << QStringList{};
        QTest::newRow("every word must occur") << 0 << QStringLiteral("анна ёлкин") << QStringList{};
        QTest::newRow("blank query is no query") << 0 << QStringLiteral("   ") << all;
    }
    void searchAndFilter()
    {
        QFETCH(int, filter);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        ClientsScreenState s;
        await(s.loadClientsScreen());
        s.setFilter(filter);
        s.setQuery(query);
        QCOMPARE(shownNames(s), names);
        QCOMPARE(s.shown()->rowCount(), names.size());
    }

    // "Признано" on the clients section is the money screens' recognised
    // income: a new order's fee is planned, not recognised, on every screen.
    void newOrderIsNotRecognised()
    {
        const qint64 galina = addClient(QStringLiteral("Галина"), QStringLiteral("+7 900 100-20-30"));
        addOrder(galina, QStringLiteral("Новые"), QStringLiteral("50000"));
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QString tile;
        for (const QVariant &t : s.tiles())
            if (t.toMap().value(QStringLiteral("label")).toString() == QStringLiteral("Признано"))
                tile = t.toMap().value(QStringLiteral("value")).toString();
        QCOMPARE(tile, QStringLiteral("42 000 ₽")); // Анна's order in work and Борис's finished one
        QCOMPARE(s.turnover().value(QStringLiteral("turnoverText")).toString(), QStringLiteral("42 000 ₽"));
        s.setSelectedClientId(double(galina));
        const QVariantMap pane = s.pane();
        QCOMPARE(pane.value(QStringLiteral("name")).toString(), QStringLiteral("Галина"));
        QCOMPARE(pane.value(QStringLiteral("recognisedText")).toString(), QStringLiteral("0 ₽"));
        QCOMPARE(pane.value(QStringLiteral("hasBar")).toBool(), false);
        // The order is still hers and still expected from her.
        QCOMPARE(pane.value(QStringLiteral("ordersHeader")).toString(), QStringLiteral("ЗАКАЗЫ · 1"));
        QCOMPARE(pane.value(QStringLiteral("owesText")).toString(), QStringLiteral("50 000 ₽"));
    }

    // A clients screen made again at the same data state (a revisit) shows
    // what the last one read without reading; a write, even unannounced, reads.
    void aRevisitAtTheSameDataReadsNothing()
    {
        const auto reads = [] { return QueryCache::instance().hits() + QueryCache::instance().misses(); };
        const auto picture = [](const ClientsScreenState &s) {
            QVariantList views;
            for (int i = 0; i < s.shown()->count(); ++i)
                views << s.shown()->viewAt(i);
            return QVariantList{s.tiles(), s.turnover(), s.debts(), s.earners(), s.unassigned(), views};
        };
        QVariantList first;
        {
            ClientsScreenState s;
            await(s.loadClientsScreen());
            first = picture(s);
        }
        const qint64 before = reads();
        {
            ClientsScreenState again;
            await(again.loadClientsScreen());
            QCOMPARE(reads(), before);
            QCOMPARE(picture(again), first);
        }
        addOrder(leto, QStringLiteral("В работе"), QStringLiteral("7000"));
        ClientsScreenState afterWrite;
        await(afterWrite.loadClientsScreen());
        QVERIFY(reads() > before);
        QVERIFY(picture(afterWrite) != first);
        ClientsScreenState fresh;
        await(fresh.loadClientsScreen());
        QCOMPARE(picture(fresh), picture(afterWrite));
    }

    // A screen made at a data state already read shows it as made: its
    // bindings never see an empty list first.
    void aScreenMadeAtAKeptStateShowsItAtOnce()
    {
        ClientsScreenState first;
        await(first.loadClientsScreen());
        const int reads = clientBookReads();
        ClientsScreenState again;
        QVERIFY(!again.loading());
        QCOMPARE(again.shown()->count(), first.shown()->count());
        QCOMPARE(again.tiles(), first.tiles());
        QCOMPARE(again.pane(), first.pane());
        await(again.loadClientsScreen());
        QCOMPARE(clientBookReads(), reads);
    }

    // The pane and the cards follow the selection; a selection the query
    // hides falls back to the first shown client.
    void theSelectionReachesThePaneAndTheCards()
    {
        ClientsScreenState s;
        await(s.loadClientsScreen());
        const auto selectedNames = [&s] {
            QStringList out;
            for (int i = 0; i < s.shown()->count(); ++i)
                if (s.shown()->viewAt(i).value(QStringLiteral("selected")).toBool())
                    out << s.shown()->viewAt(i).value(QStringLiteral("name")).toString();
            return out;
        };
        QCOMPARE(s.pane().value(QStringLiteral("name")).toString(), QStringLiteral("Вера"));
        QCOMPARE(selectedNames(), QStringList{QStringLiteral("Вера")});
        s.setSelectedClientId(double(boris));
        QCOMPARE(s.pane().value(QStringLiteral("name")).toString(), QStringLiteral("Борис Ёлкин"));
        QCOMPARE(selectedNames(), QStringList{QStringLiteral("Борис Ёлкин")});
        s.setQuery(QStringLiteral("анна"));
        QCOMPARE(s.pane().value(QStringLiteral("name")).toString(), QStringLiteral("Анна Смирнова"));
        QCOMPARE(selectedNames(), QStringList{QStringLiteral("Анна Смирнова")});
        s.setQuery(QString());
        QCOMPARE(s.pane().value(QStringLiteral("name")).toString(), QStringLiteral("Борис Ёлкин"));
    }

    // The tiles come from the orders alone; what a client paid and owes is
    // summed for the cards read, and for everyone only once the rankings or
    // the turnover below the list are read, with the same figures.
    void paymentsAreSummedForWhatIsRead()
    {
        const qint64 order = await(listClientNotes(anna)).first().value(QStringLiteral("id")).toLongLong();
        const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
        PaymentFields paid;
        paid.paidAt = now.addDays(-20);
        await(insertPayment(order, 10000, paid));
        PaymentFields late;
        late.plannedAt = now.addDays(-5);
        await(insertPayment(order, 20000, late));
        ClientsScreenState s;
        await(s.loadClientsScreen());
        const std::shared_ptr<const ClientBook> book = currentClientBook();
        QVERIFY(book);
        QCOMPARE(book->moneySums(), 0);
        QStringList tiles;
        for (const QVariant &t : s.tiles())
            tiles << t.toMap().value(QStringLiteral("value")).toString();
        QCOMPARE(tiles, (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("42 000 ₽"), QStringLiteral("21 000 ₽")}));
        QCOMPARE(book->moneySums(), 0);
        int annaAt = -1;
        for (int i = 0; i < s.shown()->count(); ++i)
            if (rowId(s.shown()->rowAt(i)) == anna)
                annaAt = i;
        QCOMPARE(s.shown()->viewAt(annaAt).value(QStringLiteral("owesText")).toString(), QStringLiteral("должен 20 000 ₽"));
        QCOMPARE(book->moneySums(), 1);
        const QVariantList debts = s.debts().value(QStringLiteral("rows")).toList();
        QCOMPARE(book->moneySums(), 4);
        QCOMPARE(debts.size(), 1);
        QCOMPARE(debts.first().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Анна Смирнова"));
        QCOMPARE(debts.first().toMap().value(QStringLiteral("valueText")).toString(), QStringLiteral("20 000 ₽"));
        QCOMPARE(debts.first().toMap().value(QStringLiteral("note")).toString(), QStringLiteral("просрочка 5 дн"));
        const QVariantList earners = s.earners().value(QStringLiteral("rows")).toList();
        QCOMPARE(earners.first().toMap().value(QStringLiteral("note")).toString(), QStringLiteral("1 заказ · получено 10 000 ₽"));
        QCOMPARE(s.turnover().value(QStringLiteral("debtors")).toInt(), 1);
        QCOMPARE(s.turnover().value(QStringLiteral("turnoverText")).toString(), QStringLiteral("42 000 ₽"));
        QCOMPARE(book->moneySums(), 4);
    }

    // The book is summed in runs of clients, on whichever thread takes each:
    // every client gets the figures of its own orders (by id, else by name),
    // whatever run it falls in.
    void everyClientGetsItsOwnOrdersFigures()
    {
        Rows clients, orders;
        for (int i = 1; i <= 203; ++i)
            clients << Row{{QStringLiteral("id"), qint64(i)}, {QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)}};
        clients << Row{{QStringLiteral("name"), QStringLiteral("Без номера")}};
        qint64 order = 0;
        for (int i = 1; i <= 203; ++i)
            for (int k = 0; k < i % 4; ++k)
                orders << Row{{QStringLiteral("id"), ++order}, {QStringLiteral("type"), kOrderType},
                              {QStringLiteral("clientId"), qint64(i)},
                              {QStringLiteral("status"), k == 2 ? QStringLiteral("Отменено") : QStringLiteral("В работе")},
                              {QStringLiteral("fee"), QString::number(1000 * i + k)}, {QStringLiteral("createdAt"), isoNow()}};
        orders << Row{{QStringLiteral("id"), ++order}, {QStringLiteral("type"), kOrderType},
                      {QStringLiteral("clientName"), QStringLiteral(" без номера ")}, {QStringLiteral("status"), QStringLiteral("Завершено")},
                      {QStringLiteral("fee"), QStringLiteral("777")}};
        const ClientBook book = makeClientBook(clients, orders, {});
        for (const Row &c : clients) {
            const ClientMoney m = book.orderFiguresOf(c);
            const qint64 i = rowId(c);
            const qint64 live = i == 0 ? 1 : std::min<qint64>(i % 4, 2);
            QCOMPARE(m.orderCount, live);
            const double income = i == 0 ? 777 : (i % 4 >= 1 ? 1000 * i : 0) + (i % 4 >= 2 ? 1000 * i + 1 : 0);
            QCOMPARE(m.income, income);
        }
    }

    // A screen made by QML has its book summed while it is made; a write
    // before the screen asks for it leaves that book unshown.
    void aPrefetchedBookIsTakenOnlyAtItsDataState()
    {
        await(prefetchClientBook());
        const int reads = clientBookReads();
        {
            ClientsScreenState s;
            await(s.loadClientsScreen());
            QCOMPARE(clientBookReads(), reads + 1);
            QCOMPARE(s.tiles().at(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("2"));
        }
        addOrder(leto, QStringLiteral("В работе"), QStringLiteral("7000"));
        await(prefetchClientBook());
        addOrder(nobody, QStringLiteral("В работе"), QStringLiteral("8000"));
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QCOMPARE(s.tiles().at(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("4"));
        QCOMPARE(s.tiles().at(2).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("57 000 ₽"));
    }

    // Thousands of clients and a screenful of tiles: a card's view is made
    // when read, and a figure changed without its row still reaches the views
    // made, by one change signal each.
    void cardViewsAreMadeWhenRead()
    {
        Rows clients;
        for (int i = 1; i <= 5000; ++i)
            clients << Row{{QStringLiteral("id"), qint64(i)}, {QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                           {QStringLiteral("phone"), QStringLiteral("+7 900 000-00-00")}};
        const auto orderOf = [](const QString &fee) {
            return Rows{Row{{QStringLiteral("id"), qint64(1)}, {QStringLiteral("type"), kOrderType},
                            {QStringLiteral("clientId"), qint64(2)}, {QStringLiteral("status"), QStringLiteral("Завершено")},
                            {QStringLiteral("fee"), fee}}};
        };
        ClientsScreenState s;
        s.applyRows(clients, orderOf(QStringLiteral("1000")), {});
        QCOMPARE(s.shown()->count(), 5000);
        QCOMPARE(s.shown()->viewsMade(), 0);
        QCOMPARE(s.tiles().first().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("5000"));
        const QString before = s.shown()->viewAt(1).value(QStringLiteral("right")).toString();
        QCOMPARE(s.shown()->viewsMade(), 1);
        QSignalSpy changed(s.shown(), &QAbstractItemModel::dataChanged);
        s.applyRows(clients, orderOf(QStringLiteral("2500")), {});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 1);
        QVERIFY(s.shown()->viewAt(1).value(QStringLiteral("right")).toString() != before);
        ClientsScreenState fresh;
        fresh.applyRows(clients, orderOf(QStringLiteral("2500")), {});
        QCOMPARE(s.shown()->viewAt(1), fresh.shown()->viewAt(1));
        QCOMPARE(s.shown()->viewsMade(), 1);
    }

    void narrowPageTexts()
    {
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QCOMPARE(s.filterTitle(), QStringLiteral("Все клиенты"));
        QCOMPARE(s.emptyResultText(), QString());
        QCOMPARE(s.turnover().value(QStringLiteral("caption")).toString(), QStringLiteral("признано по 4 клиентам"));
        // The order without a client shows under "Все" only.
        const QVariantMap u = s.unassigned();
        QVERIFY(u.value(QStringLiteral("pageVisible")).toBool());
        QVERIFY(u.value(QStringLiteral("pageCountText")).toString().startsWith(QStringLiteral("1 заказ без имени заказчика")));
        s.setFilter(1);
        QCOMPARE(s.filterTitle(), QStringLiteral("С активными заказами"));
        QVERIFY(!s.unassigned().value(QStringLiteral("pageVisible")).toBool());
        s.setQuery(QStringLiteral("вера"));
        QCOMPARE(s.shown()->rowCount(), 0);
        QCOMPARE(s.emptyResultText(), QStringLiteral("Ни у кого нет активных заказов."));
        s.setQuery({});
        s.setFilter(2);
        QCOMPARE(s.filterTitle(), QStringLiteral("Не хватает данных"));

        // Row subtitles: a company equal to the name gives way to the phone.
        const auto subtitle = [&](qint64 id) {
            for (int i = 0; i < s.shown()->rowCount(); ++i) {
                const QModelIndex at = s.shown()->index(i);
                if (qint64(at.data(s.shown()->roleNames().key("recordId")).toDouble()) == id)
                    return at.data(s.shown()->roleNames().key("view")).toMap().value(QStringLiteral("subtitle")).toString();
            }
            return QString();
        };
        QVERIFY(subtitle(leto).startsWith(QStringLiteral("8 (495) 111-22-33  ·  CLI-")));
        QVERIFY(subtitle(nobody).startsWith(QStringLiteral("Нет контактов  ·  CLI-")));
    }

    // Every screen shows one code per record. A row handed to a card went
    // through QML, where its id is a JS number.
    void recordCodesAgreeAcrossScreens()
    {
        const Row stored = await(getClient(anna)).value();
        QJSEngine js;
        const QVariantMap viaQml = js.toScriptValue(stored).toVariant().toMap();
        QCOMPARE(viaQml.value(QStringLiteral("id")).typeId(), QMetaType::Double);

        const QString expected = recordCode(QStringLiteral("CLI"), stored);
        QVERIFY2(QRegularExpression(QStringLiteral("^CLI-\\d{6}-[0-9A-Z]{5}$")).match(expected).hasMatch(), qPrintable(expected));

        ClientsScreenState list;
        await(list.loadClientsScreen());
        QString listed;
        for (int i = 0; i < list.shown()->rowCount(); ++i) {
            const QModelIndex at = list.shown()->index(i);
            if (qint64(at.data(list.shown()->roleNames().key("recordId")).toDouble()) == anna)
                listed = at.data(list.shown()->roleNames().key("view")).toMap().value(QStringLiteral("code")).toString();
        }
        QCOMPARE(listed, expected);

        ClientCardPageState card;
        card.setInitialClient(viaQml);
        QCOMPARE(card.code(), expected);

        const Rows orders = await(listClientNotes(anna));
        QVERIFY(!orders.isEmpty());
        const Row order = orders.first();
        OrderCardState orderCard;
        orderCard.setInitialOrder(js.toScriptValue(order).toVariant().toMap());
        QCOMPARE(orderCard.property("recordCode").toString(), recordCode(QStringLiteral("ORD"), order));
        QVERIFY(orderCard.property("recordCode").toString().contains(QRegularExpression(QStringLiteral("^ORD-\\d{6}-[0-9A-Z]{5}$"))));
    }

    // The card counts the orders the list counts; a cancelled one is listed as cancelled, with no deadline.
    void cardCountsOrdersAsTheListDoes()
    {
        const qint64 vera = addClient(QStringLiteral("Вера Кузнецова"), QStringLiteral("+7 900 111-22-33"));
        addOrder(vera, QStringLiteral("В работе"), QStringLiteral("10000"));
        addOrder(vera, QStringLiteral("Завершено"), QStringLiteral("20000"));
        const qint64 cancelled = addOrder(vera, QStringLiteral("Отменено"), QStringLiteral("30000"));
        await(updateNote(cancelled, Row{{QStringLiteral("deadline"), QStringLiteral("2026-03-30T00:00:00.000")}}));
        ClientsScreenState list;
        await(list.loadClientsScreen());
        QString countText;
        for (int i = 0; i < list.shown()->rowCount(); ++i) {
            const QModelIndex at = list.shown()->index(i);
            if (qint64(at.data(list.shown()->roleNames().key("recordId")).toDouble()) == vera)
                countText = at.data(list.shown()->roleNames().key("view")).toMap().value(QStringLiteral("ordersText")).toString();
        }
        ClientCardPageState card;
        card.setInitialClient(await(getClient(vera)).value());
        await(card.loadClientCard());
        QCOMPARE(card.money().value(QStringLiteral("ordersHeader")).toString(), QStringLiteral("ЗАКАЗЫ · 2"));
        QVERIFY2(countText.startsWith(QStringLiteral("2 ")), qPrintable(countText));
        bool sawCancelled = false;
        for (int i = 0; i < card.orders()->count(); ++i) {
            const Row o = card.orders()->rowAt(i);
            const QVariantMap view = card.orders()->data(card.orders()->index(i), RowListModel::ViewRole).toMap();
            if (rowId(o) == cancelled) {
                sawCancelled = true;
                QCOMPARE(view.value(QStringLiteral("dueText")).toString(), QStringLiteral("отменён"));
            }
        }
        QVERIFY(sawCancelled);
    }

    void noClientsHidesTheWithoutClientCard()
    {
        env.reset(); // a profile of its own, with no clients at all
        env = std::make_unique<TestEnv>();
        addOrder(0, QStringLiteral("Новые"), QStringLiteral("5000"));
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QVERIFY(!s.hasClients());
        QVERIFY(s.unassigned().value(QStringLiteral("visible")).toBool());
        QVERIFY(!s.unassigned().value(QStringLiteral("pageVisible")).toBool());
    }

    void editorSavesAndTheCardReadsItBack()
    {
        ClientCardPageState card;
        card.setInitialClient(await(getClient(nobody)).value());
        await(card.loadClientCard());
        ClientEditorState editor;
        editor.setClient(card.client());
        QSignalSpy saved(&editor, &ClientEditorState::saved);
        editor.setTexts(QStringLiteral("  Вера Павлова "), QStringLiteral("+7 900 000-00-01"), QStringLiteral("v@example.ru"), {},
                        QStringLiteral("букет на свадьбу"));
        QVERIFY(await(editor.saveClientEdits()));
        QCOMPARE(saved.count(), 1);
        const Row stored = await(getClient(nobody)).value();
        QCOMPARE(stored.value(QStringLiteral("name")).toString(), QStringLiteral("Вера Павлова"));
        await(card.refreshEditedClient());
        QCOMPARE(card.name(), QStringLiteral("Вера Павлова"));
        QCOMPARE(card.missingText(), QString());
    }

    void editorRefusesAnEmptyName()
    {
        ClientEditorState editor;
        editor.setClient(await(getClient(anna)).value());
        QSignalSpy message(&editor, &ClientEditorState::message);
        editor.setTexts(QStringLiteral("   "), {}, {}, {}, {});
        QVERIFY(!await(editor.saveClientEdits()));
        QVERIFY(!editor.saving());
        QCOMPARE(message.value(0).value(0).toString(), QStringLiteral("ФИО обязательно для заполнения"));
        QCOMPARE(await(getClient(anna)).value().value(QStringLiteral("name")).toString(), QStringLiteral("Анна Смирнова"));
    }

    void failedSaveClearsTheSavingFlag()
    {
        openDb()->execute(QStringLiteral("CREATE TRIGGER refuse_client_edits BEFORE UPDATE ON clients "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ClientEditorState editor;
        editor.setClient(await(getClient(anna)).value());
        QSignalSpy saved(&editor, &ClientEditorState::saved);
        QSignalSpy message(&editor, &ClientEditorState::message);
        QSignalSpy saving(&editor, &ClientEditorState::savingChanged);
        editor.setTexts(QStringLiteral("Анна Новая"), {}, {}, {}, {});
        QVERIFY(!await(editor.saveClientEdits()));
        QVERIFY(!editor.saving());
        QCOMPARE(saving.count(), 2); // on, then off again
        QCOMPARE(saved.count(), 0);
        QCOMPARE(message.value(0).value(0).toString(), QStringLiteral("Не удалось сохранить клиента. Попробуйте ещё раз"));
        // The form can try again once the store takes writes.
        openDb()->execute(QStringLiteral("DROP TRIGGER refuse_client_edits"));
        QVERIFY(await(editor.saveClientEdits()));
        QCOMPARE(await(getClient(anna)).value().value(QStringLiteral("name")).toString(), QStringLiteral("Анна Новая"));
    }

    // The list's delete with its undo, as both client lists run it: the row
    // leaves the list and the trash holds it, undo brings it back, and a
    // second delete works like the first.
    void deleteUndoDeleteAgain()
    {
        const auto trashedAt = [&] {
            return openDb()->rawQuery(QStringLiteral("SELECT deletedAt FROM clients WHERE id = ?"), {leto}).value(0).value(QStringLiteral("deletedAt"));
        };
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QVERIFY(shownNames(s).contains(QStringLiteral("ООО Лето")));
        OverlayHost &overlay = OverlayHost::instance();
        for (int round = 0; round < 2; ++round) {
            s.trashWithUndo(double(leto));
            QTRY_VERIFY(!shownNames(s).contains(QStringLiteral("ООО Лето")));
            QVERIFY(!trashedAt().isNull());
            QCOMPARE(s.shown()->rowCount(), 3);
            QTRY_COMPARE(overlay.snackText(), QStringLiteral("Клиент «ООО Лето» удалён"));
            if (round == 1)
                break;
            overlay.triggerSnackAction();
            QTRY_VERIFY(shownNames(s).contains(QStringLiteral("ООО Лето")));
            QVERIFY(trashedAt().isNull());
            QCOMPARE(s.shown()->rowCount(), 4);
        }
        overlay.hideSnack();
    }

    void returningClientIsMatched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("by");
        QTest::newRow("same phone, other form") << QStringLiteral("Анюта") << QStringLiteral("8 912 000 11 22") << "anna" << "phone";
        QTest::newRow("name in other case") << QStringLiteral("анна смирнова") << QString() << "anna" << "name";
        QTest::newRow("ё written as е") << QStringLiteral("Борис Елкин") << QString() << "boris" << "name";
        QTest::newRow("first name is a whole word") << QStringLiteral("Вера") << QString() << "nobody" << "name";
    }
    void returningClientIsMatched()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, who);
        QFETCH(QString, by);
        const qint64 expected = who == QLatin1String("anna") ? anna : who == QLatin1String("boris") ? boris : nobody;
        const ClientMatch m = await(findClient(name, phone));
        QVERIFY(m.client.has_value());
        QCOMPARE(rowId(*m.client), expected);
        QCOMPARE(m.matchedBy, by);
        // Found again, so the list still holds each client once.
        ClientsScreenState s;
        await(s.loadClientsScreen());
        QCOMPARE(s.shown()->rowCount(), 4);
    }

    void unknownClientIsNotMatched()
    {
        // "Иван" must not pick a longer name that merely starts the same.
        addClient(QStringLiteral("Иванова Ольга"), {});
        const ClientMatch m = await(findClient(QStringLiteral("Иван"), QStringLiteral("+7 999 999-99-99")));
        QVERIFY(!m.client.has_value());
        QCOMPARE(m.matchedBy, QStringLiteral("none"));
    }
};

TARVOLEN_TEST_MAIN(TstClientsUi)
#include "tst_clientsui.moc"
