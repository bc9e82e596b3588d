#include "startupchain.h"

#include "mascot/mascotbus.h"
#include "integrations/avitobridge.h"
#include "platform/signalwait.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/dbcipher.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "platform/apperror.h"
#include "platform/errortext.h"
#include "platform/exithooks.h"
#include "platform/sleepwatch.h"
#include "reminders/alarmplanner.h"
#include "reminders/dailyplan.h"
#include "reminders/notificationservice.h"
#include "reminders/reminderengine.h"
#include "reminders/signalsgenerator.h"
#include "shell/session.h"
#include "gateseams.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloudtelemetry.h"
#include "sync/connectivitywatcher.h"
#include "sync/payloadcipher.h"
#include "sync/remoteconfig.h"
#include "sync/syncengine.h"
#include "team/teamservice.h"
#include "updates/updateservice.h"
#include "platform/activewindow.h"
#include "platform/x11activewindow.h"
#include "time/activitytracker.h"
#include "time/pomodoro.h"
#include "time/timerwatch.h"
#include "support/supportservice.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QJSEngine>
#include <QTimer>

namespace tarvolen {

namespace {

template <typename F>
StartupStep step(const char *name, bool awaited, F fn)
{
    return {QString::fromLatin1(name), awaited, std::function<QCoro::Task<void>()>(std::move(fn))};
}

} // namespace

QList<StartupStep> defaultStartupSteps()
{
    return {
        step("loadCachedRemoteConfig", true,
             []() -> QCoro::Task<void> {
                 DatabaseCipher::instance().setFeatureSwitch([](const QString &name, bool fallback) {
                     return RemoteConfig::instance().isFeatureEnabled(name, fallback);
                 });
                 co_await RemoteConfig::instance().loadCachedRemoteConfig();
             }),
        step("autoEncryptDatabase", true, [] { return DatabaseCipher::instance().autoEncryptDatabase(); }),
        // The first open of the shared connection: a file that does not open
        // ends the chain here, so the gate can offer a restore instead of data.
        step("openDatabase", true, []() -> QCoro::Task<void> {
                 co_await DatabaseService::instance().getDatabase();
                 ServicesReady::instance().setDatabaseOpen(true);
             }),
        // A timer the last run left going stops where it was last seen running.
        step("closeForgottenTimer", true, []() -> QCoro::Task<void> {
                 WorkTimerWatch &timer = WorkTimerWatch::instance();
                 try {
                     co_await timer.closeLeftRunning();
                 } catch (const std::exception &e) {
                     // The app opens all the same; the next start tries again.
                     logWarn(QStringLiteral("track"), QStringLiteral("таймер не закрыт: ") + errorText(e));
                 }
                 // Without a system bus the boot-time check alone tells sleeps (the bus's absence is logged once).
                 SleepWatch &sleep = SleepWatch::instance();
                 sleep.listen();
                 timer.start(sleep);
                 // A pomodoro work phase slept through ends where the sleep began.
                 static bool pomodoroFollows = false;
                 if (!std::exchange(pomodoroFollows, true))
                     QObject::connect(&sleep, &SleepWatch::resumed, &PomodoroService::instance(), [](const QDateTime &at) {
                         runDetached(PomodoroService::instance().stopForSleep(at), QStringLiteral("pomodoro"));
                     });
                 ExitHooks::instance().add(QStringLiteral("workTimer"), [] { WorkTimerWatch::instance().closeOnExit(); });
             }),
        step("initNotifications", true, [] { return NotificationService::instance().initNotifications(); }),
        step("requestNotificationPermissions", false,
             [] { return NotificationService::instance().requestNotificationPermissions(); }),
        step("planDailyDigest", false, [] { return DailyPlan::planDailyDigest(); }),
        step("generateSignals", false,
             []() -> QCoro::Task<void> {
                 // The chain does not wait for it, and neither does the main screen:
                 // it runs a moment after that screen's first frame with its figures,
                 // or a while on when none comes. Timers and a connection wait, not a
                 // suspended coroutine, so a quit before then leaves nothing behind.
                 ServicesReady &ready = ServicesReady::instance();
                 const int run = ready.chainRuns();
                 auto started = std::make_shared<bool>(false);
                 auto go = [run, started] {
                     if (*started)
                         return;
                     *started = true;
                     QTimer::singleShot(kSignalsAfterMainScreenMs, &ServicesReady::instance(), [run] {
                         if (ServicesReady::instance().chainRuns() == run)
                             runDetached(generateSignals());
                     });
                 };
                 if (ready.mainScreenShown()) {
                     go();
                 } else {
                     auto shown = std::make_shared<QMetaObject::Connection>();
                     *shown = QObject::connect(&ready, &ServicesReady::mainScreenShownChanged, &ready, [go, shown] {
                         QObject::disconnect(*shown);
                         go();
                     });
                     QTimer::singleShot(kSignalsLatestMs, &ready, [go, shown] {
                         QObject::disconnect(*shown);
                         go();
                     });
                 }
                 co_return;
             }),
        step("resyncAllAlarms", false,
             []() -> QCoro::Task<void> {
                 // The window comes first; later data changes resync by themselves.
                 AlarmPlanner::watchDataChanges();
                 QTimer::singleShot(kFirstResyncDelayMs, &ServicesReady::instance(),
                                    [] { runDetached(AlarmPlanner::resyncAllAlarms(), QStringLiteral("alarms")); });
                 co_return;
             }),
        step("startDesktopReminders", false, [] { return DesktopReminderEngine::instance().startDesktopReminders(); }),
        step("loadMascotSwitches", false, [] { return loadMascotSwitches(); }),
        step("loadPayloadKey", true,
             []() -> QCoro::Task<void> {
                 co_await PayloadCipher::instance().loadPayloadKey();
                 AccountFacts::instance().payloadKeyLoaded = PayloadCipher::instance().hasOwnKey();
             }),
        step("initBackend", true,
             []() -> QCoro::Task<void> {
                 co_await CloudBackend::instance().initBackend();
                 AccountFacts::instance().backendInitialised = CloudBackend::instance().isCloudEnabled();
                 CloudTelemetryBackend::install();
             }),
        step("initTelemetry", true, [] { return TelemetryService::instance().initTelemetry(); }),
        step("trackAppOpen", false, [] { return TelemetryService::instance().trackAppOpen(); }),
        step("sendUsageSnapshot", false, [] { return TelemetryService::instance().sendUsageSnapshot(); }),
        step("checkUncleanExit", false,
             []() -> QCoro::Task<void> {
                 if (co_await checkUncleanExit())
                     co_await TelemetryService::instance().trackEvent(QStringLiteral("unclean_exit"));
             }),
        step("loadTeamWorkspace", true, [] { return TeamService::instance().loadTeamWorkspace(); }),
        step("startConnectivityWatch", true, [] { return ConnectivityWatcher::instance().startConnectivityWatch(); }),
        step("startSync", false, [] { return SyncEngine::instance().startSync(); }),
        step("startChangePulse", false,
             []() -> QCoro::Task<void> {
                 ChangePulse::instance().startChangePulse();
                 co_return;
             }),
        step("pollAvitoInbox", false,
             []() -> QCoro::Task<void> {
                 AvitoBridge::instance().startPoll();
                 co_return;
             }),
        step("checkSupportReplies", false, [] { return SupportService::instance().checkSupportReplies(); }),
        step("dailyUpdateCheck", false, [] { return UpdateService::instance().dailyUpdateCheck(); }),
        step("refreshRemoteConfig", false, [] { return RemoteConfig::instance().refreshRemoteConfig(); }),
        step("loadPomodoroConfig", true, [] { return PomodoroService::instance().loadPomodoroConfig(); }),
        step("startTrackerIfEnabled", false,
             []() -> QCoro::Task<void> {
                 // X11 where the session is X11; on Wayland the tracker says it sees nothing.
                 ActiveWindow::setInstance(makeDesktopActiveWindow());
                 ActivityTracker &tracker = ActivityTracker::instance();
                 tracker.setFeatureSwitch([](const QString &name, bool fallback) {
                     return RemoteConfig::instance().isFeatureEnabled(name, fallback);
                 });
                 co_await tracker.startTrackerIfEnabled();
             }),
    };
}

QStringList pendingStartupSteps(const QList<StartupStep> &steps)
{
    QStringList out;
    for (const StartupStep &s : steps)
        if (!s.run)
            out.append(s.name);
    return out;
}

ServicesReady &ServicesReady::instance()
{
    static ServicesReady *ready = new ServicesReady;
    return *ready;
}

ServicesReady *ServicesReady::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void ServicesReady::setDatabaseOpen(bool open)
{
    if (open == m_databaseOpen)
        return;
    m_databaseOpen = open;
    Q_EMIT settledChanged();
}

void ServicesReady::noteShellShown()
{
    if (m_shellShown)
        return;
    m_shellShown = true;
    Q_EMIT shellShownChanged();
}

void ServicesReady::noteMainScreenShown()
{
    if (m_mainScreenShown)
        return;
    m_mainScreenShown = true;
    Q_EMIT mainScreenShownChanged();
}

void ServicesReady::resetForTest()
{
    m_mainScreenShown = false;
    m_databaseOpen = false;
    m_shellShown = false;
    m_state = Idle;
    m_steps.clear();
    m_failedIndex = -1;
    m_error.clear();
    m_failedStep.clear();
    ++m_chainRuns;
}

QCoro::Task<void> ServicesReady::startServices(QList<StartupStep> steps)
{
    if (m_state != Idle)
        co_return;
    ++m_chainRuns;
    m_steps = std::move(steps);
    co_await runFrom(0);
}

QCoro::Task<void> ServicesReady::retry()
{
    if (m_state != Failed)
        co_return;
    const int from = m_failedIndex;
    if (m_failedStep == QLatin1String("openDatabase"))
        DatabaseService::instance().closeDatabase(); // a failed open is not retried until closed
    co_await runFrom(from);
}

QCoro::Task<void> ServicesReady::runFrom(int index)
{
    m_state = Pending;
    m_error.clear();
    m_failedStep.clear();
    m_failedIndex = -1;
    Q_EMIT settledChanged();
    for (int i = index; i < m_steps.size(); ++i) {
        const StartupStep s = m_steps.at(i);
        if (!s.run)
            continue;
        if (!s.awaited) {
            runDetached(s.run);
            continue;
        }
        std::exception_ptr error;
        try {
            co_await s.run();
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            m_state = Failed;
            m_failedIndex = i;
            m_failedStep = s.name;
            m_error = tarvolen::errorText(error);
            logError(QStringLiteral("boot"), QStringLiteral("запуск остановился на шаге ") + s.name + QStringLiteral(": ") + m_error);
            Q_EMIT settledChanged();
            co_return;
        }
    }
    m_state = Done;
    Q_EMIT settledChanged();
}

QCoro::Task<void> ServicesReady::wait()
{
    while (!settled())
        co_await waitForSignal(this, &ServicesReady::settledChanged);
    if (failed())
        throw AppError(QStringLiteral("services_failed"), m_error);
}

} // namespace tarvolen
