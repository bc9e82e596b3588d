#include "../common/testenv.h"

#include "../common/testmain.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "reminders/notificationservice.h"
#include "reminders/notifyswitches.h"
#include "reminders/ui/notificationsettingsstate.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

class TestNotifySettings : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QTemporaryDir dir;
        FakeNotifier *notifier = new FakeNotifier;
        Fixture()
        {
            Prefs::setInstance(new Prefs(dir.filePath(QStringLiteral("prefs.ini"))));
            Notifier::setInstance(notifier);
            NotificationService::instance().resetForTest();
        }
        ~Fixture()
        {
            NotifyHooks::instance().deliverTestSignal = nullptr;
            Notifier::setInstance(new FakeNotifier);
            NotificationService::instance().resetForTest();
        }
    };

    static NotificationSettingsState *loaded(Fixture &, QObject *parent)
    {
        auto *state = new NotificationSettingsState(parent);
        await(state->loadNotificationSettings());
        return state;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void unsetSwitchesReadTheirDefaults()
    {
        Fixture f;
        QObject parent;
        auto *state = loaded(f, &parent);
        QVERIFY(!state->loading());
        const QVariantMap s = state->switches();
        for (const char *key : {"notif_deadlines", "notif_stages", "notif_next_up", "notif_escalation",
                                "notify_popup", "notify_sound"})
            QCOMPARE(s.value(QLatin1String(key)).toBool(), true);
        QCOMPARE(s.value(QStringLiteral("notif_digest")).toBool(), false);
        QCOMPARE(s.value(QStringLiteral("notify_barge")).toBool(), false);
    }

    void storedSwitchesWin()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("notify_barge"), true);
        Prefs::instance().setValue(QStringLiteral("notif_stages"), false);
        QObject parent;
        auto *state = loaded(f, &parent);
        QCOMPARE(state->switches().value(QStringLiteral("notify_barge")).toBool(), true);
        QCOMPARE(state->switches().value(QStringLiteral("notif_stages")).toBool(), false);
    }

    void pendingCaption_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unknown") << -1 << QStringLiteral("считаю…");
        QTest::newRow("0") << 0 << QStringLiteral("будильников стоит");
        QTest::newRow("1") << 1 << QStringLiteral("будильник стоит");
        QTest::newRow("11") << 11 << QStringLiteral("будильников стоит");
        QTest::newRow("12") << 12 << QStringLiteral("будильников стоит");
        QTest::newRow("21") << 21 << QStringLiteral("будильник стоит");
        QTest::newRow("23") << 23 << QStringLiteral("будильника стоит");
        QTest::newRow("114") << 114 << QStringLiteral("будильников стоит");
    }
    void pendingCaption()
    {
        QFETCH(int, count);
        QFETCH(QString, caption);
        QCOMPARE(NotificationSettingsState::pendingCaptionFor(count), caption);
    }

    void statusComesFromTheNotifier()
    {
        Fixture f;
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        for (int i = 0; i < 3; ++i)
            f.notifier->schedule({NotificationKey{i + 1, QStringLiteral("start"), QStringLiteral("due"), i + 1},
                                  QStringLiteral("tasks_channel"), QStringLiteral("t"), QStringLiteral("b"), {}, {}},
                                 later);
        f.notifier->status.allowed = false;
        QObject parent;
        auto *state = loaded(f, &parent);
        QCOMPARE(state->pendingCount(), 3);
        QCOMPARE(state->pendingFigure(), QStringLiteral("3"));
        QCOMPARE(state->exactTone(), QStringLiteral("ok"));
        QVERIFY(!state->notificationsAllowed());
        QVERIFY(!state->windowsToastsOff());
    }

    void doNotDisturbShowsTheWarning()
    {
        Fixture f;
        f.notifier->status.inhibited = true;
        QObject parent;
        auto *state = loaded(f, &parent);
        QVERIFY(state->notificationsAllowed());
        QVERIFY(state->windowsToastsOff());

        // Switched off and on again while the screen shows.
        QSignalSpy changed(state, &NotificationSettingsState::changed);
        Q_EMIT NotifierEvents::instance().inhibitedChanged(false);
        QVERIFY(!state->windowsToastsOff());
        Q_EMIT NotifierEvents::instance().inhibitedChanged(true);
        QVERIFY(state->windowsToastsOff());
        QCOMPARE(changed.size(), 2);
    }

    void beforeTheLoadNothingIsClaimed()
    {
        Fixture f;
        NotificationSettingsState state;
        QVERIFY(state.loading());
        QCOMPARE(state.pendingFigure(), QStringLiteral("—"));
        QCOMPARE(state.pendingCaption(), QStringLiteral("считаю…"));
        QCOMPARE(state.exactText(), QStringLiteral("проверяю точность"));
    }

    void flippingShowsAtOnceAndStores()
    {
        Fixture f;
        NotificationSettingsState state;
        QSignalSpy changed(&state, &NotificationSettingsState::changed);
        state.setSwitch(QStringLiteral("notify_sound"), false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.switches().value(QStringLiteral("notify_sound")).toBool(), false);
        QTRY_COMPARE(Prefs::instance().value(QStringLiteral("notify_sound")).toBool(), false);
        QVERIFY(Prefs::instance().contains(QStringLiteral("notify_sound")));
        // A key that is no switch changes nothing.
        state.setSwitch(QStringLiteral("notif_resync_fingerprint"), true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Prefs::instance().contains(QStringLiteral("notif_resync_fingerprint")));
    }

    void switchingOffTakesItsNotificationDown()
    {
        Fixture f;
        await(applyNotifySwitch(QStringLiteral("notif_next_up"), false));
        QVERIFY(f.notifier->cancelled.contains(NotificationService::nextUpKey()));
        await(applyNotifySwitch(QStringLiteral("notif_digest"), false));
        QVERIFY(f.notifier->cancelled.contains(NotificationService::dailyPlanKey()));
        QCOMPARE(Prefs::instance().boolean(QStringLiteral("notif_digest"), true), false);
    }

    void testSendsBothHalvesAndReloads()
    {
        Fixture f;
        QStringList delivered;
        NotifyHooks::instance().deliverTestSignal = [&](const QString &title, const QString &body) -> QCoro::Task<void> {
            delivered << title << body;
            co_return;
        };
        QObject parent;
        auto *state = loaded(f, &parent);
        await(state->sendTest());
        QCOMPARE(f.notifier->shown.size(), 1);
        const DesktopNotification n = f.notifier->shown.first();
        QCOMPARE(n.key.id, 999999);
        QCOMPARE(n.title, QStringLiteral("Проверка"));
        QCOMPARE(n.body, QStringLiteral("Уведомления работают"));
        QCOMPARE(n.channel, QStringLiteral("tasks_channel"));
        QCOMPARE(delivered, (QStringList{QStringLiteral("Проверка связи"),
                                         QStringLiteral("Так выглядит напоминание ТАРВОЛЕНА.")}));
        QVERIFY(!state->loading());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestNotifySettings)
#include "tst_notifysettings.moc"
