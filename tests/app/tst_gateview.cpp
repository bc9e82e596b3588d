// Drives the real gate offscreen: the boot screen comes up with the window,
// every other phase is compiled later and must still show when its turn comes.
#include "../common/screenprobe.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "app/appgatestate.h"
#include "app/gateseams.h"
#include "app/startupchain.h"
#include "onboarding/ui/tourstate.h"
#include "platform/apperror.h"
#include "platform/lifecycle.h"
#include "platform/screenlock.h"
#include "platform/windowcontrol.h"
#include "ui/overlayhost.h"
#include "shell/screenregistry.h"
#include "shell/session.h"
#include "shell/shelldata.h"
#include "shell/windowtrayservice.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>

Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_RemindersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OnboardingPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class TestGateView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_gate = nullptr;

    AppGateState *state() const { return m_gate->property("state").value<AppGateState *>(); }
    QQuickItem *phaseItem(const QString &phase) const
    {
        return m_gate->findChild<QQuickItem *>(QStringLiteral("phase_") + phase, Qt::FindDirectChildrenOnly);
    }
    // Repeater rows are visual children only, outside the object tree.
    static int countVisual(QQuickItem *item, const QString &prefix)
    {
        int n = item->objectName().startsWith(prefix) ? 1 : 0;
        for (QQuickItem *c : item->childItems())
            n += countVisual(c, prefix);
        return n;
    }
    int bootRows() const
    {
        QQuickItem *boot = phaseItem(QStringLiteral("loading"));
        return boot ? countVisual(boot, QStringLiteral("bootRow_")) : -1;
    }

    // The gate as the window builds it; the first frame is reported by the test.
    void createGate(bool animations = true, int width = 1280)
    {
        SystemAppearance::instance().overrideForTest(true, animations);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/App/AppGate.qml")));
        QObject *o = c.create();
        QVERIFY2(o, qPrintable(c.errorString()));
        m_gate = qobject_cast<QQuickItem *>(o);
        state()->setMinimumBootMs(0);
        m_window = std::make_unique<QQuickWindow>();
        m_gate->setParentItem(m_window->contentItem());
        m_gate->setSize(QSizeF(width, 800));
        m_window->resize(width, 800);
    }

    // A returning user's profile (intro seen, set up, documents accepted).
    static void markSetUp()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
    }
    // Such a profile's gate, shown without animations, up to its shell's root.
    void showSetUpShell()
    {
        markSetUp();
        await(ServicesReady::instance().startServices({}));
        createGate(false);
        m_gate->setProperty("firstFrameOut", true);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(QStringLiteral("root")), 10000);
    }

    QTemporaryDir m_probeDir;

private Q_SLOTS:
    void initTestCase()
    {
        registerNarrowPageProbes(m_probeDir);
    }
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ServicesReady::instance().resetForTest();
        Lifecycle::setInstance(nullptr);
        AccountFacts::instance() = AccountFacts{};
        ShellData::reset();
        WindowControl::setInstance(new FakeWindowControl);
        WindowTrayService::instance().resetForTest();
        Appearance::instance().setUiScale(1.0);
    }
    void cleanup()
    {
        delete m_gate;
        m_gate = nullptr;
        m_window.reset();
        m_engine.reset();
        m_env.reset();
    }

    // While the entrance runs the rows are still invisible in the first
    // frame, so they are built after it; without animations they are there
    // from the start, as the screen shows them at once.
    void bootRowsFollowTheBootContent_data()
    {
        QTest::addColumn<bool>("animations");
        QTest::addColumn<int>("rowsBeforeFrame");
        QTest::newRow("entrance runs") << true << 0;
        QTest::newRow("animations off") << false << 8;
    }
    void bootRowsFollowTheBootContent()
    {
        QFETCH(bool, animations);
        QFETCH(int, rowsBeforeFrame);
        createGate(animations);
        state()->setAutoStart(false); // the boot screen stays while the rows are counted
        QVERIFY(phaseItem(QStringLiteral("loading")));
        QCOMPARE(bootRows(), rowsBeforeFrame);
        // The first frame alone, its emblem not yet faded in, builds no rows.
        m_gate->setProperty("firstFrameOut", true);
        QTest::qWait(50);
        QCOMPARE(bootRows(), rowsBeforeFrame);
        m_gate->setProperty("preloadNow", true);
        QTRY_COMPARE(bootRows(), 8);
    }

    // The entrance runs from the window's first frame on: the frame after it
    // already shows the emblem and the word-mark on their way in.
    void theBootContentShowsOnTheFrameAfterTheFirst()
    {
        createGate();
        state()->setAutoStart(false);
        QQuickItem *boot = phaseItem(QStringLiteral("loading"));
        QVERIFY(boot);
        QList<double> entranceAtSync;
        std::atomic<int> swaps{0};
        // Read while the GUI thread waits for the sync.
        connect(m_window.get(), &QQuickWindow::beforeSynchronizing, boot, [&] {
            if (entranceAtSync.size() < 4)
                entranceAtSync << boot->property("entrance").toDouble();
        }, Qt::DirectConnection);
        connect(m_window.get(), &QQuickWindow::frameSwapped, boot, [&] { ++swaps; }, Qt::DirectConnection);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(entranceAtSync.size() >= 2);
        QCOMPARE(entranceAtSync.at(0), 0.0);
        QVERIFY2(entranceAtSync.at(1) > 0, qPrintable(QString::number(entranceAtSync.at(1))));
        QVERIFY(swaps >= 1);
        QTRY_COMPARE(boot->property("entrance").toDouble(), 1.0);
    }

    // The other pages' files (and the modules they import) wait until the
    // boot screen's content is out, not only its first frame.
    void pagesCompileOnceTheBootContentIsOut()
    {
        createGate();
        state()->setAutoStart(false);
        const auto compiled = [this] { return m_gate->property("pages").value<QJSValue>().toVariant().toMap().keys(); };
        m_gate->setProperty("firstFrameOut", true);
        QTest::qWait(50);
        QCOMPARE(compiled(), QStringList{});
        m_gate->setProperty("preloadNow", true);
        QTRY_COMPARE(compiled().size(), 6);
        QVERIFY(phaseItem(QStringLiteral("loading")));
    }

    // Each phase comes from a file compiled only after the boot content is
    // out (or on demand when it is needed sooner) and still replaces the boot screen.
    void laterPhasesShowOnceCompiled_data()
    {
        QTest::addColumn<QVariantMap>("prefs");
        QTest::addColumn<bool>("chainFails");
        QTest::addColumn<bool>("frameOut");
        QTest::addColumn<QString>("phase");
        const QVariantMap setUp{{"intro_seen", true}, {"acc_setup", true}, {"legal_accept_version", kLegalEdition}};
        QTest::newRow("intro, preloaded") << QVariantMap{} << false << true << "intro";
        QTest::newRow("intro, before the first frame") << QVariantMap{} << false << false << "intro";
        QTest::newRow("setup") << QVariantMap{{"intro_seen", true}} << false << true << "setup";
        QTest::newRow("legal") << QVariantMap{{"intro_seen", true}, {"acc_setup", true}} << false << true << "legal";
        QTest::newRow("error page gets the gate") << QVariantMap{} << true << true << "error";
        QTest::newRow("shell") << setUp << false << true << "root";
        QTest::newRow("shell, before the first frame") << setUp << false << false << "root";
    }
    void laterPhasesShowOnceCompiled()
    {
        QFETCH(QVariantMap, prefs);
        QFETCH(bool, chainFails);
        QFETCH(bool, frameOut);
        QFETCH(QString, phase);
        for (auto it = prefs.begin(); it != prefs.end(); ++it)
            Prefs::instance().setValue(it.key(), it.value());
        QList<StartupStep> steps;
        if (chainFails)
            steps.append({QStringLiteral("openDatabase"), true, []() -> QCoro::Task<void> {
                              throw AppError(QStringLiteral("db_open_failed"), QStringLiteral("file is not a database"));
                              co_return;
                          }});
        await(ServicesReady::instance().startServices(std::move(steps)));
        createGate();
        if (frameOut) {
            m_gate->setProperty("firstFrameOut", true);
            m_gate->setProperty("preloadNow", true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(phase), 10000);
        QCOMPARE(state()->phase(), phase);
        QVERIFY(!m_gate->property("waitingFor").toString().size());
        QTRY_VERIFY(!phaseItem(QStringLiteral("loading")));
    }

    // The shell the window's size calls for is the first one made: a wide
    // window never builds the narrow pages, a narrow one only the page it shows.
    void firstShellFitsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("pagesBuilt");
        QTest::newRow("1280 wide") << 1280 << "desktop" << QStringList{};
        QTest::newRow("700 wide") << 700 << "narrow" << QStringList{QStringLiteral("assistant")};
    }
    void firstShellFitsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(QString, layout);
        QFETCH(QStringList, pagesBuilt);
        markSetUp();
        ScreenProbe::keys().clear();
        await(ServicesReady::instance().startServices({}));
        createGate(true, width);
        m_gate->setProperty("firstFrameOut", true);
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(QStringLiteral("root")), 10000);
        auto *shell = phaseItem(QStringLiteral("root"))->findChild<QQuickItem *>(QStringLiteral("layoutLoader"));
        QVERIFY(shell);
        QVERIFY(shell->property("item").value<QQuickItem *>());
        QQuickItem *appShell = shell;
        while (appShell && appShell->metaObject()->indexOfProperty("layout") < 0)
            appShell = appShell->parentItem();
        QVERIFY(appShell);
        QCOMPARE(appShell->property("layout").toString(), layout);
        QCOMPARE(ScreenProbe::keys(), pagesBuilt);
    }

    // The screensaver lies above the dialogs and snack bars the user left
    // open, takes every pointer event, tells the screen lock, and keeps the
    // key that wakes it from the button that has the focus behind it.
    void screensaverCoversEverythingAndKeepsTheWakingKey()
    {
        showSetUpShell();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *root = phaseItem(QStringLiteral("root"));
        QTRY_VERIFY(root->findChild<QQuickItem *>(QStringLiteral("screensaverLoader"))->property("item").value<QObject *>());

        QQmlComponent probeComponent(m_engine.get());
        probeComponent.setData(R"(
            import QtQuick
            import QtQuick.Controls.Basic
            Item {
                anchors.fill: parent
                property int pressed: 0
                property int dialogClicks: 0
                property alias button: button
                Button { id: button; x: 20; y: 700; text: "Сохранить"; onClicked: parent.pressed++ }
                Popup {
                    id: dialog
                    objectName: "probeDialog"
                    x: 300; y: 200; width: 400; height: 300
                    modal: true
                    closePolicy: Popup.NoAutoClose
                    MouseArea { anchors.fill: parent; onClicked: dialogClicks++ }
                }
                function openDialog() { dialog.open() }
            })", QUrl(QStringLiteral("qrc:/probe.qml")));
        auto *probe = qobject_cast<QQuickItem *>(probeComponent.create(m_engine->rootContext()));
        QVERIFY2(probe, qPrintable(probeComponent.errorString()));
        probe->setParentItem(root);
        QVERIFY(QMetaObject::invokeMethod(probe, "openDialog"));
        auto *button = probe->property("button").value<QQuickItem *>();
        OverlayHost::instance().showSnack({QStringLiteral("Удалено записей: 3"), 460, false, 60000, {}, {}});
        button->forceActiveFocus();
        QTRY_VERIFY(button->hasActiveFocus());

        state()->setScreensaverShown(true);
        QVERIFY(ScreenLock::instance().appScreensaver());
        QObject *shell = root->findChild<QQuickItem *>(QStringLiteral("layoutLoader"))->property("item").value<QObject *>();
        QObject *popup = nullptr;
        QTRY_VERIFY((popup = m_gate->findChild<QObject *>(QStringLiteral("screensaverPopup")))
                    && popup->property("opened").toBool());
        QObject *dialog = probe->findChild<QObject *>(QStringLiteral("probeDialog"));
        QVERIFY(dialog && dialog->property("opened").toBool());
        QVERIFY(popup->property("z").toReal() > dialog->property("z").toReal());
        QVERIFY(OverlayHost::instance().snackVisible()); // kept, under it

        // Before it is armed a movement does not wake it; after, a click on the
        // dialog's place wakes it and the dialog gets nothing.
        QTest::mouseMove(m_window.get(), QPoint(500, 350));
        QVERIFY(state()->screensaverShown());
        QTest::qWait(700);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(500, 350));
        QTRY_VERIFY(!state()->screensaverShown());
        QCOMPARE(probe->property("dialogClicks").toInt(), 0);
        // The shell under it is the same one: nothing the user had open was rebuilt.
        QCOMPARE(phaseItem(QStringLiteral("root")), root);
        QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("layoutLoader"))->property("item").value<QObject *>(), shell);
        QVERIFY(!ScreenLock::instance().appScreensaver());
        QTRY_VERIFY(!popup->property("visible").toBool());

        // Space wakes it and presses nothing; the next Space presses the button.
        QTRY_VERIFY(button->hasActiveFocus() || (button->forceActiveFocus(), button->hasActiveFocus()));
        state()->setScreensaverShown(true);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyPress(m_window.get(), Qt::Key_Space);
        QVERIFY(!state()->screensaverShown());
        QTest::keyRelease(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_VERIFY(button->hasActiveFocus());
        QCOMPARE(probe->property("pressed").toInt(), 0);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(probe->property("pressed").toInt(), 1);
        delete probe;
    }

    // The tour is drawn in the shell's overlay, under the cat's layer: the cat
    // stood over the welcome, the menu and the dimmed steps until it stepped out.
    void theTourCoversTheCat()
    {
        showSetUpShell();
        if (QTest::currentTestFailed())
            return;
        auto *cat = phaseItem(QStringLiteral("root"))->findChild<QQuickItem *>(QStringLiteral("mascotLoader"));
        QVERIFY(cat);
        QVERIFY(cat->isVisible());
        // Nobody sees the cat under the tour: it draws nothing.
        QTRY_VERIFY(cat->property("item").value<QObject *>());
        auto *catState = cat->property("item").value<QObject *>()->property("mascotState").value<QObject *>();
        QVERIFY(catState);
        QVERIFY(catState->property("onScreen").toBool());
        TourService::instance().showTourMenu(QStringLiteral("desktop"));
        QVERIFY(TourService::instance().shown());
        QTRY_VERIFY(!cat->isVisible());
        QVERIFY(!catState->property("onScreen").toBool());
        TourService::instance().overlay()->close();
        QTRY_VERIFY(!TourService::instance().shown());
        QVERIFY(cat->isVisible());
        QVERIFY(catState->property("onScreen").toBool());
        TourService::instance().resetForTest();
    }

    // Once up, the screensaver draws alone and slowly: the layout under it is
    // not drawn, its breath steps at a tenth of the frame rate, and under the
    // desktop's lock it draws nothing at all.
    void theScreensaverDrawsSlowlyAndNotUnderTheDesktopLock()
    {
        showSetUpShell();
        if (QTest::currentTestFailed())
            return;
        Motion::instance().setDisabledForTest(false);
        QQuickItem *root = phaseItem(QStringLiteral("root"));
        QTRY_VERIFY(root->findChild<QQuickItem *>(QStringLiteral("screensaverLoader"))->property("item").value<QObject *>());
        state()->setScreensaverShown(true);
        QObject *popup = nullptr;
        QTRY_VERIFY((popup = m_gate->findChild<QObject *>(QStringLiteral("screensaverPopup"))) && popup->property("opened").toBool());
        QTRY_COMPARE(root->property("underScreensaver").toBool(), true);
        int frames = 0;
        const auto counting = connect(m_window.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QTest::qWait(2000);
        // 60 a second on every frame; the breath's ten and a tagline's fade.
        QVERIFY2(frames <= 2 * 10 + 10, qPrintable(QString::number(frames)));
        QVERIFY2(frames >= 5, qPrintable(QString::number(frames))); // it does breathe
        Motion::instance().setDesktopLocked(true);
        QTest::qWait(300);
        frames = 0;
        QTest::qWait(2000);
        QCOMPARE(frames, 0);
        Motion::instance().setDesktopLocked(false);
        disconnect(counting);
        state()->setScreensaverShown(false);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(root->property("underScreensaver").toBool(), false);
    }

    // Under the screensaver nobody sees the cat either.
    void theScreensaverCoversTheCat()
    {
        showSetUpShell();
        if (QTest::currentTestFailed())
            return;
        auto *cat = phaseItem(QStringLiteral("root"))->findChild<QQuickItem *>(QStringLiteral("mascotLoader"));
        QVERIFY(cat);
        QTRY_VERIFY(cat->property("item").value<QObject *>());
        auto *catState = cat->property("item").value<QObject *>()->property("mascotState").value<QObject *>();
        QVERIFY(catState);
        QVERIFY(catState->property("onScreen").toBool());
        state()->setScreensaverShown(true);
        QVERIFY(!catState->property("onScreen").toBool());
        state()->setScreensaverShown(false);
        QVERIFY(catState->property("onScreen").toBool());
    }

    // A page's own signal still moves the gate on: the intro's "Начать" leads
    // to the setup page.
    void pageSignalsReachTheGate()
    {
        await(ServicesReady::instance().startServices({}));
        createGate();
        m_gate->setProperty("firstFrameOut", true);
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(QStringLiteral("intro")), 10000);
        QVERIFY(QMetaObject::invokeMethod(phaseItem(QStringLiteral("intro")), "done"));
        QCOMPARE(state()->phase(), QStringLiteral("setup"));
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(QStringLiteral("setup")), 10000);
        QVERIFY(Prefs::instance().boolean(QStringLiteral("intro_seen")));
    }

    // A password set in an earlier run: the gate starts on the lock screen,
    // which the typed password opens onto the shell.
    void theLockScreenOpensWithThePassword()
    {
        markSetUp();
        resetLegacyMigrationForTest();
        m_env->secureStore().values().insert(kLockRecordKey, hashAppPassword(QStringLiteral("right-one")));
        await(ServicesReady::instance().startServices({}));
        createGate(false);
        m_gate->setProperty("firstFrameOut", true);
        m_window->show();
        QTRY_VERIFY_WITH_TIMEOUT(phaseItem(QStringLiteral("lock")), 10000);
        auto *screen = phaseItem(QStringLiteral("lock"))->findChild<QQuickItem *>(QStringLiteral("gateLockScreen"));
        QVERIFY(screen);
        auto *lock = screen->property("lock").value<QObject *>();
        QTRY_VERIFY(lock->property("inputReady").toBool());
        QVERIFY(screen->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QVERIFY(lock->property("panelExpanded").toBool());
        auto *field = screen->findChild<QQuickItem *>(QStringLiteral("passwordField"));
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArray("right-one"))
            QTest::keyClick(m_window.get(), c);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(state()->phase(), QStringLiteral("root"), 5000);
    }
};

TARVOLEN_TEST_MAIN(TestGateView)
#include "tst_gateview.moc"
