// The gate's idle watch on a fake clock: the auto-lock, the screensaver, the
// window going away, and keys counting as activity.
#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "account/autolocksettings.h"
#include "app/appgatestate.h"
#include "app/gateseams.h"
#include "app/startupchain.h"
#include "platform/lifecycle.h"
#include "platform/windowcontrol.h"
#include "shell/windowtrayservice.h"
#include "time/screensaversettings.h"

#include <QKeyEvent>
#include <QWindow>

using namespace tarvolen;
using namespace tarvolen::test;

class TestIdleWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    // "root", "saver" (the root with the screensaver up) or "lock".
    static QString shown(const AppGateState &gate)
    {
        if (gate.phase() == QLatin1String("root") && gate.screensaverShown())
            return QStringLiteral("saver");
        return gate.phase();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ServicesReady::instance().resetForTest();
        Lifecycle::setInstance(nullptr);
        AccountFacts::instance() = AccountFacts{};
        WindowControl::setInstance(new FakeWindowControl);
        WindowTrayService::instance().resetForTest();
        AutoLockSettings::instance() = AutoLockSettings{};
        ScreensaverSettings::instance() = ScreensaverSettings{};
    }
    void cleanup() { m_env.reset(); }

    // Each step: "+N" lets N seconds pass and runs the idle check; "key" is a
    // key press on the window; "pointer" a counted press; "hide", "show" and
    // "blur" the window's states; "lock=N" the security screen's choice.
    // After each step the gate shows the next expected state.
    void idleWatch_data()
    {
        QTest::addColumn<QVariantMap>("prefs");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        const QVariantMap defaults;
        const QVariantMap noSaver{{"idle_screensaver_enabled", false}};
        QTest::newRow("screensaver at 3, lock at 10")
            << defaults << true << false << QStringList{"+179", "+1", "+419", "+1"} << QStringList{"root", "saver", "saver", "lock"};
        QTest::newRow("equal minutes, password: the lock comes first")
            << QVariantMap{{"auto_lock_minutes", 5}, {"idle_screensaver_minutes", 5}} << true << false
            << QStringList{"+299", "+1"} << QStringList{"root", "lock"};
        QTest::newRow("equal minutes, no password: the screensaver comes")
            << QVariantMap{{"auto_lock_minutes", 5}, {"idle_screensaver_minutes", 5}} << false << false
            << QStringList{"+300", "+3000"} << QStringList{"saver", "saver"};
        QTest::newRow("no password: neither hiding nor idleness locks")
            << defaults << false << false << QStringList{"hide", "show", "+1800"} << QStringList{"root", "root", "saver"};
        QTest::newRow("auto-lock off: hiding and idleness do not lock")
            << QVariantMap{{"auto_lock_enabled", false}} << true << false << QStringList{"hide", "show", "+1800"}
            << QStringList{"root", "root", "saver"};
        QTest::newRow("hiding locks") << defaults << true << false << QStringList{"blur", "hide"} << QStringList{"root", "lock"};
        QTest::newRow("screensaver off") << noSaver << false << false << QStringList{"+3000"} << QStringList{"root"};
        QTest::newRow("compact: no screensaver, the lock still comes")
            << defaults << true << true << QStringList{"+300", "+300"} << QStringList{"root", "lock"};
        QTest::newRow("a stored 7 locks at 7")
            << QVariantMap{{"auto_lock_minutes", 7}, {"idle_screensaver_enabled", false}} << true << false
            << QStringList{"+419", "+1"} << QStringList{"root", "lock"};
        QTest::newRow("10 to 3 after 5 idle minutes: the next tick locks")
            << noSaver << true << false << QStringList{"+300", "lock=3", "+30"} << QStringList{"root", "root", "lock"};
        QTest::newRow("typing keeps the app open")
            << QVariantMap{{"auto_lock_minutes", 2}, {"idle_screensaver_enabled", false}} << true << false
            << QStringList{"+100", "key", "+100", "key", "+119", "+1"} << QStringList{"root", "root", "root", "root", "root", "lock"};
        QTest::newRow("a key wakes the screensaver")
            << QVariantMap{{"idle_screensaver_minutes", 1}} << false << false
            << QStringList{"+60", "key", "+59", "+1"} << QStringList{"saver", "root", "root", "saver"};
        QTest::newRow("a pointer press counts")
            << QVariantMap{{"idle_screensaver_minutes", 1}} << false << false
            << QStringList{"+50", "pointer", "+50", "+10"} << QStringList{"root", "root", "root", "saver"};
    }
    void idleWatch()
    {
        QFETCH(QVariantMap, prefs);
        QFETCH(bool, password);
        QFETCH(bool, compact);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        for (auto it = prefs.cbegin(); it != prefs.cend(); ++it)
            Prefs::instance().setValue(it.key(), it.value());
        if (password)
            m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("{}"));
        FakeClock *clock = installFakeClock();
        await(ServicesReady::instance().startServices({}));
        AppGateState gate;
        gate.setMinimumBootMs(0);
        QTRY_COMPARE(gate.phase(), QString::fromLatin1(password ? "lock" : "root"));
        if (password)
            gate.unlock();
        if (compact)
            WindowTrayService::instance().enterCompactMode();
        QWindow window;
        for (int i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            if (step.startsWith(QLatin1Char('+'))) {
                clock->advanceMs(step.mid(1).toLongLong() * 1000);
                gate.checkIdle();
            } else if (step == QLatin1String("key")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QCoreApplication::sendEvent(&window, &press);
            } else if (step == QLatin1String("pointer")) {
                gate.noteActivity();
            } else if (step == QLatin1String("hide")) {
                Lifecycle::instance().report(Lifecycle::Hidden);
            } else if (step == QLatin1String("show")) {
                Lifecycle::instance().report(Lifecycle::Resumed);
            } else if (step == QLatin1String("blur")) {
                Lifecycle::instance().report(Lifecycle::Inactive);
            } else if (step.startsWith(QLatin1String("lock="))) {
                setAutoLockMinutes(step.mid(5).toInt());
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            QVERIFY2(shown(gate) == expected.at(i),
                     qPrintable(QStringLiteral("after step %1 (%2): %3").arg(i + 1).arg(step, shown(gate))));
        }
    }

    void theUnlockRestartsTheIdleTime()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        Prefs::instance().setValue(QStringLiteral("idle_screensaver_enabled"), false);
        m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("{}"));
        FakeClock *clock = installFakeClock();
        await(ServicesReady::instance().startServices({}));
        AppGateState gate;
        gate.setMinimumBootMs(0);
        QTRY_COMPARE(gate.phase(), QStringLiteral("lock"));
        clock->advanceMs(3'600'000); // an hour on the lock screen
        gate.unlock();
        gate.checkIdle();
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        clock->advanceMs(600'000);
        gate.checkIdle();
        QCOMPARE(gate.phase(), QStringLiteral("lock"));
    }

    void theWatchRunsOnItsOwnTimer()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        Prefs::instance().setValue(QStringLiteral("idle_screensaver_minutes"), 1);
        FakeClock *clock = installFakeClock();
        await(ServicesReady::instance().startServices({}));
        AppGateState gate;
        gate.setMinimumBootMs(0);
        QCOMPARE(gate.idleCheckMs(), 30000);
        gate.setIdleCheckMs(10);
        QTRY_COMPARE(gate.phase(), QStringLiteral("root"));
        clock->advanceMs(60'000);
        QTRY_VERIFY(gate.screensaverShown());
    }
};

TARVOLEN_TEST_MAIN(TestIdleWatch)
#include "tst_idlewatch.moc"
