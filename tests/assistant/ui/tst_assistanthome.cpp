// The assistant's home and the wide workspace's side column: when the
// briefing shows and what it says, the templates, and what the side column
// picks, when it reads again and what a failed read leaves.
#include "../../common/testenv.h"

#include "../../common/testmain.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/ui/assistanthome.h"
#include "assistant/ui/assistanthooks.h"
#include "assistant/ui/workspacestate.h"
#include "assistant/understanding/assistantstate.h"
#include "clients/clientstore.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstore.h"
#include "shell/aftershown.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using tarvolen::test::await;

Q_DECLARE_METATYPE(tarvolen::MoneyPulse)

namespace {

MoneyPulse pulseWith(double inWork, double owed, double tax, qint64 urgent)
{
    MoneyPulse p;
    p.incomeInWork = inWork;
    p.activeOrderCount = inWork > 0 ? 3 : 0;
    p.receivableTotal = owed;
    p.debtorCount = owed > 0 ? 2 : 0;
    p.taxEstimate.taxPlusContributions = tax;
    p.urgentAgendaCount = urgent;
    return p;
}

QList<AdvisorFinding> findings(int n)
{
    QList<AdvisorFinding> out;
    for (int i = 0; i < n; ++i) {
        AdvisorFinding f;
        f.id = QStringLiteral("f%1").arg(i);
        f.title = QStringLiteral("Находка %1").arg(i);
        out << f;
    }
    return out;
}

Row order(qint64 id, const QVariant &status, const QVariant &title = QStringLiteral("Заказ"))
{
    Row r{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    if (status.isValid())
        r.insert(QStringLiteral("status"), status);
    return r;
}

Rows orders(int n, const QString &status, qint64 firstId)
{
    Rows out;
    for (int i = 0; i < n; ++i)
        out << order(firstId - i, status);
    return out;
}

QList<qint64> ids(const Rows &rows)
{
    QList<qint64> out;
    for (const Row &r : rows)
        out << r.value(QStringLiteral("id")).toLongLong();
    return out;
}

void addOrder(const QString &title, const QString &status, const QString &amount = QStringLiteral("50000"))
{
    await(insertNote(Row{{"type", QStringLiteral("задача")}, {"title", title}, {"body", QStringLiteral("")}, {"amount", amount},
                         {"createdAt", QStringLiteral("2026-03-14T09:00:00.000")},
                         {"status", status}, {"clientName", QStringLiteral("Иван")}}));
}

} // namespace

class TstAssistantHome : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<test::TestEnv>(); }
    void cleanup()
    {
        AssistantHooks::instance().resetForTest();
        m_env.reset();
    }

    void briefingOrGreeting_data()
    {
        QTest::addColumn<bool>("hasPulse");
        QTest::addColumn<MoneyPulse>("pulse");
        QTest::addColumn<int>("findingCount");
        QTest::addColumn<bool>("briefing");
        QTest::newRow("no pulse, findings") << false << MoneyPulse{} << 2 << false;
        QTest::newRow("empty pulse") << true << pulseWith(0, 0, 0, 0) << 0 << false;
        QTest::newRow("findings alone") << true << pulseWith(0, 0, 0, 0) << 1 << true;
        QTest::newRow("only owed") << true << pulseWith(0, 1, 0, 0) << 0 << true;
        QTest::newRow("only in work") << true << pulseWith(10, 0, 0, 0) << 0 << true;
        QTest::newRow("only urgent") << true << pulseWith(0, 0, 0, 1) << 0 << true;
        QTest::newRow("tax alone is no news") << true << pulseWith(0, 0, 5000, 0) << 0 << false;
    }
    void briefingOrGreeting()
    {
        QFETCH(bool, hasPulse);
        QFETCH(MoneyPulse, pulse);
        QFETCH(int, findingCount);
        QFETCH(bool, briefing);
        const std::optional<MoneyPulse> p = hasPulse ? std::optional<MoneyPulse>(pulse) : std::nullopt;
        QCOMPARE(shouldShowBriefing(p, findings(findingCount)), briefing);
    }

    void orderWord_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("word");
        const QList<QPair<int, const char *>> cases = {{1, "заказ"},    {3, "заказа"},   {5, "заказов"},   {11, "заказов"},
                                                      {12, "заказов"}, {21, "заказ"},   {22, "заказа"},   {0, "заказов"},
                                                      {14, "заказов"}, {111, "заказов"}, {104, "заказа"}, {1001, "заказ"}};
        for (const auto &[n, w] : cases)
            QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromUtf8(w);
    }
    void orderWord()
    {
        QFETCH(int, n);
        QFETCH(QString, word);
        QCOMPARE(orderCountWord(n), word);
    }

    void tilesShowOnlyFiguresAboveZero()
    {
        const QVariantList owedOnly = briefingTiles(pulseWith(0, 12000, 0, 0));
        QCOMPARE(owedOnly.size(), 1);
        const QVariantMap t = owedOnly[0].toMap();
        QCOMPARE(t.value("caption").toString(), QStringLiteral("ЖДУТ ОПЛАТЫ"));
        QCOMPARE(t.value("subtitle").toString(), QStringLiteral("2 заказа"));
        QCOMPARE(t.value("colour").toString(), QStringLiteral("#23C98C"));
        QVERIFY(t.value("figure").toString().contains(QStringLiteral("12")));

        const QVariantList all = briefingTiles(pulseWith(90000, 12000, 7000, 4));
        QStringList captions;
        for (const QVariant &v : all)
            captions << v.toMap().value("caption").toString();
        QCOMPARE(captions, (QStringList{QStringLiteral("В РАБОТЕ"), QStringLiteral("ЖДУТ ОПЛАТЫ"),
                                        QStringLiteral("ОТЛОЖИТЬ НА НАЛОГ"), QStringLiteral("ГОРИТ")}));
        QCOMPARE(all[0].toMap().value("subtitle").toString(), QStringLiteral("3 заказа"));
        QCOMPARE(all[3].toMap().value("figure").toString(), QStringLiteral("4"));
        QCOMPARE(all[3].toMap().value("subtitle").toString(), QStringLiteral("сегодня и просрочено"));
        QCOMPARE(all[2].toMap().value("subtitle").toString(), QStringLiteral("по схеме"));
    }

    void sixFindingsShowFourAndSayTheRest()
    {
        AssistantScreenState state;
        AssistantHomeState home;
        home.setScreen(&state);
        QSignalSpy changed(&home, &AssistantHomeState::changed);
        state.setHomeForTest(pulseWith(0, 0, 0, 0), findings(6), false);
        QVERIFY(changed.size() >= 1);
        QVERIFY(home.briefing());
        QCOMPARE(home.findingCount(), 6);
        QCOMPARE(home.findings().size(), 4);
        QCOMPARE(home.findings()[3].toMap().value("title").toString(), QStringLiteral("Находка 3"));
        QCOMPARE(home.moreText(), QStringLiteral("И ещё 2 — весь список в разделе «Деньги» и в «Важном»"));
        state.setHomeForTest(pulseWith(0, 0, 0, 0), findings(4), false);
        QCOMPARE(home.moreText(), QString());
    }

    // An empty list from a failed check is no "all clear": the flag travels with it.
    void aFailedCheckIsNotAllClear()
    {
        AssistantScreenState state;
        AssistantHomeState home;
        home.setScreen(&state);
        state.setHomeForTest(pulseWith(50000, 0, 0, 0), {}, true);
        QVERIFY(home.briefing());
        QCOMPARE(home.findingCount(), 0);
        QVERIFY(home.checkFailed());
        state.setHomeForTest(pulseWith(50000, 0, 0, 0), {}, false);
        QVERIFY(!home.checkFailed());
        QCOMPARE(AllClearState::textFor(true), QStringLiteral("Проверка не прошла — расхождения могут быть"));
    }

    void samplePhraseFillsTheInputOnly()
    {
        AssistantScreenState state;
        AssistantHomeState home;
        home.setScreen(&state);
        QSignalSpy focus(&state, &AssistantScreenState::inputFocusRequested);
        home.fillInput(home.briefingPhrases().last());
        QCOMPARE(state.inputText(), QStringLiteral("что у меня по деньгам"));
        QCOMPARE(focus.size(), 1);
        QVERIFY(!state.busy());
        QCOMPARE(state.store().count(), 0);
    }

    void templatesGoIntoAMountedScreenOrTheClipboard()
    {
        const QList<BriefTemplate> &list = orderTemplates();
        QCOMPARE(list.size(), 6);
        QCOMPARE(list[0].title, QStringLiteral("Реклама с бюджетом клиента"));
        QCOMPARE(list[1].title, QStringLiteral("Съёмка физлицу"));
        QCOMPARE(list[2].title, QStringLiteral("Долгий проект"));
        QVERIFY(list[4].brief.startsWith(QStringLiteral("Запиши мои постоянные расходы на дело:")));

        // No assistant screen: copied, and the snack bar says so.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(applyOrderTemplate(list[1].brief), QStringLiteral("Бриф скопирован — вставьте ассистенту"));
        QCOMPARE(QGuiApplication::clipboard()->text(), list[1].brief);

        // A mounted screen takes it into its input; nothing is sent.
        AssistantScreenState state;
        int owner = 0;
        AssistantHooks::instance().publish(&owner, [] {}, [] {}, [&state](const QString &t) { state.setInputText(t); });
        QGuiApplication::clipboard()->clear();
        QCOMPARE(applyOrderTemplate(list[2].brief), QString());
        QCOMPARE(state.inputText(), list[2].brief);
        QCOMPARE(state.store().count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // ------------------------------------------------------------ side column

    void openOrDone_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("done");
        QTest::newRow("ГОТОВО") << QVariant(QStringLiteral("ГОТОВО")) << true;
        QTest::newRow("Выполнено") << QVariant(QStringLiteral("Выполнено")) << true;
        QTest::newRow("выполняется") << QVariant(QStringLiteral("выполняется")) << true;
        QTest::newRow("Завершено") << QVariant(QStringLiteral("Завершено")) << true;
        QTest::newRow("Отменено") << QVariant(QStringLiteral("Отменено")) << false;
        QTest::newRow("В работе") << QVariant(QStringLiteral("В работе")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << false;
        QTest::newRow("missing") << QVariant() << false;
    }
    void openOrDone()
    {
        QFETCH(QVariant, status);
        QFETCH(bool, done);
        QCOMPARE(statusLooksFinished(status), done);
        const SideColumnLists lists = pickSideColumn({order(2, status), order(1, QStringLiteral("В работе"))}, {}, {});
        QCOMPARE(ids(lists.orders), done ? QList<qint64>{1} : (QList<qint64>{2, 1}));
    }

    void sidePicks_data()
    {
        QTest::addColumn<Rows>("orders");
        QTest::addColumn<QList<qint64>>("picked");
        QTest::newRow("none") << Rows{} << QList<qint64>{};
        QTest::newRow("twelve done: the seven newest") << orders(12, QStringLiteral("Завершено"), 12)
                                                       << QList<qint64>{12, 11, 10, 9, 8, 7, 6};
        Rows twenty = orders(20, QStringLiteral("Завершено"), 20);
        twenty[3].insert(QStringLiteral("status"), QStringLiteral("В работе"));
        twenty[9].insert(QStringLiteral("status"), QStringLiteral("Новые"));
        twenty[15].insert(QStringLiteral("status"), QStringLiteral("Отменено"));
        QTest::newRow("twenty, three open") << twenty << QList<qint64>{17, 11, 5};
        QTest::newRow("ten open: seven") << orders(10, QStringLiteral("В работе"), 10) << QList<qint64>{10, 9, 8, 7, 6, 5, 4};
    }
    void sidePicks()
    {
        QFETCH(Rows, orders);
        QFETCH(QList<qint64>, picked);
        Rows clients;
        for (int i = 10; i >= 1; --i)
            clients << Row{{QStringLiteral("id"), i}, {QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)}};
        AdvisorResult result;
        result.findings = findings(15);
        const SideColumnLists lists = pickSideColumn(orders, clients, result);
        QCOMPARE(ids(lists.orders), picked);
        QCOMPARE(ids(lists.clients), (QList<qint64>{10, 9, 8, 7, 6, 5}));
        QCOMPARE(lists.findings.size(), 15);
        QVERIFY(!lists.findingsFailed);
    }

    void rowsWithHolesReadAsTheirFallbacks()
    {
        const QVariant null(QMetaType::fromType<QString>());
        const QVariantMap o = sideOrderView(Row{{"id", 1}, {"title", null}, {"clientName", QStringLiteral("  ")},
                                                {"amount", QStringLiteral("много")}, {"fee", null}});
        QCOMPARE(o.value("title").toString(), QStringLiteral("Без названия"));
        QCOMPARE(o.value("client").toString(), QStringLiteral("Без клиента"));
        QCOMPARE(o.value("income").toString(), QString());
        const QVariantMap paid = sideOrderView(Row{{"id", 2}, {"title", QStringLiteral(" Съёмка ")}, {"amount", QStringLiteral("50000")}});
        QCOMPARE(paid.value("title").toString(), QStringLiteral("Съёмка"));
        QVERIFY(paid.value("income").toString().contains(QStringLiteral("50")));
        const QVariantMap c = sideClientView(Row{{"id", 3}, {"name", null}, {"company", QStringLiteral(" ")}, {"phone", QStringLiteral(" +7 900 ")}});
        QCOMPARE(c.value("name").toString(), QStringLiteral("Без имени"));
        QCOMPARE(c.value("sub").toString(), QStringLiteral("+7 900"));
        const QVariantMap firm = sideClientView(Row{{"id", 4}, {"name", QStringLiteral("Анна")}, {"company", QStringLiteral("Кадр")}, {"phone", QStringLiteral("+7")}});
        QCOMPARE(firm.value("sub").toString(), QStringLiteral("Кадр"));
    }

    // The home's figures of a screen made again with nothing changed are the
    // ones already summed; a write sums them again.
    void aRevisitAtTheSameDataSumsNoFindings()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        const auto reads = [] { return QueryCache::instance().hits() + QueryCache::instance().misses(); };
        const auto loadHome = [](AssistantScreenState &s) {
            s.loadPulseIntoChat();
            QTRY_VERIFY(s.hasHomePulse() && !s.pulseLoading());
        };
        {
            AssistantScreenState first;
            loadHome(first);
        }
        const qint64 before = reads();
        {
            AssistantScreenState again;
            loadHome(again);
            QCOMPARE(reads(), before);
        }
        addOrder(QStringLiteral("Монтаж"), QStringLiteral("Новые"));
        AssistantScreenState afterWrite;
        loadHome(afterWrite);
        QVERIFY(reads() > before);
    }

    void readsOnlyWhileShownOncePerBurst()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        AssistantWorkspaceState ws;
        QCoreApplication::processEvents();
        QCOMPARE(ws.loadsStarted(), 0); // built hidden: nothing read
        ws.setShown(true);
        QTRY_VERIFY(ws.loaded());
        QCOMPARE(ws.loadsStarted(), 1);
        QCOMPARE(ws.orders().size(), 1);

        notifyDataChanged();
        notifyDataChanged();
        notifyDataChanged();
        QTRY_COMPARE(ws.loadsStarted(), 2);
        QTest::qWait(50);
        QCOMPARE(ws.loadsStarted(), 2);

        ws.setShown(false);
        addOrder(QStringLiteral("Монтаж"), QStringLiteral("Новые"));
        notifyDataChanged();
        notifyDataChanged();
        QTest::qWait(50);
        QCOMPARE(ws.loadsStarted(), 2);
        QCOMPARE(ws.orders().size(), 1);
        ws.setShown(true);
        QTRY_COMPARE(ws.orders().size(), 2);
        QCOMPARE(ws.loadsStarted(), 3);
        // Shown again without a change in between: nothing to read.
        ws.setShown(false);
        ws.setShown(true);
        QTest::qWait(50);
        QCOMPARE(ws.loadsStarted(), 3);
    }

    // On screen, a change is drawn before the side column sums the advisor's
    // figures again: the brief's draft card does not wait for them.
    void onScreenAChangeIsDrawnBeforeTheReload()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *ws = new AssistantWorkspaceState(window.contentItem());
        ws->setShown(true);
        QTRY_VERIFY(ws->loaded());
        const int before = ws->loadsStarted();
        notifyDataChanged();
        QTest::qWait(kAfterShownEntranceMs / 2);
        QCOMPARE(ws->loadsStarted(), before);
        QTRY_COMPARE(ws->loadsStarted(), before + 1);
    }

    // Findings already summed for this data state fill the side column at
    // once, not after the entrance; a chat message written meanwhile (the
    // welcome, a brief) changes nothing they read and keeps them.
    void keptFindingsFillTheColumnAtOnce()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        await(loadAdvisorFindings());
        await(insertChatMessage(QStringLiteral("bot"), QStringLiteral("Привет!")));
        QVERIFY(advisorFindingsAreCurrent());
        auto *ws = new AssistantWorkspaceState(window.contentItem());
        ws->setShown(true);
        QTRY_VERIFY_WITH_TIMEOUT(ws->loaded(), kAfterShownEntranceMs / 2);
        QCOMPARE(ws->orders().size(), 1);
    }

    void aFailedReadKeepsTheLists()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        await(insertClient(Row{{"name", QStringLiteral("Анна")}, {"createdAt", QStringLiteral("2026-03-14T09:00:00.000")}}));
        AssistantWorkspaceState ws;
        ws.setShown(true);
        QTRY_VERIFY(ws.loaded());
        QCOMPARE(ws.clients().size(), 1);
        // Orders still read, clients no longer: nothing changes, not even the orders.
        ws.setShown(false);
        addOrder(QStringLiteral("Монтаж"), QStringLiteral("Новые"));
        await(DatabaseService::instance().getDatabase())->execute(QStringLiteral("DROP TABLE clients"));
        QSignalSpy lists(&ws, &AssistantWorkspaceState::listsChanged);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(ws.loadAssistantSideColumn()));
        QCOMPARE(lists.size(), 0);
        QCOMPARE(ws.orders().size(), 1);
        QCOMPARE(ws.clients().size(), 1);
    }

    void aFailedCheckReachesTheSideColumn()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        await(DatabaseService::instance().getDatabase())->execute(QStringLiteral("DROP TABLE payments"));
        AssistantWorkspaceState ws;
        ws.setShown(true);
        QTRY_VERIFY(ws.loaded());
        QCOMPARE(ws.orders().size(), 1);
        QCOMPARE(ws.findingCount(), 0);
        QVERIFY(ws.findingsFailed());
    }

    void opensOnlyAnOrdersFindingThatStillExists()
    {
        addOrder(QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        const qint64 id = await(listOrders()).first().value(QStringLiteral("id")).toLongLong();
        AssistantWorkspaceState ws;
        ws.setShown(true);
        QTRY_VERIFY(ws.loaded());
        QSignalSpy pages(&ws, &AssistantWorkspaceState::pageRequested);
        ws.openOrder(0);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0][0].toString(), QStringLiteral("orderCard"));
        QCOMPARE(pages[0][1].toMap().value("order").toMap().value("id").toLongLong(), id);
        ws.openOrder(5); // no such row
        QCOMPARE(pages.size(), 1);
    }
};

TARVOLEN_TEST_MAIN(TstAssistantHome)
#include "tst_assistanthome.moc"
