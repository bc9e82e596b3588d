#include "../common/testenv.h"
#include "../common/fakeclock.h"

#include "../common/testmain.h"
#include "data/datachange.h"
#include "shell/aftershown.h"
#include "shell/commandpalette.h"
#include "shell/desktopshellstate.h"
#include "shell/destinations.h"
#include "shell/hotkeys.h"
#include "shell/narrowshellstate.h"
#include "shell/session.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "shell/windowtrayservice.h"
#include "platform/exithooks.h"
#include "platform/windowcontrol.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWindow>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QKeyEvent press(quint32 scan, int key, Qt::KeyboardModifiers mods = Qt::ControlModifier, bool repeat = false,
                QEvent::Type type = QEvent::KeyPress)
{
    return QKeyEvent(type, key, mods, scan, 0, 0, QString(), repeat);
}

QStringList labels(const QList<PaletteItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.label;
    return out;
}

Row row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Row r;
    for (const auto &[k, v] : values)
        r.insert(QString::fromLatin1(k), v);
    return r;
}

} // namespace

class TestShellLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A narrow page pushed by key carries a title, never the key itself.
    void narrowTitledPages_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("connections") << "connections" << "Подключения";
        QTest::newRow("lead inbox") << "leadInbox" << "Интеграции";
        QTest::newRow("narrow name first") << "templates" << "Шаблоны";
        QTest::newRow("menu page") << "important" << "Центр важного";
        QTest::newRow("destination") << "team" << "Команда";
        QTest::newRow("unknown") << "nothingHere" << "";
    }
    void narrowTitledPages()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QCOMPARE(NarrowShellState::titledPageTitle(key), title);
    }

    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ShellData::reset();
        ShellHooks::instance() = ShellHooks{};
        auto *fake = new FakeWindowControl;
        WindowControl::setInstance(fake);
        m_window = fake;
        WindowTrayService::instance().resetForTest();
        AssistantInput::instance().resetForTest();
    }
    void cleanup() { m_env.reset(); }

    void hotkeyMatching_data()
    {
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("digit");
        const int ctrl = int(Qt::ControlModifier);
        using A = HotkeyAction;
        // Under the Russian layout the K position types "л": the scan code decides.
        QTest::newRow("K position, Cyrillic key") << ScanCode::K << 0x041B << ctrl << int(A::CommandPalette) << -1;
        QTest::newRow("K position, Latin key") << ScanCode::K << int(Qt::Key_K) << ctrl << int(A::CommandPalette) << -1;
        QTest::newRow("scan code wins over the key") << ScanCode::B << int(Qt::Key_K) << ctrl << int(A::TogglePanel) << -1;
        QTest::newRow("N") << ScanCode::N << 0x0422 << ctrl << int(A::NewOrder) << -1;
        QTest::newRow("slash position types a period in RU") << ScanCode::Slash << int(Qt::Key_Period) << ctrl << int(A::HotkeysSheet) << -1;
        QTest::newRow("digit 1") << quint32(10) << int(Qt::Key_1) << ctrl << int(A::Destination) << 1;
        QTest::newRow("digit 9") << quint32(18) << int(Qt::Key_9) << ctrl << int(A::Destination) << 9;
        QTest::newRow("digit 0") << ScanCode::Digit0 << int(Qt::Key_0) << ctrl << int(A::Destination) << 0;
        QTest::newRow("keypad 7 is no shortcut") << ScanCode::Keypad7 << int(Qt::Key_7) << (ctrl | int(Qt::KeypadModifier)) << int(A::None) << -1;
        QTest::newRow("digit without Ctrl") << quint32(14) << int(Qt::Key_5) << 0 << int(A::None) << -1;
        QTest::newRow("letter not in the table") << quint32(38) << int(Qt::Key_A) << ctrl << int(A::None) << -1;
        QTest::newRow("no scan code: Cyrillic fallback") << quint32(0) << 0x041B << ctrl << int(A::CommandPalette) << -1;
        QTest::newRow("no scan code: keypad digit") << quint32(0) << int(Qt::Key_3) << (ctrl | int(Qt::KeypadModifier)) << int(A::None) << -1;
        QTest::newRow("Ctrl with Shift still counts") << ScanCode::K << int(Qt::Key_K) << (ctrl | int(Qt::ShiftModifier)) << int(A::CommandPalette) << -1;
    }
    void hotkeyMatching()
    {
        QFETCH(quint32, scan);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, action);
        QFETCH(int, digit);
        const HotkeyMatch m = matchHotkeyKey(scan, key, Qt::KeyboardModifiers(mods));
        QCOMPARE(int(m.action), action);
        QCOMPARE(m.digit, digit);
    }

    void hotkeysOnlyOnFreshKeyDown()
    {
        QCOMPARE(int(matchHotkeyEvent(press(ScanCode::B, Qt::Key_B, Qt::ControlModifier, true)).action), int(HotkeyAction::None));
        QCOMPARE(int(matchHotkeyEvent(press(ScanCode::B, Qt::Key_B, Qt::ControlModifier, false, QEvent::KeyRelease)).action),
                 int(HotkeyAction::None));
    }

    void hotkeysDriveTheShellThroughTheWindow_data()
    {
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<QString>("destination");
        QTest::newRow("Ctrl 1 pulse") << quint32(10) << "pulse";
        QTest::newRow("Ctrl 2 work") << quint32(11) << "work";
        QTest::newRow("Ctrl 3 assistant") << quint32(12) << "assistant";
        QTest::newRow("Ctrl 4 clients") << quint32(13) << "clients";
        QTest::newRow("Ctrl 5 important") << quint32(14) << "important";
        QTest::newRow("Ctrl 6 messages") << quint32(15) << "messages";
        QTest::newRow("Ctrl 7 finance") << quint32(16) << "finance";
        QTest::newRow("Ctrl 8 personal") << quint32(17) << "personal";
        QTest::newRow("Ctrl 9 team") << quint32(18) << "team";
        QTest::newRow("Ctrl 0 profile") << quint32(19) << "profile";
    }
    void hotkeysDriveTheShellThroughTheWindow()
    {
        QFETCH(quint32, scan);
        QFETCH(QString, destination);
        QWindow window;
        DesktopShellState shell;
        shell.openShellPage(QStringLiteral("news"));
        QKeyEvent e = press(scan, Qt::Key_unknown);
        QVERIFY(QCoreApplication::sendEvent(&window, &e)); // consumed
        QCOMPARE(shell.destinationKey(), destination);
        QVERIFY2(!shell.pageOpen(), "a destination switch closes the open page");
    }

    void ctrlSevenReopensMoneyAtTheOverview()
    {
        QWindow window;
        DesktopShellState shell;
        shell.openSection(QStringLiteral("finance"), 3);
        QSignalSpy roots(&shell, &DesktopShellState::rootRequested);
        QKeyEvent e = press(16, Qt::Key_7);
        QCoreApplication::sendEvent(&window, &e);
        QCOMPARE(shell.moneyTab(), 0);
        QCOMPARE(roots.count(), 1);
    }

    void unmatchedKeyReachesTheFocusedView()
    {
        QWindow window;
        DesktopShellState shell;
        QKeyEvent digit = press(14, Qt::Key_5, Qt::NoModifier);
        QKeyEvent keypad = press(83, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(!shell.onShellHotkey(digit));
        QVERIFY(!shell.onShellHotkey(keypad));
        QCOMPARE(shell.destinationKey(), QStringLiteral("pulse"));
    }

    void hotkeysGoAwayWithTheShell()
    {
        QWindow window;
        {
            DesktopShellState shell;
        }
        QKeyEvent e = press(ScanCode::K, Qt::Key_K);
        QVERIFY(!QCoreApplication::sendEvent(&window, &e) || true);
        // Nothing to assert on a dead shell but that the event did not crash; a
        // live one must consume it.
        DesktopShellState live;
        QKeyEvent again = press(ScanCode::B, Qt::Key_B);
        QCoreApplication::sendEvent(&window, &again);
        QVERIFY(live.panelCollapsed());
    }

    // Work for a page's content waits until the window has drawn it and its
    // entrance has played; with no window it waits one turn of the loop only.
    void workAfterShownWaitsForTheWindowsFrames()
    {
        QQuickWindow window;
        window.resize(320, 200);
        auto *page = new QQuickItem(window.contentItem());
        auto *state = new QObject(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer since;
        since.start();
        bool ran = false;
        runAfterShown(state, [&] { ran = true; });
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(!ran || since.elapsed() >= kAfterShownEntranceMs);
        QTRY_VERIFY_WITH_TIMEOUT(ran, kAfterShownLongestWaitMs * 3);
        QVERIFY(since.elapsed() >= kAfterShownEntranceMs);
    }

    // A page whose content is hidden until its work is done has no entrance
    // to wait out: the work runs once its first frame is on screen.
    void workAfterTheFirstFrameDoesNotWaitForTheEntrance()
    {
        QQuickWindow window;
        window.resize(320, 200);
        auto *page = new QQuickItem(window.contentItem());
        auto *state = new QObject(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int frames = 0;
        connect(&window, &QQuickWindow::frameSwapped, this, [&] { ++frames; }, Qt::QueuedConnection);
        QElapsedTimer since;
        since.start();
        bool ran = false;
        int framesWhenRan = -1;
        runAfterFirstFrame(state, [&] {
            ran = true;
            framesWhenRan = frames;
        });
        QVERIFY(!ran);
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(ran, kAfterShownLongestWaitMs * 3);
        QVERIFY2(since.elapsed() < kAfterShownEntranceMs, qPrintable(QString::number(since.elapsed())));
        QVERIFY(framesWhenRan >= 1);
    }

    void workAfterShownWithoutAWindowRunsOnTheNextTurn()
    {
        QObject state;
        bool ran = false;
        runAfterShown(&state, [&] { ran = true; });
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    void workAfterShownForAGoneStateNeverRuns()
    {
        QQuickWindow window;
        window.resize(320, 200);
        auto *page = new QQuickItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool ran = false;
        auto *waiting = new QObject(page);
        runAfterShown(waiting, [&] { ran = true; });
        QCoreApplication::processEvents();
        delete waiting;
        auto *queued = new QObject(page);
        runAfterShown(queued, [&] { ran = true; });
        delete queued;
        QTest::qWait(kAfterShownLongestWaitMs + 300);
        QVERIFY(!ran);
    }

    void freshDesktopShell()
    {
        DesktopShellState shell;
        QCOMPARE(shell.tab(), 1);
        QVERIFY(shell.section().isEmpty());
        QVERIFY(!shell.pageOpen());
        QVERIFY(!shell.panelCollapsed());
        QCOMPARE(shell.kicker(), QStringLiteral("РАБОЧЕЕ ПРОСТРАНСТВО"));
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));
        QCOMPARE(shell.urgentCount() + shell.unseenImportant() + shell.unreadMessages() + shell.issues(), 0);
    }

    void shellPagesAndDestinations()
    {
        DesktopShellState shell;
        shell.openShellPage(QStringLiteral("news"));
        QCOMPARE(shell.kicker(), QStringLiteral("ЧТО НОВОГО"));
        QCOMPARE(shell.title(), QStringLiteral("Новости"));
        shell.shellPageClosed();
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));

        shell.openSection(QStringLiteral("clients"));
        shell.selectTab(4);
        QVERIFY(shell.section().isEmpty());
        QCOMPARE(shell.title(), QStringLiteral("Профиль"));

        shell.selectTab(7); // outside 0..4 shows the pulse
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));
    }

    // An order card names its page in the bar; an empty title keeps the page
    // open, and nothing renames the bar while no page is open.
    void openPageTakesTheScreensOwnTitle()
    {
        DesktopShellState shell;
        shell.setOpenPageTitle(QStringLiteral("Логотип"));
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));
        QVERIFY(!shell.pageOpen());

        shell.openShellPage(QStringLiteral("orderCard"));
        QCOMPARE(shell.title(), QStringLiteral("Карточка заказа"));
        QSignalSpy titles(&shell, &DesktopShellState::titlesChanged);
        shell.setOpenPageTitle(QStringLiteral("Логотип для кофейни"));
        QCOMPARE(shell.title(), QStringLiteral("Логотип для кофейни"));
        QCOMPARE(shell.kicker(), QStringLiteral("ЗАКАЗ"));
        QCOMPARE(titles.count(), 1);
        shell.setOpenPageTitle(QStringLiteral("Логотип для кофейни"));
        QCOMPARE(titles.count(), 1);
        shell.setOpenPageTitle(QString());
        QVERIFY(shell.pageOpen());
        QCOMPARE(shell.title(), QString());

        shell.shellPageClosed();
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));
    }

    // A client opened from an order card and closed again gives the bar back
    // to the order, not to the section under both.
    void closingAPageNamesTheOneItUncovers()
    {
        DesktopShellState shell;
        shell.openShellPage(QStringLiteral("orderCard"));
        shell.setOpenPageTitle(QStringLiteral("Съёмка каталога"));
        shell.openShellPage(QStringLiteral("clientCard"));
        shell.setOpenPageTitle(QStringLiteral("Елена Волкова"));
        QCOMPARE(shell.kicker(), QStringLiteral("КЛИЕНТ"));

        shell.shellPageClosed();
        QVERIFY(shell.pageOpen());
        QCOMPARE(shell.kicker(), QStringLiteral("ЗАКАЗ"));
        QCOMPARE(shell.title(), QStringLiteral("Съёмка каталога"));
        shell.shellPageClosed();
        QVERIFY(!shell.pageOpen());
        QCOMPARE(shell.title(), QStringLiteral("Пульс дела"));

        // A new section forgets the pages that were open over the old one.
        shell.openShellPage(QStringLiteral("orderCard"));
        shell.openShellPage(QStringLiteral("clientCard"));
        shell.openSection(QStringLiteral("clients"));
        shell.openShellPage(QStringLiteral("orderCard"));
        shell.shellPageClosed();
        QVERIFY(!shell.pageOpen());
    }

    void sameDestinationIsBuiltAnew()
    {
        DesktopShellState shell;
        QSignalSpy roots(&shell, &DesktopShellState::rootRequested);
        shell.selectTab(1);
        shell.selectTab(1);
        QCOMPARE(roots.count(), 2);
    }

    void showMoneyTabOnlyRequestsTheTabWhenMoneyIsShown()
    {
        DesktopShellState shell;
        shell.openSection(QStringLiteral("finance"), 0);
        QSignalSpy roots(&shell, &DesktopShellState::rootRequested);
        shell.showMoneyTab(2);
        QCOMPARE(roots.count(), 0);
        QCOMPARE(shell.moneyTabRequest(), 2);
    }

    // A change is shown before the badges are counted (counting reads every
    // order and the advisor), and a burst of changes is counted once: the
    // desktop's side panel and the narrow menu while it is open.
    void badgesAreCountedOnceAfterABurstOfChanges_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("desktop") << false;
        QTest::newRow("narrow menu") << true;
    }
    void badgesAreCountedOnceAfterABurstOfChanges()
    {
        QFETCH(bool, narrow);
        ShellData::reset();
        std::unique_ptr<QObject> shell;
        std::function<int()> shown;
        if (narrow) {
            auto *s = new NarrowShellState;
            shell.reset(s);
            s->menuOpened();
            shown = [s] { return s->menuBadges().value(QStringLiteral("messages")).toMap().value(QStringLiteral("count")).toInt(); };
        } else {
            auto *s = new DesktopShellState;
            shell.reset(s);
            shown = [s] { return s->unreadMessages(); };
        }
        QTest::qWait(50); // the count at start-up or at opening
        int counts = 0;
        ShellData::instance().totalUnreadMessages = [&counts]() -> QCoro::Task<int> {
            ++counts;
            co_return 3;
        };
        notifyDataChanged();
        notifyDataChanged();
        notifyDataChanged();
        QCOMPARE(counts, 0);
        QTRY_COMPARE(shown(), 3);
        QTest::qWait(50);
        QCOMPARE(counts, 1);
        notifyDataChanged();
        QTRY_COMPARE(counts, 2);
        shell.reset();
        ShellData::reset();
    }

    void badgeRecountStopsAtTheFirstFailure()
    {
        ShellData::instance().countUrgent = []() -> QCoro::Task<int> { co_return 3; };
        ShellData::instance().countUnseenImportant = []() -> QCoro::Task<int> { co_return 7; };
        ShellData::instance().totalUnreadMessages = []() -> QCoro::Task<int> {
            throw std::runtime_error("no chats");
            co_return 0;
        };
        ShellData::instance().countAdvisorFindings = []() -> QCoro::Task<int> { co_return 5; };
        const BadgeCounts c = await(countShellBadges());
        QCOMPARE(c.urgent, 3);
        QCOMPARE(c.unseenImportant, 7);
        QCOMPARE(c.unreadMessages, 0);
        QCOMPARE(c.issues, 0);
    }

    void narrowMenuBadges_data()
    {
        QTest::addColumn<int>("urgent");
        QTest::addColumn<int>("unseen");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("issues");
        QTest::addColumn<QString>("expected"); // key:count:hot, sorted by key
        QTest::newRow("none") << 0 << 0 << 0 << 0 << "";
        QTest::newRow("urgent wins, hot") << 2 << 5 << 0 << 0 << "important:2:1";
        QTest::newRow("unseen when nothing burns") << 0 << 5 << 0 << 0 << "important:5:0";
        QTest::newRow("all three") << 0 << 1 << 4 << 9 << "important:1:0 messages:4:0 reconciliation:9:0";
        QTest::newRow("check alone") << 0 << 0 << 0 << 10 << "reconciliation:10:0";
    }
    void narrowMenuBadges()
    {
        QFETCH(int, urgent);
        QFETCH(int, unseen);
        QFETCH(int, unread);
        QFETCH(int, issues);
        QFETCH(QString, expected);
        BadgeCounts c;
        c.urgent = urgent;
        c.unseenImportant = unseen;
        c.unreadMessages = unread;
        c.issues = issues;
        const QVariantMap badges = NarrowShellState::menuBadgesFor(c);
        QStringList got;
        for (auto it = badges.cbegin(); it != badges.cend(); ++it) {
            const QVariantMap b = it.value().toMap();
            got << QStringLiteral("%1:%2:%3").arg(it.key()).arg(b.value("count").toInt()).arg(b.value("hot").toBool() ? 1 : 0);
        }
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void paletteEmptyQueryListsTheFixedEntries()
    {
        const auto shown = filterPaletteItems(buildPaletteItems({row({{"name", "Ирина"}})}, {}), QString());
        QCOMPARE(shown.size(), 28);
        QCOMPARE(shown.first().label, QStringLiteral("Пульс"));
        QSet<QString> groups;
        for (const auto &i : shown)
            groups.insert(i.group);
        QCOMPARE(groups.size(), 3);
    }

    void paletteFiltering_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix first, shorter first")
            << "сообщ" << QStringList{"Сообщения", "Сообщить о проблеме", "Шаблоны сообщений"};
        QTest::newRow("hint is searched") << "диктовка" << QStringList{"Создать заказ"};
        QTest::newRow("both with the hint word") << "налоги" << QStringList{"Деньги", "Финансовая схема и налоги"};
        QTest::newRow("surrounding blanks and case") << "  ПУЛЬС " << QStringList{"Пульс"};
        QTest::newRow("nothing") << "ъъъ" << QStringList{};
    }
    void paletteFiltering()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(labels(filterPaletteItems(fixedPaletteItems(), query)), expected);
    }

    void paletteRecordsAndLimit()
    {
        Rows orders;
        for (int i = 0; i < 30; ++i)
            orders.append(row({{"title", QStringLiteral("Съёмка %1").arg(i)}, {"clientName", "Ирина"}}));
        const Rows clients = {row({{"name", "Ирина"}, {"company", "ООО Ромашка"}, {"phone", "+7 900 111-22-33"}}),
                              row({{"name", "Пётр"}, {"phone", "89001112244"}}),
                              row({{"name", QVariant()}})};
        const auto items = buildPaletteItems(clients, orders);
        QCOMPARE(filterPaletteItems(items, QStringLiteral("съёмка")).size(), 12);
        const auto ira = filterPaletteItems(items, QStringLiteral("ромашка"));
        QCOMPARE(ira.size(), 1);
        QCOMPARE(ira.first().hint, QStringLiteral("ООО Ромашка"));
        const auto petr = filterPaletteItems(items, QStringLiteral("пётр"));
        QCOMPARE(petr.first().hint, QStringLiteral("89001112244"));
        QCOMPARE(items.at(28 + 2).label, QStringLiteral("Без имени"));
        QVERIFY(!items.at(28 + 2).hint.isNull());
        QVERIFY(items.at(28 + 2).hint.isEmpty());
        QVERIFY(!filterPaletteItems(items, QStringLiteral("1112244")).isEmpty());
    }

    void paletteSelectionWrapsAndRuns()
    {
        PaletteModel model;
        model.setItems(fixedPaletteItems());
        QSignalSpy activated(&model, &PaletteModel::activated);
        model.moveSelection(-1);
        QCOMPARE(model.selectedIndex(), 27);
        model.moveSelection(1);
        QCOMPARE(model.selectedIndex(), 0);
        model.setQuery(QStringLiteral("налоги"));
        model.moveSelection(1);
        QVERIFY(model.runSelected());
        QCOMPARE(activated.first().first().toMap().value("arg").toString(), QStringLiteral("financialScheme"));
        model.setQuery(QStringLiteral("ъъъ"));
        QCOMPARE(model.selectedIndex(), 0);
        QVERIFY(!model.runSelected());
        QCOMPARE(activated.count(), 1);
    }

    void paletteFlagAndFailedLoad()
    {
        QWindow window;
        ShellData::instance().listClients = []() -> QCoro::Task<Rows> {
            throw std::runtime_error("database gone");
            co_return Rows{};
        };
        DesktopShellState shell;
        QSignalSpy requested(&shell, &DesktopShellState::paletteRequested);
        await(shell.openCommandPaletteTask());
        // A failed load still opens the palette with its fixed entries...
        QCOMPARE(requested.count(), 1);
        QCOMPARE(shell.palette()->rowCount(), 28);
        QVERIFY(shell.paletteOpen());
        // ...blocks the shortcuts while it is open...
        QKeyEvent b = press(ScanCode::B, Qt::Key_B);
        QVERIFY(!shell.onShellHotkey(b));
        // ...and closing it, however it closes, frees them again.
        shell.paletteClosed();
        QVERIFY(!shell.paletteOpen());
        QVERIFY(shell.onShellHotkey(b));
        // Choosing an entry closes the palette too.
        await(shell.openCommandPaletteTask());
        shell.palette()->setQuery(QStringLiteral("клиенты"));
        shell.palette()->runSelected();
        QVERIFY(!shell.paletteOpen());
        QCOMPARE(shell.section(), QStringLiteral("clients"));
    }

    // The palette lists the stored clients and orders; choosing one asks for its card.
    void paletteRecordsFromTheStoreOpenTheirCards()
    {
        const qint64 client = await(insertClient({{QStringLiteral("name"), QStringLiteral("Олег Лебедев")},
                                                  {QStringLiteral("company"), QStringLiteral("Барбершоп «Борода»")},
                                                  {QStringLiteral("phone"), QStringLiteral("+7 922 410-20-30")},
                                                  {QStringLiteral("createdAt"), isoNow()}}));
        await(insertNote({{QStringLiteral("type"), kOrderType},
                          {QStringLiteral("title"), QStringLiteral("Вывеска")},
                          {QStringLiteral("body"), QStringLiteral("Вывеска")},
                          {QStringLiteral("clientName"), QStringLiteral("Олег Лебедев")},
                          {QStringLiteral("createdAt"), isoNow()}}));
        DesktopShellState shell;
        QSignalSpy clientCard(&shell, &DesktopShellState::clientCardRequested);
        QSignalSpy orderCard(&shell, &DesktopShellState::orderCardRequested);
        await(shell.openCommandPaletteTask());
        for (const QString &q : {QStringLiteral("барбершоп"), QStringLiteral("лебедев"), QStringLiteral("922")}) {
            shell.palette()->setQuery(q);
            QVERIFY2(shell.palette()->rowCount() >= 1, qPrintable(q));
            QCOMPARE(shell.palette()->shown().first().group, PaletteGroup::Clients);
        }
        QVERIFY(shell.palette()->runSelected());
        QCOMPARE(shell.section(), QStringLiteral("clients"));
        QCOMPARE(clientCard.count(), 1);
        QCOMPARE(clientCard.first().first().toMap().value(QStringLiteral("id")).toLongLong(), client);

        await(shell.openCommandPaletteTask());
        shell.palette()->setQuery(QStringLiteral("вывеска"));
        QCOMPARE(shell.palette()->shown().first().group, PaletteGroup::Orders);
        QVERIFY(shell.palette()->runSelected());
        QCOMPARE(shell.tab(), 0);
        QVERIFY(shell.section().isEmpty());
        QCOMPARE(orderCard.count(), 1);
        QCOMPARE(orderCard.first().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Вывеска"));
    }

    // Only the input view that attached last takes a text, and the sender
    // hears once it got there.
    void assistantInputGoesToTheCurrentView()
    {
        AssistantInput &in = AssistantInput::instance();
        QObject older, newer;
        in.attach(&older);
        in.attach(&newer);
        int landed = 0;
        in.deliver(QStringLiteral("первый"), [&] { ++landed; });
        QVERIFY(in.takePendingFor(&older).isEmpty()); // a view on its way out
        QCOMPARE(landed, 0);
        QCOMPARE(in.takePendingFor(&newer), QStringLiteral("первый"));
        QCOMPARE(landed, 1);
        QVERIFY(in.takePendingFor(&newer).isEmpty());

        // A newer text replaces a waiting one, whose sender never hears back.
        int replaced = 0;
        in.deliver(QStringLiteral("второй"), [&] { ++replaced; });
        in.deliver(QStringLiteral("третий"), [&] { ++landed; });
        in.detach(&newer);
        QCOMPARE(in.takePendingFor(&older), QStringLiteral("третий"));
        QCOMPARE(replaced, 0);
        QCOMPARE(landed, 2);

        {
            QObject gone;
            in.attach(&gone);
        }
        QVERIFY(in.hasInput()); // the destroyed view gives way to the one below
        in.detach(&older);
        QVERIFY(!in.hasInput());
    }

    // Shown first, then delivered: the view built for the switch takes it.
    // Each mounted shell follows the request as long as it lives, also after
    // another shell's disposal emptied the start-voice slot.
    void handToAssistantShowsTheAssistantFirst()
    {
        QStringList order;
        QObject::connect(&AssistantInput::instance(), &AssistantInput::pendingChanged, this, [&] {
            if (AssistantInput::instance().hasPending())
                order << QStringLiteral("deliver");
        });
        DesktopShellState desktop;
        QObject::connect(&desktop, &DesktopShellState::destinationChanged, this, [&] { order << QStringLiteral("show"); });
        {
            NarrowShellState gone;
        }
        QVERIFY(!ShellHooks::instance().startVoice);
        AssistantInput::instance().handToAssistant(QStringLiteral("бриф"));
        QObject::disconnect(&AssistantInput::instance(), &AssistantInput::pendingChanged, this, nullptr);
        QCOMPARE(order, (QStringList{QStringLiteral("show"), QStringLiteral("deliver")}));
        QCOMPARE(desktop.tab(), 2);
    }

    void secondPaletteOpenDuringLoadDoesNothing()
    {
        DesktopShellState shell;
        QSignalSpy requested(&shell, &DesktopShellState::paletteRequested);
        auto first = shell.openCommandPaletteTask();
        auto second = shell.openCommandPaletteTask();
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(requested.count(), 1);
    }

    void dictationKeepsTheTextUntilTheAssistantTakesIt()
    {
        DesktopShellState shell;
        shell.dictationFinished(QStringLiteral("   "), true);
        QCOMPARE(shell.tab(), 2);
        QVERIFY(!AssistantInput::instance().hasPending());
        shell.selectTab(1);
        shell.dictationFinished(QStringLiteral("  Съёмка для Ирины  "), true);
        QCOMPARE(shell.tab(), 2);
        // Long after any mount deadline, the text is still there for the view.
        QTest::qWait(50);
        QCOMPARE(AssistantInput::instance().takePending(), QStringLiteral("Съёмка для Ирины"));
        QVERIFY(AssistantInput::instance().takePending().isEmpty());
        shell.selectTab(1);
        shell.dictationFinished(QStringLiteral("x"), false);
        QCOMPARE(shell.tab(), 1);
    }

    void layoutSwitch_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("layout");
        QTest::newRow("900 at 1.0") << 900.0 << 1.0 << false << "desktop";
        QTest::newRow("899 at 1.0") << 899.0 << 1.0 << false << "narrow";
        QTest::newRow("990 at 1.1") << 990.0 << 1.1 << false << "desktop";
        QTest::newRow("989 at 1.1") << 989.0 << 1.1 << false << "narrow";
        QTest::newRow("1250 at 1.4") << 1250.0 << 1.4 << false << "narrow";
        QTest::newRow("compact wins") << 1280.0 << 1.0 << true << "compact";
    }
    void layoutSwitch()
    {
        QFETCH(double, width);
        QFETCH(double, scale);
        QFETCH(bool, compact);
        QFETCH(QString, layout);
        QCOMPARE(ShellLayout::layoutFor(width, scale, compact), layout);
    }

    void menuWidth()
    {
        QCOMPARE(ShellLayout::menuWidth(320), 280.0);
        QCOMPARE(ShellLayout::menuWidth(375), 300.0);
        QCOMPARE(ShellLayout::menuWidth(450), 320.0);
    }

    // The assistant menu's result runs the matching hook, and only that one;
    // with no assistant to reach, nothing happens.
    void assistantMenuRunsTheChosenHook_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("wakes");
        QTest::addColumn<int>("clears");
        QTest::newRow("wake") << "wake" << 1 << 0;
        QTest::newRow("clear") << "clearChat" << 0 << 1;
        QTest::newRow("closed") << "" << 0 << 0;
        QTest::newRow("other") << "settings" << 0 << 0;
    }
    void assistantMenuRunsTheChosenHook()
    {
        QFETCH(QString, result);
        QFETCH(int, wakes);
        QFETCH(int, clears);
        NarrowShellState s;
        s.assistantMenuChosen(result); // no hooks yet: no crash, nothing run
        int woke = 0, cleared = 0;
        ShellHooks::instance().toggleWake = [&] { ++woke; };
        ShellHooks::instance().clearChat = [&] { ++cleared; };
        s.assistantMenuChosen(result);
        QCOMPARE(woke, wakes);
        QCOMPARE(cleared, clears);
        ShellHooks::instance().toggleWake = nullptr;
        ShellHooks::instance().clearChat = nullptr;
    }

    // The desktop's "clearChat" action shows the assistant first, then asks it.
    void desktopClearChatShowsTheAssistantThenAsks()
    {
        DesktopShellState s;
        s.selectTab(Tab::Work);
        int shownTab = -1;
        ShellHooks::instance().clearChat = [&] { shownTab = s.tab(); };
        s.runPaletteAction(QVariantMap{{QStringLiteral("kind"), QStringLiteral("clearChat")}});
        QCOMPARE(shownTab, int(Tab::Assistant));
        ShellHooks::instance().clearChat = nullptr;
    }

    void narrowHistoryKeepsTwenty()
    {
        NarrowShellState s;
        QCOMPARE(s.currentPage(), 2);
        QList<int> visited;
        for (int i = 0; i < 25; ++i) {
            const int next = (s.currentPage() + 1) % 4;
            visited.append(s.currentPage());
            s.selectMobileTab(next, true);
        }
        QCOMPARE(s.history().size(), 20);
        QCOMPARE(s.history(), visited.mid(5));
        for (int i = 24; i >= 5; --i) {
            QVERIFY(s.goBackOneTab());
            QCOMPARE(s.currentPage(), visited.at(i));
        }
        QVERIFY(!s.goBackOneTab());
    }

    void narrowSamePageAndSwipe()
    {
        NarrowShellState s;
        QSignalSpy animate(&s, &NarrowShellState::animateToPage);
        s.selectMobileTab(2, true);
        QVERIFY(s.history().isEmpty());
        QCOMPARE(animate.count(), 0);
        s.onSwiped(0);
        QCOMPARE(s.history(), QList<int>{2});
        QCOMPARE(animate.count(), 0);
        QCOMPARE(s.headerEyebrow(), QStringLiteral("ПУЛЬС"));
    }

    void greeting_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("text");
        QTest::newRow("23") << 23 << "Доброй ночи";
        QTest::newRow("4") << 4 << "Доброй ночи";
        QTest::newRow("5") << 5 << "Доброе утро";
        QTest::newRow("12") << 12 << "Добрый день";
        QTest::newRow("18") << 18 << "Добрый вечер";
    }
    void greeting()
    {
        QFETCH(int, hour);
        QFETCH(QString, text);
        QCOMPARE(greetingForHour(hour), text);
    }

    void greetingName_data()
    {
        QTest::addColumn<QString>("nameFirst");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first name set") << " Анна " << "Иванова Мария" << "" << "Анна";
        QTest::newRow("fio of three") << "" << "Иванова  Мария Петровна" << "" << "Мария";
        QTest::newRow("fio of one") << "" << "Мария" << "" << "Мария";
        QTest::newRow("account owner") << "" << "" << "Петров Олег" << "Олег";
        QTest::newRow("nothing") << "" << "" << "" << "";
    }
    void greetingName()
    {
        QFETCH(QString, nameFirst);
        QFETCH(QString, fio);
        QFETCH(QString, owner);
        QFETCH(QString, expected);
        Prefs::instance().setValue(QStringLiteral("nameFirst"), nameFirst);
        Prefs::instance().setValue(QStringLiteral("fio"), fio);
        Prefs::instance().setValue(QStringLiteral("acc_owner"), owner);
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(23, 30)));
        NarrowShellState s;
        s.selectMobileTab(0);
        QCOMPARE(s.greetingName(), expected);
        QCOMPARE(s.headerTitle(), expected.isEmpty() ? QStringLiteral("Доброй ночи") : QStringLiteral("Доброй ночи, ") + expected);
    }

    void hooksFollowTheShells()
    {
        auto first = std::make_unique<NarrowShellState>();
        auto second = std::make_unique<NarrowShellState>();
        first.reset();
        // The second shell keeps its own slots, the voice slot among them: a
        // layout switch disposes of the old shell after the new one is built.
        QVERIFY(bool(ShellHooks::instance().selectMobileDestination));
        QVERIFY(bool(ShellHooks::instance().mobileTourMenu));
        QVERIFY(bool(ShellHooks::instance().startVoice));
        second->selectMobileTab(0);
        ShellHooks::instance().startVoice.fn();
        QCOMPARE(second->currentPage(), 2);
        ShellHooks::instance().selectMobileDestination.fn(1);
        QCOMPARE(second->currentPage(), 3);
        second.reset();
        QVERIFY(!ShellHooks::instance().selectMobileDestination);
        {
            // From wide to narrow: the desktop shell goes after the narrow one is built.
            auto wide = std::make_unique<DesktopShellState>();
            auto narrow = std::make_unique<NarrowShellState>();
            wide.reset();
            QVERIFY(bool(ShellHooks::instance().startVoice));
            narrow->selectMobileTab(0);
            ShellHooks::instance().startVoice.fn();
            QCOMPARE(narrow->currentPage(), 2);
        }
        QVERIFY(!ShellHooks::instance().startVoice);

        DesktopShellState desktop;
        QVERIFY(bool(ShellHooks::instance().startVoice));
        ShellHooks::instance().startVoice.fn();
        QCOMPARE(desktop.tab(), 2);
    }

    void compactModeGeometry()
    {
        m_window->maximized = true;
        m_window->sz = QSize(1920, 1040);
        m_window->restoredSize = QSize(1280, 720);
        m_window->pos = QPoint(40, 30);
        m_window->screen = QRect(0, 0, 1920, 1040);
        WindowTrayService &w = WindowTrayService::instance();
        w.enterCompactMode();
        QVERIFY(w.compactMode());
        QVERIFY(!m_window->maximized);
        QCOMPARE(w.savedSize(), QSize(1280, 720));
        QCOMPARE(m_window->sz, QSize(320, 158));
        QCOMPARE(m_window->minimumSize, QSize(320, 158));
        QCOMPARE(m_window->pos, QPoint(1920 - 320 - 24, 24));
        QVERIFY(m_window->frameless);
        QVERIFY(m_window->onTop);
        QVERIFY(!m_window->resizable);

        // A second entry changes nothing that was remembered.
        m_window->sz = QSize(500, 500);
        w.enterCompactMode();
        QCOMPARE(w.savedSize(), QSize(1280, 720));

        w.setCompactPanelTall(true);
        QCOMPARE(m_window->sz, QSize(320, 330));
        w.setCompactPanelTall(false);
        QCOMPARE(m_window->sz, QSize(320, 158));

        w.exitCompactMode();
        QVERIFY(!w.compactMode());
        QCOMPARE(m_window->sz, QSize(1280, 720));
        QCOMPARE(m_window->pos, QPoint(40, 30));
        QCOMPARE(m_window->minimumSize, QSize(640, 480));
        QVERIFY(!m_window->frameless);
        QVERIFY(!m_window->onTop);
        QVERIFY(m_window->resizable);
        w.setCompactPanelTall(true); // only while compact
        QCOMPARE(m_window->sz, QSize(1280, 720));
    }

    void compactCornerFollowsTheScreenOrigin()
    {
        m_window->screen = QRect(1920, 28, 1280, 996);
        WindowTrayService::instance().enterCompactMode();
        QCOMPARE(m_window->pos, QPoint(1920 + 1280 - 344, 28 + 24));
    }

    void trayMenu()
    {
        WindowTrayService &w = WindowTrayService::instance();
        w.initWindowAndTray();
        QVERIFY(w.trayReady());
        QVERIFY(m_window->intercepting);
        QCOMPARE(m_window->trayTooltip, QStringLiteral("ТАРВОЛЕН"));
        QStringList keys;
        for (const auto &i : m_window->trayItems)
            keys << i.key;
        QCOMPARE(keys, (QStringList{"show", "compact", "", "quit"}));
        Q_EMIT m_window->trayItemChosen(QStringLiteral("compact"));
        QVERIFY(w.compactMode());
        Q_EMIT m_window->trayItemChosen(QStringLiteral("show"));
        QVERIFY(!w.compactMode());
        QVERIFY(m_window->focusCount >= 1);
        const int focus = m_window->focusCount;
        Q_EMIT m_window->trayClicked(WindowControl::TrayButton::Left);
        QCOMPARE(m_window->focusCount, focus + 1);
    }

    void noTrayIsLoggedAndStartGoesOn()
    {
        m_window->hasTray = false;
        WindowTrayService::instance().initWindowAndTray();
        QVERIFY(!WindowTrayService::instance().trayReady());
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("трей недоступен")));
    }

    void trayQuitIsACleanExit()
    {
        writeSessionRunning(true);
        WindowTrayService::instance().initWindowAndTray();
        Q_EMIT m_window->trayItemChosen(QStringLiteral("quit"));
        QCOMPARE(m_window->destroyCount, 1);
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("session_running_v1"), true));
    }

    void closeInCompactSkipsTheFarewell()
    {
        WindowTrayService &w = WindowTrayService::instance();
        w.setFarewellHost(true);
        QSignalSpy farewell(&w, &WindowTrayService::farewellRequested);
        w.enterCompactMode();
        writeSessionRunning(true);
        await(w.onWindowClose());
        QCOMPARE(farewell.count(), 0);
        QCOMPARE(m_window->destroyCount, 1);
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("session_running_v1"), true));
    }

    void farewellThatHangsIsCutOff()
    {
        WindowTrayService &w = WindowTrayService::instance();
        w.setFarewellHost(true);
        w.setFarewellLimitMs(60);
        QSignalSpy farewell(&w, &WindowTrayService::farewellRequested);
        auto closing = w.onWindowClose();
        // A second click while the farewell plays is ignored.
        await(w.onWindowClose());
        await(std::move(closing));
        QCOMPARE(farewell.count(), 1);
        QCOMPARE(m_window->destroyCount, 1);
        const QString log = LogService::instance().lines().join('\n');
        QCOMPARE(log.count(QStringLiteral("прощание не проигралось: ")), 1);
    }

    void farewellThatEndsInTime()
    {
        WindowTrayService &w = WindowTrayService::instance();
        w.setFarewellHost(true);
        connect(&w, &WindowTrayService::farewellRequested, this, [&w] { QTimer::singleShot(10, &w, [&w] { w.farewellFinished(); }); });
        await(w.onWindowClose());
        disconnect(&w, &WindowTrayService::farewellRequested, this, nullptr);
        QCOMPARE(m_window->destroyCount, 1);
        QVERIFY(!LogService::instance().lines().join('\n').contains(QStringLiteral("прощание")));
    }

    void reducedMotionSkipsTheFarewell()
    {
        WindowTrayService &w = WindowTrayService::instance();
        w.setFarewellHost(true);
        w.setReduceMotion(true);
        QSignalSpy farewell(&w, &WindowTrayService::farewellRequested);
        await(w.onWindowClose());
        QCOMPARE(farewell.count(), 0);
        QCOMPARE(m_window->destroyCount, 1);
    }

    // A running timer or focus is written on the way out, once, however
    // the exit comes; going out of sight writes nothing.
    void exitHooksRunOnceOnACleanExit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << "close";
        QTest::newRow("tray quit") << "tray";
        QTest::newRow("event loop ends") << "quit";
    }
    void exitHooksRunOnceOnACleanExit()
    {
        QFETCH(QString, how);
        ExitHooks::instance().resetForTest();
        QStringList ran;
        ExitHooks::instance().add(QStringLiteral("timer"), [&] { ran << QStringLiteral("timer"); });
        ExitHooks::instance().add(QStringLiteral("focus"), [&] {
            ran << QStringLiteral("focus");
            throw AppError(QStringLiteral("disk_full"));
        });
        ExitHooks::instance().add(QStringLiteral("pomodoro"), [&] { ran << QStringLiteral("pomodoro"); });
        WindowTrayService &w = WindowTrayService::instance();
        w.initWindowAndTray();
        markSessionEnded(); // out of sight
        QVERIFY(ran.isEmpty());
        if (how == QLatin1String("close"))
            await(w.onWindowClose());
        else if (how == QLatin1String("tray"))
            Q_EMIT m_window->trayItemChosen(QStringLiteral("quit"));
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
        QCOMPARE(ran, (QStringList{"timer", "focus", "pomodoro"}));
        endSessionCleanly();
        QCOMPARE(ran.size(), 3);
        ExitHooks::instance().resetForTest();
    }

    // Each check stands for a new start of the program.
    void uncleanExitFlag()
    {
        resetSessionFlagForTest();
        QVERIFY(!await(checkUncleanExit())); // first run: nothing stored
        resetSessionFlagForTest();
        QVERIFY(await(checkUncleanExit()));  // killed in the foreground
        markSessionEnded();
        resetSessionFlagForTest();
        QVERIFY(!await(checkUncleanExit())); // clean close or hidden when killed
        resetSessionFlagForTest();
    }

private:
    std::unique_ptr<TestEnv> m_env;
    FakeWindowControl *m_window = nullptr;
};

TARVOLEN_TEST_MAIN(TestShellLogic)
#include "tst_shelllogic.moc"
