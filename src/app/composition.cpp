#include "composition.h"

#include "errorhooks.h"
#include "screens.h"
#include "startupchain.h"

#include "account/accountkeystates.h"
#include "achievements/unlocks.h"
#include "assistant/ui/assistantseams.h"
#include "assistant/ui/attachinput.h"
#include "assistant/understanding/navigation.h"
#include "assistant/understanding/pipeline.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "home/pulseseams.h"
#include "money/advisor.h"
#include "money/ui/moneystates.h"
#include "orders/orderalarmhook.h"
#include "platform/dbusnotifier.h"
#include "platform/desktopwindow.h"
#include "platform/errortext.h"
#include "platform/keychainstore.h"
#include "platform/qtfiledialogs.h"
#include "platform/lifecycle.h"
#include "platform/screenlock.h"
#include "platform/securestore.h"
#include "platform/signalsound.h"
#include "platform/urlopener.h"
#include "platform/windowcontrol.h"
#include "reminders/notifyswitches.h"
#include "reminders/signaldelivery.h"
#include "settings/appearancesettings.h"
#include "settings/profilestate.h"
#include "shell/availableupdate.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "shell/windowtrayservice.h"
#include "support/supportservice.h"
#include "sync/syncengine.h"
#include "team/ui/teamaccess.h"
#include "time/ui/pomodoropanelstate.h"
#include "time/ui/screensaveroverlaystate.h"
#include "ui/appearance.h"
#include "ui/keyfocus.h"
#include "ui/motion.h"
#include "updates/updateservice.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace tarvolen {

namespace {

void loadAppearance()
{
    try {
        QCoro::waitFor(loadThemeMode());
    } catch (const std::exception &e) {
        // A preferences store that fails here must not keep the window from appearing.
        Appearance::instance().setThemeMode(Appearance::ThemeMode::System);
        logWarn(QStringLiteral("boot"), QStringLiteral("тема не прочиталась, беру системную: ") + errorText(e));
    }
    try {
        QCoro::waitFor(loadUiScale());
        QCoro::waitFor(loadLoginBackdrop());
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("boot"), QStringLiteral("оформление не прочиталось: ") + errorText(e));
    }
}

} // namespace

void composeApp(AppPlatform platform, SingleInstance *instance)
{
    const bool desktop = platform == AppPlatform::Desktop;
    if (!SecureStore::hasInstance())
        // The boot screen says why before the desktop asks for a keyring.
        SecureStore::setInstance(desktop ? static_cast<SecureStore *>(new KeychainSecureStore(QStringLiteral("tarvolen"), 1500))
                                         : new MemorySecureStore);
    LogService::instance().openLogFile();
    TelemetryService::instance().installErrorSink();
    installToolkitErrorHook();
    loadAppearance();
    // Watching the keys from the first press: made on demand by a focus ring,
    // it would miss the Tab that first moves the focus (no ring, no scroll to it).
    KeyFocus::instance();

    if (desktop) {
        WindowControl::setInstance(new QtWindowControl);
        UrlOpener::setInstance(new DesktopUrlOpener);
        // The backup, restore and CSV dialogs; registerScreens() hands them to the services.
        FileDialogs::setInstance(new QtFileDialogs);
        SignalSound::setInstance(new CanberraSignalSound);
    }
    ScreenLock::instance().start();
    // Under the desktop's lock nobody sees the window: nothing animates or is drawn.
    QObject::connect(&ScreenLock::instance(), &ScreenLock::desktopLockedChanged, &Motion::instance(),
                     [](bool locked) { Motion::instance().setDesktopLocked(locked); });
    Motion::instance().setDesktopLocked(ScreenLock::instance().desktopLocked());
    if (auto *notifier = dynamic_cast<DbusNotifier *>(&Notifier::instance()))
        notifier->setShowWindow([] { WindowControl::instance().showAndFocus(); });

    registerScreens();
    wireRunningInstance(instance);
    loadUiDensity();
    loadNavHandedness();
}

namespace {

// The first frame of the main screen with its section's data tells the
// services: the start's later work waits for it. The scene is read while the
// window's thread is held for the sync, the frame told once it is swapped.
void watchMainScreenShown(QQuickWindow *window)
{
    auto *gate = window->findChild<QQuickItem *>(QStringLiteral("gate"));
    if (!gate)
        return;
    auto pending = std::make_shared<bool>(false);
    auto links = std::make_shared<QList<QMetaObject::Connection>>();
    links->append(QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [gate, pending] {
        if (*pending)
            return;
        auto *current = gate->property("current").value<QQuickItem *>();
        *pending = current && current->objectName() == QLatin1String("phase_root") && sectionShownWithData(current);
    }, Qt::DirectConnection));
    links->append(QObject::connect(window, &QQuickWindow::frameSwapped, window, [pending, links] {
        if (!*pending)
            return;
        for (const QMetaObject::Connection &c : std::as_const(*links))
            QObject::disconnect(c);
        // Told on the next turn of the event loop: whoever else waits for
        // this frame sees it before the work that waited for it starts.
        QMetaObject::invokeMethod(&ServicesReady::instance(), [] { ServicesReady::instance().noteMainScreenShown(); },
                                  Qt::QueuedConnection);
    }));
}

} // namespace

QQuickWindow *mountAppWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *quickWindow = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!quickWindow)
        return nullptr;
    if (auto *window = dynamic_cast<QtWindowControl *>(&WindowControl::instance()))
        window->attach(quickWindow);
    FrameMonitor::instance().startFrameMonitor(quickWindow);
    watchMainScreenShown(quickWindow);
    WindowTrayService::instance().initWindowAndTray();
    new WindowLifecycleWatcher(quickWindow, Lifecycle::instance(), quickWindow);
    installLifecycleWatcher();
    // A logout's SIGTERM (and Ctrl+C) quits as a closed window does.
    installCleanQuitOnSignals();
    return quickWindow;
}

void startAppServices() { ServicesReady::instance().startServices(defaultStartupSteps()); }

QStringList wiredSlotHeaders()
{
    return {
        QStringLiteral("assistant/understanding/pipeline.h:PipelineTable"),
        QStringLiteral("shell/shelldata.h:ShellData"),
        QStringLiteral("shell/shellhooks.h:ShellHooks"),
        QStringLiteral("home/pulseseams.h:PulseSources"),
        QStringLiteral("settings/profilestate.h:ProfileSources"),
        QStringLiteral("money/ui/moneyactions.h:MoneyHooks"),
        QStringLiteral("reminders/signaldelivery.h:SignalHooks"),
        QStringLiteral("reminders/notifyswitches.h:NotifyHooks"),
        QStringLiteral("orders/orderalarmhook.h:OrderAlarmHook"),
        QStringLiteral("assistant/ui/assistantseams.h:AssistantSeams"),
        QStringLiteral("assistant/ui/attachinput.h:AttachSeams"),
        QStringLiteral("team/ui/teamaccess.h:TeamAccessOps"),
        QStringLiteral("account/accountkeystates.h:AccountKeyHooks"),
        QStringLiteral("support/supportservice.h:SupportHooks"),
        QStringLiteral("sync/syncengine.h:SyncEventHooks"),
        QStringLiteral("shell/availableupdate.h:AvailableUpdate"),
        QStringLiteral("updates/updateservice.h:UpdateSeams"),
        QStringLiteral("time/ui/pomodoropanelstate.h:WindowHooks"),
        QStringLiteral("assistant/understanding/navigation.h:NavigationHooks"),
    };
}

QList<WiredSlot> wiredSlots()
{
    QList<WiredSlot> out;
    const auto add = [&out](const char *name, bool filled) { out.append({QString::fromLatin1(name), filled}); };
#define TARVOLEN_SLOT(table, object, member) add(#table "." #member, bool((object).member))

    const PipelineTable &pipeline = PipelineTable::instance();
    TARVOLEN_SLOT(PipelineTable, pipeline, answerMissingDraftFields);
    TARVOLEN_SLOT(PipelineTable, pipeline, createOrderFromDraft);
    TARVOLEN_SLOT(PipelineTable, pipeline, appendDraftToOrder);
    TARVOLEN_SLOT(PipelineTable, pipeline, answerOrderFollowUp);
    TARVOLEN_SLOT(PipelineTable, pipeline, runNavigationCommand);
    TARVOLEN_SLOT(PipelineTable, pipeline, splitMultiBrief);
    TARVOLEN_SLOT(PipelineTable, pipeline, draftIsEmpty);
    TARVOLEN_SLOT(PipelineTable, pipeline, createTaskWithReminder);
    TARVOLEN_SLOT(PipelineTable, pipeline, trashNote);
    TARVOLEN_SLOT(PipelineTable, pipeline, cancelAlarms);

    const ShellData &shell = ShellData::instance();
    TARVOLEN_SLOT(ShellData, shell, listClients);
    TARVOLEN_SLOT(ShellData, shell, listOrders);
    TARVOLEN_SLOT(ShellData, shell, countUrgent);
    TARVOLEN_SLOT(ShellData, shell, countUnseenImportant);
    TARVOLEN_SLOT(ShellData, shell, totalUnreadMessages);
    TARVOLEN_SLOT(ShellData, shell, countAdvisorFindings);

    const ShellHooks &hooks = ShellHooks::instance();
    TARVOLEN_SLOT(ShellHooks, hooks, showTourMenu);
    TARVOLEN_SLOT(ShellHooks, hooks, startTourIfPending);
    TARVOLEN_SLOT(ShellHooks, hooks, narrowAssistantShown);
    TARVOLEN_SLOT(ShellHooks, hooks, clearChat);
    TARVOLEN_SLOT(ShellHooks, hooks, toggleWake);
    TARVOLEN_SLOT(ShellHooks, hooks, requestMoneyTab);

    const PulseSources &pulse = PulseSources::instance();
    TARVOLEN_SLOT(PulseSources, pulse, listChatsWithUnread);
    TARVOLEN_SLOT(PulseSources, pulse, remoteNotice);
    TARVOLEN_SLOT(PulseSources, pulse, availableUpdateVersion);
    TARVOLEN_SLOT(PulseSources, pulse, news);
    TARVOLEN_SLOT(PulseSources, pulse, refreshNewsIfStale);
    TARVOLEN_SLOT(PulseSources, pulse, teamWorkspace);
    TARVOLEN_SLOT(PulseSources, pulse, teamName);
    TARVOLEN_SLOT(PulseSources, pulse, answerQuickQuestion);

    const ProfileSources &profile = ProfileSources::instance();
    TARVOLEN_SLOT(ProfileSources, profile, accountInfo);
    TARVOLEN_SLOT(ProfileSources, profile, hasPermanentAccount);
    TARVOLEN_SLOT(ProfileSources, profile, statusBadge);
    TARVOLEN_SLOT(ProfileSources, profile, fetchTeamMembers);
    TARVOLEN_SLOT(ProfileSources, profile, trashCount);
    TARVOLEN_SLOT(ProfileSources, profile, syncPhase);
    TARVOLEN_SLOT(ProfileSources, profile, pendingCount);
    TARVOLEN_SLOT(ProfileSources, profile, watchSync);
    TARVOLEN_SLOT(ProfileSources, profile, openTourMenu);

    TARVOLEN_SLOT(MoneyHooks, MoneyHooks::instance(), fillAssistantInput);

    const SignalHooks &signal = SignalHooks::instance();
    TARVOLEN_SLOT(SignalHooks, signal, mascotNag);
    TARVOLEN_SLOT(SignalHooks, signal, compactMode);

    TARVOLEN_SLOT(NotifyHooks, NotifyHooks::instance(), deliverTestSignal);

    const OrderAlarmHook &alarms = OrderAlarmHook::instance();
    TARVOLEN_SLOT(OrderAlarmHook, alarms, stepsChanged);
    TARVOLEN_SLOT(OrderAlarmHook, alarms, deadlineSaved);
    TARVOLEN_SLOT(OrderAlarmHook, alarms, startSaved);
    TARVOLEN_SLOT(OrderAlarmHook, alarms, trashed);

    const AssistantSeams &assistant = AssistantSeams::instance();
    TARVOLEN_SLOT(AssistantSeams, assistant, mascotCheer);
    TARVOLEN_SLOT(AssistantSeams, assistant, checkAchievements);
    TARVOLEN_SLOT(AssistantSeams, assistant, readAheadAchievements);

    const AttachSeams &attach = AttachSeams::instance();
    TARVOLEN_SLOT(AttachSeams, attach, recognize);
    TARVOLEN_SLOT(AttachSeams, attach, prepareRecognize);
    TARVOLEN_SLOT(AttachSeams, attach, snack);
    TARVOLEN_SLOT(AttachSeams, attach, cameraAvailable);

    const TeamAccessOps &team = TeamAccessOps::instance();
    TARVOLEN_SLOT(TeamAccessOps, team, cloudOn);
    TARVOLEN_SLOT(TeamAccessOps, team, ownUserId);
    TARVOLEN_SLOT(TeamAccessOps, team, fetchMembers);
    TARVOLEN_SLOT(TeamAccessOps, team, redeem);
    TARVOLEN_SLOT(TeamAccessOps, team, create);
    TARVOLEN_SLOT(TeamAccessOps, team, invite);
    TARVOLEN_SLOT(TeamAccessOps, team, leave);
    TARVOLEN_SLOT(TeamAccessOps, team, remove);
    TARVOLEN_SLOT(TeamAccessOps, team, setJobFunction);
    TARVOLEN_SLOT(TeamAccessOps, team, switchWorkspace);
    TARVOLEN_SLOT(TeamAccessOps, team, copySecret);
    TARVOLEN_SLOT(TeamAccessOps, team, share);

    const AccountKeyHooks &key = AccountKeyHooks::instance();
    TARVOLEN_SLOT(AccountKeyHooks, key, exportKey);
    TARVOLEN_SLOT(AccountKeyHooks, key, signInWithKey);
    TARVOLEN_SLOT(AccountKeyHooks, key, linkProvider);
    TARVOLEN_SLOT(AccountKeyHooks, key, isLinked);
    TARVOLEN_SLOT(AccountKeyHooks, key, copySecret);

    TARVOLEN_SLOT(SupportHooks, SupportHooks::instance(), openSupportChat);

    const SyncEventHooks &sync = SyncEngine::instance().eventHooks();
    TARVOLEN_SLOT(SyncEventHooks, sync, chatSenderKey);
    TARVOLEN_SLOT(SyncEventHooks, sync, chatSenderName);
    TARVOLEN_SLOT(SyncEventHooks, sync, recordChatMessageEvent);
    TARVOLEN_SLOT(SyncEventHooks, sync, recordOrderChangeEvents);
    TARVOLEN_SLOT(SyncEventHooks, sync, recordLostEdit);

    const AvailableUpdate &update = AvailableUpdate::instance();
    TARVOLEN_SLOT(AvailableUpdate, update, isDismissed);
    TARVOLEN_SLOT(AvailableUpdate, update, dismiss);

    const UpdateSeams &updates = UpdateService::instance().seams();
    TARVOLEN_SLOT(UpdateSeams, updates, runInstaller);
    TARVOLEN_SLOT(UpdateSeams, updates, startProgram);
    TARVOLEN_SLOT(UpdateSeams, updates, readPackageFields);
    TARVOLEN_SLOT(UpdateSeams, updates, releaseInstance);
    TARVOLEN_SLOT(UpdateSeams, updates, quit);

    const PomodoroPanelState::WindowHooks &compact = PomodoroPanelState::windowHooks();
    TARVOLEN_SLOT(WindowHooks, compact, setTall);
    TARVOLEN_SLOT(WindowHooks, compact, exitCompact);
    TARVOLEN_SLOT(WindowHooks, compact, startDrag);

    const NavigationHooks &nav = NavigationHooks::instance();
    TARVOLEN_SLOT(NavigationHooks, nav, openSection);
    TARVOLEN_SLOT(NavigationHooks, nav, openAchievements);
    TARVOLEN_SLOT(NavigationHooks, nav, openResultsShareSheet);
    TARVOLEN_SLOT(NavigationHooks, nav, openClientCard);

    // Slots reached through an accessor of their own.
    add("financeRightCheck", bool(financeRightCheck()));
    add("achievementMascotHook", bool(achievementMascotHook()));
    add("ScreensaverOverlayState.taglineSource", bool(ScreensaverOverlayState::taglineSource()));
#undef TARVOLEN_SLOT
    return out;
}

bool sectionShownWithData(QQuickItem *page)
{
    if (!page || !page->isVisible() || page->opacity() <= 0)
        return false;
    if (QByteArray(page->metaObject()->className()).startsWith("SectionHost")) {
        auto *screen = page->property("screen").value<QQuickItem *>();
        if (!screen || !screen->isVisible())
            return false;
        return screenHasData(screen);
    }
    const QList<QQuickItem *> kids = page->childItems();
    for (QQuickItem *c : kids)
        if (sectionShownWithData(c))
            return true;
    return false;
}

bool screenHasData(QObject *screen)
{
    if (!screen)
        return false;
    const QList<QObject *> all = screen->findChildren<QObject *>();
    for (QObject *o : all) {
        if (o->isQuickItemType())
            continue;
        const QMetaObject *m = o->metaObject();
        const int loading = m->indexOfProperty("loading");
        if (loading >= 0 && m->property(loading).typeId() == QMetaType::Bool && o->property("loading").toBool())
            return false;
        const int loaded = m->indexOfProperty("loaded");
        if (loaded >= 0 && m->property(loaded).typeId() == QMetaType::Bool && !o->property("loaded").toBool())
            return false;
    }
    return true;
}

} // namespace tarvolen
