#include "../common/testenv.h"
#include "onboarding/tourcontent.h"
#include "onboarding/ui/tourstate.h"
#include "platform/signalwait.h"
#include "shell/narrowshellstate.h"
#include "shell/screenregistry.h"
#include "shell/shellhooks.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OnboardingPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Records the actions a chapter's steps run; an action may be held open
// until released, as a slow tab switch would be.
struct FakeShell
{
    QStringList ran;
    bool hold = false;
    std::shared_ptr<QTimer> gate;

    QCoro::Task<void> run(QString what)
    {
        ran << what;
        if (hold) {
            gate = std::make_shared<QTimer>();
            gate->setSingleShot(true);
            gate->setInterval(60000);
            gate->start();
            const auto g = gate;
            co_await waitForSignal(g.get(), &QTimer::timeout);
        }
    }
    void release()
    {
        if (gate)
            gate->setInterval(0), gate->start();
    }
    TourShellActions actions()
    {
        TourShellActions a;
        a.selectTab = [this](int n) { return run(QStringLiteral("tab %1").arg(n)); };
        a.openSection = [this](const QString &k) { return run(QStringLiteral("section ") + k); };
        a.showMoneyTab = [this](int n) { return run(QStringLiteral("money tab %1").arg(n)); };
        a.switchMobileTab = [this](int n) { return run(QStringLiteral("page %1").arg(n)); };
        a.openMobileMenu = [this] { return run(QStringLiteral("open menu")); };
        return a;
    }
};

QCoro::Task<void> noFrame() { co_return; }

std::unique_ptr<TourOverlayState> overlay(QList<TourChapter> chapters, const QString &view)
{
    auto s = std::make_unique<TourOverlayState>(QStringLiteral("desktop"), std::move(chapters), view,
                                                view == QLatin1String("welcome") ? 0 : -1, QString());
    s->waitForFrame = noFrame;
    return s;
}

void spin(int ms = 20)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

class TestTour : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        TourService::instance().resetForTest();
        ShellHooks::instance() = ShellHooks();
        TourService::install();
    }
    void cleanup()
    {
        TourService::instance().resetForTest();
        m_env.reset();
    }

    void chaptersOfBothLayouts()
    {
        FakeShell shell;
        const QList<TourChapter> desktop = desktopTourChapters(shell.actions());
        const QList<TourChapter> narrow = mobileTourChapters(shell.actions());
        QStringList ids, counts;
        for (const TourChapter &c : desktop)
            ids << c.id, counts << QString::number(c.steps.size());
        QCOMPARE(ids, QStringList({"overview", "ch_assistant", "ch_pulse", "ch_finance", "ch_work", "ch_clients", "ch_team", "ch_profile"}));
        QCOMPARE(counts, QStringList({"11", "3", "3", "5", "2", "2", "2", "3"}));
        ids.clear(), counts.clear();
        for (const TourChapter &c : narrow)
            ids << c.id, counts << QString::number(c.steps.size());
        QCOMPARE(ids, QStringList({"overview", "ch_assistant", "ch_pulse", "ch_work", "ch_money", "ch_sections"}));
        QCOMPARE(counts, QStringList({"9", "3", "3", "3", "3", "4"}));
        // Desktop targets are the shell's "tour_" tags; every area step shows the content.
        for (const TourChapter &c : desktop)
            for (const TourStep &s : c.steps) {
                QVERIFY2(s.target.startsWith(QLatin1String("tour_")), qPrintable(s.title));
                if (c.id != QLatin1String("overview"))
                    QCOMPARE(s.target, QStringLiteral("tour_content"));
            }
        QCOMPARE(narrow.at(1).steps.at(0).target, QStringLiteral("coach_input"));
        QVERIFY(narrow.at(0).steps.at(5).target.isEmpty());
        QCOMPARE(desktop.at(0).steps.at(0).title, QStringLiteral("Здесь начинается всё"));
        QCOMPARE(desktop.at(0).steps.at(0).illustration, QStringLiteral("OrderCardDemo"));
        QCOMPARE(introFeatures().size(), 3);
        QCOMPARE(introFeatures().at(1).title, QStringLiteral("Всё дело в одном месте"));
    }

    void stepActionsCallTheShell()
    {
        FakeShell shell;
        const QList<TourChapter> desktop = desktopTourChapters(shell.actions());
        for (const TourChapter &c : desktop)
            for (const TourStep &s : c.steps)
                if (s.action)
                    await(s.action());
        // The finance chapter walks the money tabs and comes back to the first.
        QVERIFY(shell.ran.join(',').contains(QStringLiteral("money tab 0,money tab 1,money tab 2,money tab 3,money tab 0")));
        QCOMPARE(shell.ran.first(), QStringLiteral("tab 2"));
        QVERIFY(shell.ran.contains(QStringLiteral("section finance")));
        // A missing shell operation leaves the step without an action.
        const QList<TourChapter> bare = mobileTourChapters({});
        QVERIFY(!bare.at(0).steps.at(0).action);
        QCOMPARE(bare.at(0).steps.at(0).actionName, QStringLiteral("page 2"));
    }

    void doneFlagsAreSharedById()
    {
        QCOMPARE(tourChapterDoneKey(QStringLiteral("ch_pulse")), QStringLiteral("tour_chapter_ch_pulse_done"));
        await(markTourChapterDone(QStringLiteral("ch_pulse")));
        await(markTourChapterDone(QStringLiteral("ch_finance")));
        Prefs::instance().setValue(QStringLiteral("tour_chapter_ch_money_done"), QStringLiteral("yes"));
        const QSet<QString> done = await(loadDoneTourChapters({"overview", "ch_pulse", "ch_money", "ch_sections"}));
        // Finance and money are separate chapters; a stored non-boolean is not done.
        QCOMPARE(done, QSet<QString>({QStringLiteral("ch_pulse")}));
    }

    void bubblePlacement_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<double>("left");
        QTest::addColumn<std::optional<double>>("top");
        QTest::addColumn<std::optional<double>>("bottom");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<double>("tallest");
        QTest::addColumn<bool>("centred");
        const std::optional<double> none;
        QTest::newRow("no target: centred") << QSizeF(1280, 800) << QRectF() << 460.0 << none << none << 704.0 << 704.0 << true;
        // Centred in the right half with room both sides: on its left.
        QTest::newRow("beside, left of it") << QSizeF(1280, 800) << QRectF(700, 300, 100, 40) << 316.0
                                            << std::optional<double>(300) << none << 484.0 << 768.0 << false;
        QTest::newRow("beside, right of it") << QSizeF(1280, 800) << QRectF(60, 100, 200, 40) << 284.0
                                             << std::optional<double>(100) << none << 684.0 << 768.0 << false;
        QTest::newRow("wide target, below") << QSizeF(800, 800) << QRectF(0, 60, 800, 100) << 220.0
                                            << std::optional<double>(176) << none << 608.0 << 608.0 << false;
        QTest::newRow("wide target, above") << QSizeF(800, 800) << QRectF(0, 600, 800, 100) << 220.0 << none
                                            << std::optional<double>(216) << 568.0 << 568.0 << false;
        // A small window with under 240 px above and below: anchored 32 px over the bottom.
        QTest::newRow("small window") << QSizeF(420, 500) << QRectF(10, 230, 400, 60) << 30.0 << none
                                      << std::optional<double>(32) << 310.0 << 310.0 << false;
        QTest::newRow("very narrow window") << QSizeF(20, 500) << QRectF() << 20.0 << none << none << 404.0 << 404.0 << true;
        // The profile block at the side panel's foot (1280 × 800 at 1.25): beside it,
        // rising from its bottom, not squeezed under its top.
        QTest::newRow("beside, at the window's foot") << QSizeF(1024, 640) << QRectF(6, 560, 248, 74) << 278.0 << none
                                                      << std::optional<double>(16) << 608.0 << 608.0 << false;
        QTest::newRow("beside, at the right foot") << QSizeF(1920, 1080) << QRectF(1500, 950, 300, 60) << 1116.0 << none
                                                   << std::optional<double>(70) << 994.0 << 1048.0 << false;
        // Too low a window for either: the rules above and below decide.
        QTest::newRow("beside in a low window") << QSizeF(1280, 300) << QRectF(60, 200, 200, 40) << 12.0 << none
                                                << std::optional<double>(32) << 186.0 << 186.0 << false;
    }
    void bubblePlacement()
    {
        QFETCH(QSizeF, window);
        QFETCH(QRectF, target);
        QFETCH(double, left);
        QFETCH(std::optional<double>, top);
        QFETCH(std::optional<double>, bottom);
        QFETCH(double, maxHeight);
        QFETCH(double, tallest);
        QFETCH(bool, centred);
        const TourBubblePlacement p = placeTourBubble(window, target);
        QCOMPARE(p.tallest, tallest);
        QCOMPARE(p.centred, centred);
        QCOMPARE(p.left, left);
        QCOMPARE(p.top, top);
        QCOMPARE(p.bottom, bottom);
        QCOMPARE(p.maxHeight, maxHeight);
        QVERIFY(p.width >= 0 && p.width <= 360);
    }

    // Wherever a target sits in a window of usual height, the bubble gets room
    // for more than its label and buttons, and that room lies inside the window.
    void bubbleHasRoomEverywhere_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::newRow("1280x800 at 1.25") << QSizeF(1024, 640);
        QTest::newRow("1920x1080") << QSizeF(1920, 1080);
        QTest::newRow("420x800") << QSizeF(420, 800);
        QTest::newRow("800x600") << QSizeF(800, 600);
    }
    void bubbleHasRoomEverywhere()
    {
        QFETCH(QSizeF, window);
        const QList<QSizeF> sizes{{48, 48}, {248, 74}, {120, 40}, {window.width() - 260, window.height() - 80}};
        for (const QSizeF &size : sizes) {
            for (double y = 0; y + size.height() <= window.height(); y += 20) {
                for (double x = 0; x + size.width() <= window.width(); x += 40) {
                    const QRectF target(QPointF(x, y), size);
                    const TourBubblePlacement p = placeTourBubble(window, target);
                    const QString where = QStringLiteral("target %1,%2 %3x%4").arg(x).arg(y).arg(size.width()).arg(size.height());
                    QVERIFY2(p.maxHeight >= 240, qPrintable(where + QStringLiteral(": room %1").arg(p.maxHeight)));
                    const double top = p.top ? *p.top : p.bottom ? window.height() - *p.bottom - p.maxHeight : -1;
                    if (!p.centred)
                        QVERIFY2(top >= 0 && top + p.maxHeight <= window.height(), qPrintable(where + QStringLiteral(": top %1").arg(top)));
                }
            }
        }
    }

    void menuColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("756") << 756.0 << 3;
        QTest::newRow("755") << 755.0 << 2;
        QTest::newRow("516") << 516.0 << 2;
        QTest::newRow("515") << 515.0 << 1;
        QTest::newRow("1280 capped at 820") << 1280.0 << 3;
    }
    void menuColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(tourMenuColumns(width), columns);
    }

    void demoFigures_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 ₽");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999 ₽");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("1 000 ₽");
        QTest::newRow("4150") << qint64(4150) << QStringLiteral("4 150 ₽");
        QTest::newRow("415000") << qint64(415000) << QStringLiteral("415 000 ₽");
        QTest::newRow("1234567") << qint64(1234567) << QStringLiteral("1 234 567 ₽");
    }
    void demoFigures()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(formatDemoAmount(amount), text);
    }

    void demoIntervals()
    {
        QCOMPARE(demoInterval(0.3, 0.3, 0.6), 0.0);
        QCOMPARE(demoInterval(0.7, 0.3, 0.6), 1.0);
        // At t = 0.45 the order card's amount is the curve at 0.5, about 43 750 ₽.
        const double l = demoInterval(0.45, 0.3, 0.6);
        QVERIFY(std::abs(l - 0.875) < 0.01);
        QVERIFY(std::abs(std::round(50000 * l) - 43750) < 500);
        QCOMPARE(demoInterval(0.45, 0.6, 0.85), 0.0);
    }

    void welcomeStepsAndMenu()
    {
        FakeShell shell;
        auto tour = overlay(desktopTourChapters(shell.actions()), QStringLiteral("welcome"));
        QSignalSpy closed(tour.get(), &TourOverlayState::closeRequested);
        QCOMPARE(tour->view(), QStringLiteral("welcome"));
        tour->start();
        spin();
        QCOMPARE(tour->view(), QStringLiteral("steps"));
        QCOMPARE(tour->stepIndex(), 0);
        QCOMPARE(tour->step().value("label").toString(), QStringLiteral("ШАГ 1 ИЗ 11"));
        QCOMPARE(shell.ran, QStringList({"tab 2"}));
        // "Пропустить" on the first step: the menu, and no done flag.
        tour->skip();
        spin();
        QCOMPARE(tour->view(), QStringLiteral("menu"));
        QVERIFY(!Prefs::instance().contains(QStringLiteral("tour_chapter_overview_done")));
        QVERIFY(tour->menuText().startsWith(QStringLiteral("Пройдите обзор за минуту")));
        // A chapter to its end: "Готово" sets the flag and the card shows it.
        tour->openChapter(4); // ch_work, 2 steps
        spin();
        tour->next();
        spin();
        QVERIFY(tour->isLast());
        tour->next();
        spin();
        QCOMPARE(tour->view(), QStringLiteral("menu"));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("tour_chapter_ch_work_done")));
        QCOMPARE(tour->doneCount(), 1);
        QVERIFY(tour->chapterList().at(4).toMap().value("done").toBool());
        await(markTourChapterDone(QStringLiteral("ch_team")));
        auto again = overlay(desktopTourChapters(shell.actions()), QStringLiteral("menu"));
        QCOMPARE(again->menuText(), QStringLiteral("Пройдено 2 из 8. Продолжайте с любой главы — я помню, что вы уже смотрели."));
        QCOMPARE(closed.size(), 0);
        tour->close();
        QCOMPARE(closed.size(), 1);
    }

    // The tour holds the keys over the shell: Enter takes the welcome's and
    // each step's main action, Esc closes the tour, even while the shell's
    // own Esc shortcut is live (a page is open under the tour).
    void keysTakeTheMainActionAndClose()
    {
        FakeShell shell;
        auto tour = overlay(desktopTourChapters(shell.actions()), QStringLiteral("welcome"));
        QSignalSpy closed(tour.get(), &TourOverlayState::closeRequested);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.resize(1024, 640);
        // The shell under the tour: a focused field and a live Esc shortcut.
        QQmlComponent shellComponent(&engine);
        shellComponent.setData("import QtQuick\nItem { width: 1024; height: 640; property int shellEsc: 0\n"
                               "  Shortcut { sequence: \"Esc\"; onActivated: parent.shellEsc++ }\n"
                               "  TextInput { objectName: \"field\"; focus: true; width: 100; height: 20 } }",
                               QUrl(QStringLiteral("qrc:/tourshell.qml")));
        std::unique_ptr<QObject> shellRoot(shellComponent.create());
        auto *shellItem = qobject_cast<QQuickItem *>(shellRoot.get());
        QVERIFY2(shellItem, qPrintable(shellComponent.errorString()));
        shellItem->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(shellItem->findChild<QQuickItem *>(QStringLiteral("field"))->hasActiveFocus());

        QQmlComponent overlayComponent(&engine);
        overlayComponent.setData("import QtQuick\nimport Tarvolen.Onboarding\nTourOverlay { width: 1024; height: 640 }",
                                 QUrl(QStringLiteral("qrc:/tourkeys.qml")));
        QObject *made = overlayComponent.beginCreate(engine.rootContext());
        QVERIFY2(made, qPrintable(overlayComponent.errorString()));
        std::unique_ptr<QObject> overlayRoot(made);
        overlayComponent.setInitialProperties(made, {{QStringLiteral("tour"), QVariant::fromValue(tour.get())}});
        qobject_cast<QQuickItem *>(made)->setParentItem(window.contentItem());
        overlayComponent.completeCreate();
        auto *scene = shellItem;

        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(tour->view(), QStringLiteral("steps"));
        QCOMPARE(tour->stepIndex(), 0);
        QTest::keyClick(&window, Qt::Key_Enter);
        QTRY_COMPARE(tour->stepIndex(), 1);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(scene->property("shellEsc").toInt(), 0);
    }

    void pressesDuringAnActionAreIgnored()
    {
        FakeShell shell;
        auto tour = overlay(mobileTourChapters(shell.actions()), QStringLiteral("menu"));
        tour->openChapter(0);
        spin();
        tour->next(); // step 2, "page 0"
        spin();
        QCOMPARE(tour->stepIndex(), 1);
        shell.hold = true;
        tour->next(); // step 3's action runs and is held
        spin();
        QVERIFY(tour->transitioning());
        QCOMPARE(tour->stepIndex(), 1);
        tour->next();
        tour->back();
        tour->skip();
        spin();
        QCOMPARE(shell.ran, QStringList({"page 2", "page 0", "page 1"}));
        shell.hold = false;
        shell.release();
        spin(50);
        QVERIFY(!tour->transitioning());
        QCOMPARE(tour->stepIndex(), 2);
        QCOMPARE(tour->view(), QStringLiteral("steps"));
    }

    void narrowOverviewMenuSteps()
    {
        FakeShell shell;
        auto tour = overlay(mobileTourChapters(shell.actions()), QStringLiteral("menu"));
        tour->openChapter(0);
        spin();
        for (int i = 0; i < 5; ++i)
            tour->next(), spin();
        // Step 6 has no target: the menu opens and the bubble is centred.
        QCOMPARE(tour->stepIndex(), 5);
        QCOMPARE(shell.ran.last(), QStringLiteral("open menu"));
        QVERIFY(tour->targetRect().isEmpty());
        tour->next();
        spin();
        QCOMPARE(shell.ran.last(), QStringLiteral("page 0"));
        // Back to step 6 runs its action again and reopens the menu.
        tour->back();
        spin();
        QCOMPARE(tour->stepIndex(), 5);
        QCOMPARE(shell.ran.last(), QStringLiteral("open menu"));
    }

    void desktopStarterUsesUpTheFlag()
    {
        ShellHooks &hooks = ShellHooks::instance();
        int dummy = 0;
        hooks.selectTab.set(&dummy, [](int) {});
        Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
        hooks.startTourIfPending(QStringLiteral("desktop"));
        QVERIFY(TourService::instance().shown());
        QCOMPARE(TourService::instance().overlay()->view(), QStringLiteral("welcome"));
        QCOMPARE(TourService::instance().overlay()->chapters().size(), 8);
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("tutorial_pending")));
        // A second request while a tour is shown is ignored.
        TourOverlayState *first = TourService::instance().overlay();
        hooks.showTourMenu(QStringLiteral("desktop"));
        QCOMPARE(TourService::instance().overlay(), first);
        // With a tour open the desktop starter still uses the flag up.
        Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
        hooks.startTourIfPending(QStringLiteral("desktop"));
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("tutorial_pending")));
        first->close();
        QVERIFY(!TourService::instance().shown());
        // Nothing pending: nothing opens.
        hooks.startTourIfPending(QStringLiteral("desktop"));
        QVERIFY(!TourService::instance().shown());
    }

    void narrowStarterOpensTheNarrowChapters()
    {
        NarrowShellState narrow;
        Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
        // A desktop starter without its shell uses the flag up and shows nothing.
        ShellHooks::instance().startTourIfPending(QStringLiteral("desktop"));
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("tutorial_pending")));
        QVERIFY(!TourService::instance().shown());
        Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
        ShellHooks::instance().startTourIfPending(QStringLiteral("narrow"));
        QVERIFY(TourService::instance().shown());
        QCOMPARE(TourService::instance().overlay()->chapters().size(), 6);
        QCOMPARE(TourService::instance().overlay()->chapters().first().subtitle, QStringLiteral("где что лежит на телефоне"));
    }

    void restartTutorialFromTheNarrowWorkTab()
    {
        NarrowShellState narrow;
        narrow.selectMobileTab(1);
        spin();
        QVERIFY(!TourService::instance().shown()); // switching tabs alone opens nothing
        narrow.selectMobileTab(2);
        spin();
        QVERIFY(!TourService::instance().shown());
        narrow.selectMobileTab(1);
        spin();
        TourService::restartTutorial();
        QCOMPARE(narrow.currentPage(), 2);
        spin();
        QVERIFY(TourService::instance().shown());
        QCOMPARE(TourService::instance().overlay()->view(), QStringLiteral("menu"));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("tutorial_pending")));
        TourService::instance().overlay()->close();
        // Already on the assistant: nothing opens now, and no later visit opens it.
        TourService::restartTutorial();
        spin();
        QVERIFY(!TourService::instance().shown());
        narrow.selectMobileTab(0);
        narrow.selectMobileTab(2);
        spin();
        QVERIFY(!TourService::instance().shown());
    }
};

int main(int argc, char *argv[])
{
    // Widgets is linked in, so Qt Test takes qApp for a QApplication.
    QApplication app(argc, argv);
    TestTour t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tour.moc"
