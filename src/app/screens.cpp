#include "screens.h"
#include "singleinstance.h"

#include "assistantroute.h"

#include "achievements/statusbadge.h"
#include "achievements/unlocks.h"
#include "achievements/ui/achievementsstates.h"
#include "achievements/ui/resultssharerequests.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/ui/assistanthooks.h"
#include "assistant/ui/assistantseams.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/draftflow.h"
#include "assistant/understanding/intenthandlers.h"
#include "assistant/understanding/navigation.h"
#include "assistant/understanding/orderedit.h"
#include "assistant/understanding/pipeline.h"
#include "personal/personaltasks.h"
#include "personal/trash/trash.h"
#include "assistant/understanding/quickanswers.h"
#include "assistant/understanding/workchat.h"
#include "chats/chatservice.h"
#include "data/backupservice.h"
#include "data/export/csvexport.h"
#include "home/pulseseams.h"
#include "account/accountkey.h"
#include "account/socialsignin.h"
#include "integrations/signinproviders.h"
#include "sync/remoteconfig.h"
#include "sync/syncengine.h"
#include "ui/motion.h"

#include "money/advisor.h"
#include "money/moneypulse.h"
#include "money/ui/moneystates.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "reminders/agenda.h"
#include "reminders/alarmplanner.h"
#include "shell/screenregistry.h"
#include "shell/destinations.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "shell/narrowshellstate.h"
#include "time/timerwatch.h"
#include "time/ui/ordertimestate.h"
#include "time/ui/pomodoropanelstate.h"
#include "time/ui/screensaveroverlaystate.h"
#include "bootstatus.h"
#include "time/worktimefigures.h"
#include "reminders/importantevents.h"
#include "reminders/notifyswitches.h"
#include "reminders/signaldelivery.h"
#include "shell/windowtrayservice.h"
#include "platform/windowcontrol.h"
#include "settings/profilestate.h"
#include "team/teamservice.h"
#include "team/ui/teamaccess.h"
#include "account/clipboardguard.h"
#include "startupchain.h"
#include "mascot/mascotbus.h"
#include "onboarding/ui/tourstate.h"
#include "assistant/ui/assistantseams.h"
#include "diagnostics/log/detached.h"
#include "platform/signalwait.h"
#include "ui/overlayhost.h"
#include "shell/availableupdate.h"
#include "updates/newscomments.h"
#include "updates/updateservice.h"
#include "support/supportservice.h"

#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_VoicePlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_RemindersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_PersonalPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TeamPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AssistantPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_HomePlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ChatsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AchievementsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SupportPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MascotPlugin)

namespace tarvolen {

namespace {
AgendaFigures agendaFigures(const Rows &orders, const QDateTime &now)
{
    const QList<AgendaItem> items = buildAgenda(orders, now);
    AgendaFigures f;
    for (const AgendaItem &i : items)
        f.items.append(agendaItemToMap(i));
    f.urgentCount = countUrgentAgendaItems(items);
    return f;
}

QCoro::Task<int> countUrgentOrders()
{
    const Rows orders = co_await listOrders();
    const int urgent = countUrgentAgendaItems(buildAgenda(orders, Clock::instance().now()));
    co_return urgent;
}

// A snack bar needs the shell's overlay: one told during the start waits for it.
QCoro::Task<void> showWhenShellStands(QString text)
{
    if (!ServicesReady::instance().shellShown())
        co_await waitForSignal(&ServicesReady::instance(), &ServicesReady::shellShownChanged);
    OverlayHost::Snack s;
    s.text = text;
    s.width = 520;
    s.durationMs = 12000;
    OverlayHost::instance().showSnack(std::move(s));
}

// The assistant's stages and intent handlers, and what it needs of the
// personal section and the planner.
void wireAssistantPipeline(PipelineTable &t)
{
    t.createTaskWithReminder = [](JsonNode intent, QString message) -> QCoro::Task<qint64> {
        Row fields;
        for (const char *key : {"type", "category", "project", "title", "datetime", "priority"}) {
            const QString value = fieldText(intent, QString::fromLatin1(key));
            if (!value.isEmpty())
                fields.insert(QString::fromLatin1(key), value);
        }
        const qint64 id = co_await createTaskWithReminder(fields, message);
        co_return id;
    };
    t.trashNote = [](qint64 id) -> QCoro::Task<void> { co_await tarvolen::trashNote(id); };
    t.cancelAlarms = [](qint64 id) -> QCoro::Task<void> { co_await AlarmPlanner::cancelOrderAlarms(id); };
    installOrderEditHandlers(t);
    installRecordIntentHandlers(t);
    installOrderDrafts(t);
    installNavigationCommands(t);
}

// The shell's menus reach the assistant screen through its hooks; a text
// waiting for the assistant's input goes in as soon as a screen can take it.
void wireAssistantHooks()
{
    ShellHooks &shell = ShellHooks::instance();
    shell.clearChat = [] {
        if (const auto &hook = AssistantHooks::instance().clearChatHook)
            hook.fn();
    };
    shell.toggleWake = [] {
        if (const auto &hook = AssistantHooks::instance().toggleWakeHook)
            hook.fn();
    };
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    const auto handOver = [] {
        const auto &hook = AssistantHooks::instance().fillInputHook;
        AssistantInput &input = AssistantInput::instance();
        if (hook && input.hasPending())
            hook.fn(input.takePending());
    };
    QObject::connect(&AssistantInput::instance(), &AssistantInput::pendingChanged, &AssistantInput::instance(), handOver);
    QObject::connect(&AssistantHooks::instance(), &AssistantHooks::fillInputPublished, &AssistantHooks::instance(), handOver);
}

// The assistant's typed navigation opens screens through the shell's hooks:
// the narrow layout's destinations, else the desktop's tabs and sections.
void wireAssistantNavigation()
{
    NavigationHooks &nav = NavigationHooks::instance();
    nav.openSection = [](int section) {
        ShellHooks &shell = ShellHooks::instance();
        if (shell.selectMobileDestination) {
            shell.selectMobileDestination.fn(section);
            return true;
        }
        if (section == NavSection::Finance || section == NavSection::Clients) {
            if (!shell.openSection)
                return false;
            shell.openSection.fn(section == NavSection::Finance ? QStringLiteral("finance") : QStringLiteral("clients"));
            return true;
        }
        if (!shell.selectTab)
            return false;
        static const QHash<int, int> tabs{{NavSection::Work, Tab::Work},
                                          {NavSection::Assistant, Tab::Assistant},
                                          {NavSection::Personal, Tab::Personal},
                                          {NavSection::Profile, Tab::Profile}};
        shell.selectTab.fn(tabs.value(section, Tab::Work));
        return true;
    };
    nav.openAchievements = [] { ScreenRegistry::instance().openPage(QStringLiteral("achievements")); };
    nav.openResultsShareSheet = [] { ResultsShareRequests::instance().request(); };
    nav.openClientCard = [](const QVariantMap &client) {
        ScreenRegistry::instance().openPage(QStringLiteral("clientCard"), {{QStringLiteral("client"), client}});
    };
}

// The announcement goes into the conversation of the screen that asked; one
// gone meanwhile still gets the message in the stored conversation.
QCoro::Task<void> postAchievementMessage(QPointer<AssistantScreenState> screen, QString text)
{
    const QString bot = QStringLiteral("bot");
    if (screen)
        co_await screen->appendChatMessage(bot, text);
    else
        co_await insertChatMessage(bot, text);
}

// After each assistant message and each applied or failed draft: new
// achievements are announced with a message and, while the assistant screen
// stands, a toast. The profile's badge is the chosen achievement while reached.
void wireAchievements()
{
    AssistantSeams::instance().checkAchievements = [](AssistantScreenState *screen) {
        const QPointer<AssistantScreenState> guard(screen);
        AnnouncementTarget target;
        target.postMessage = [guard](QString text) { return postAchievementMessage(guard, std::move(text)); };
        target.mounted = [guard] { return guard && guard->isMounted(); };
        target.showToasts = [guard](const QList<Achievement> &newly) {
            AchievementToasts::instance().queueAchievementToasts(newly, [guard] { return guard && guard->isMounted(); });
        };
        runDetached(announceUnlockedAchievements(std::move(target)), QStringLiteral("achievements"));
    };
    // The pass keeps its result per data state: read ahead, the check after a message finds it.
    AssistantSeams::instance().readAheadAchievements = [] {
        runDetached([]() -> QCoro::Task<void> { co_await evaluateAchievements(); }(), QStringLiteral("achievements"));
    };
    ProfileSources::instance().statusBadge = []() -> QCoro::Task<std::optional<StatusBadge>> {
        const std::optional<Achievement> a = co_await loadStatusBadge();
        if (!a)
            co_return std::nullopt;
        co_return StatusBadge{a->title, a->icon};
    };
    // The cat cheers each announcement, naming the first achievement reached.
    achievementMascotHook() = [](const QList<Achievement> &newly) {
        if (!newly.isEmpty())
            mascotCheer(newly.first().title);
    };
    // "Пройти интерактивное обучение" on the about screen restarts the tour.
    SupportHooks::instance().setRestartTutorial([] { TourService::restartTutorial(); });
}

// The shell's chip and banner follow the update service's release; the pulse
// reads its version and the shared feed; a comment is signed with the profile's name.
void wireUpdates()
{
    UpdateService &svc = UpdateService::instance();
    AvailableUpdate &shown = AvailableUpdate::instance();
    const auto asShown = [](const AppRelease &r) { return AvailableUpdate::Release{r.version, r.build, r.mandatory}; };
    const auto asRelease = [](const AvailableUpdate::Release &r) {
        AppRelease out;
        out.version = r.version;
        out.build = r.build;
        out.mandatory = r.mandatory;
        return out;
    };
    shown.isDismissed = [asRelease](const AvailableUpdate::Release &r) { return UpdateService::instance().isUpdateDismissed(asRelease(r)); };
    shown.dismiss = [asRelease](const AvailableUpdate::Release &r) { UpdateService::instance().dismissUpdate(asRelease(r)); };
    NewsCommentsService::instance().setGreetingNameSource(loadGreetingName);

    PulseSources &p = PulseSources::instance();
    p.availableUpdateVersion = [] {
        const std::optional<AppRelease> r = UpdateService::instance().availableRelease();
        return r ? r->version : QString();
    };
    p.news = [] {
        QList<PulseNewsItem> out;
        for (const NewsItem &item : UpdateService::instance().newsFeed())
            out.append(PulseNewsItem{item.title, item.publishedAt});
        return out;
    };
    p.refreshNewsIfStale = [] { runDetached(UpdateService::instance().refreshNewsIfStale(), QStringLiteral("update")); };

    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&svc, &UpdateService::availableReleaseChanged, &shown, [asShown] {
        const std::optional<AppRelease> r = UpdateService::instance().availableRelease();
        AvailableUpdate::instance().set(r ? std::optional(asShown(*r)) : std::nullopt);
        PulseFeeds::instance().announce();
    });
    QObject::connect(&svc, &UpdateService::newsFeedChanged, &PulseFeeds::instance(), [] { PulseFeeds::instance().announce(); });
}

// What the pulse reads of the subsystems above it.
void wirePulseSources()
{
    PulseSources &p = PulseSources::instance();
    p.listChatsWithUnread = []() -> QCoro::Task<QVariantList> {
        const Rows rows = co_await ChatService::instance().listChatsWithUnread();
        QVariantList out;
        for (const Row &r : rows)
            out << r;
        co_return out;
    };
    p.remoteNotice = []() -> std::optional<PulseNotice> {
        const std::optional<RemoteNotice> n = RemoteConfig::instance().remoteNotice();
        if (!n)
            return std::nullopt;
        return PulseNotice{n->level, n->text};
    };
    p.teamWorkspace = [] { return TeamService::instance().isTeamWorkspace(); };
    p.teamName = [] { return TeamService::instance().state().teamName; };
    p.answerQuickQuestion = [](QString question) { return answerQuickQuestion(question); };
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&RemoteConfig::instance(), &RemoteConfig::revisionChanged, &PulseFeeds::instance(),
                     [] { PulseFeeds::instance().announce(); });
}

// The developer chat opens as the page "developer" (a 920 px side page on the
// desktop, a full page in the narrow layout) and is done when that page closes;
// the main shell's first show posts the one-time nudge.
void wireSupport()
{
    SupportHooks::instance().openSupportChat = []() -> QCoro::Task<void> {
        ScreenRegistry &screens = ScreenRegistry::instance();
        const QString key = QStringLiteral("developer");
        screens.openPage(key);
        for (;;) {
            const auto closed = co_await waitForSignal(&screens, &ScreenRegistry::pageClosed);
            if (!closed || std::get<0>(*closed) == key)
                co_return;
        }
    };
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&ServicesReady::instance(), &ServicesReady::shellShownChanged, &ServicesReady::instance(), [] {
        if (ServicesReady::instance().shellShown())
            runDetached(SupportService::instance().postSupportNudgeOnce(), QStringLiteral("support"));
    });
}

QUrl qml(const char *module, const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/%1/%2").arg(QLatin1String(module), QLatin1String(file)));
}
} // namespace

QCoro::Task<void> tellTimerStop(TimerStopNotice notice)
{
    runDetached(showWhenShellStands(notice.snackText()), QStringLiteral("track"));
    QCoro::Task<bool> adding = ImportantEventsService::instance().addImportantEvent(
        QStringLiteral("reminder"), notice.title, notice.body, QStringLiteral("task"), notice.taskId, notice.dedupKey());
    co_await std::move(adding);
}

void wireRunningInstance(SingleInstance *instance)
{
    if (instance)
        QObject::connect(instance, &SingleInstance::activateRequested, instance, [](const QString &token) {
            // The token lets the compositor give the window focus (Wayland).
            if (!token.isEmpty())
                qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
            if (WindowTrayService::instance().compactMode())
                WindowTrayService::instance().exitCompactMode();
            WindowControl::instance().showAndFocus();
        });
    UpdateSeams seams = UpdateService::instance().seams();
    // A headless run holds no claim: there is nothing to give up.
    seams.releaseInstance = [instance] {
        if (instance)
            instance->release();
    };
    seams.quit = [] { WindowTrayService::instance().quitFromTray(); };
    UpdateService::instance().setSeams(seams);
}

// Rows pulled from other devices raise the important events; the hub's
// cloud chip follows the engine.
void wireSync()
{
    SyncEventHooks hooks;
    hooks.chatSenderKey = [] { return ChatService::instance().chatSenderKey(); };
    hooks.chatSenderName = [] { return ChatService::instance().chatSenderName(); };
    hooks.recordChatMessageEvent = [](Row message, QString ownName) {
        return ImportantEventsService::instance().recordChatMessageEvent(std::move(message), std::move(ownName));
    };
    hooks.recordOrderChangeEvents = [](Row previous, Row next) {
        return ImportantEventsService::instance().recordOrderChangeEvents(std::move(previous), std::move(next));
    };
    // A local edit another device's version replaced: one event in the feed.
    hooks.recordLostEdit = [](QString title, QString body, QString refType, qint64 refId, QString key) -> QCoro::Task<void> {
        co_await ImportantEventsService::instance().addImportantEvent(QStringLiteral("sync_conflict"), title, body, refType, refId, key);
    };
    SyncEngine::instance().setEventHooks(std::move(hooks));
    // A long pull runs on the GUI thread: the decorative backgrounds stand still meanwhile.
    QObject::connect(&SyncEngine::instance(), &SyncEngine::pullProgressChanged, &Motion::instance(),
                     [] { Motion::instance().setAmbientHeld(SyncEngine::instance().pullingMany()); });
    ProfileSources &src = ProfileSources::instance();
    src.syncPhase = [] { return syncPhaseName(SyncEngine::instance().phase()).mid(QStringLiteral("SyncPhase.").size()); };
    src.pendingCount = [] { return SyncEngine::instance().pendingCount(); };
    src.watchSync = [](QObject *context, std::function<void()> changed) {
        QObject::connect(&SyncEngine::instance(), &SyncEngine::phaseChanged, context, changed);
        return QObject::connect(&SyncEngine::instance(), &SyncEngine::pendingCountChanged, context, changed);
    };
}

// The backup, the restore (the sync page's and the danger zone's) and both
// CSV files ask through the platform's file dialogs; the process's dialogs
// are read at each ask, so a test's stand-in answers them.
void wireFileDialogs()
{
    const SaveTargetPicker save = [](const QString &suggestedName, const QString &shareText) -> QCoro::Task<QString> {
        FileDialogs::Request request;
        request.title = shareText;
        request.suggestedName = suggestedName;
        if (suggestedName.endsWith(QLatin1String(".db")))
            request.nameFilters = QStringList{QStringLiteral("База ТАРВОЛЕН (*.db)")};
        else if (suggestedName.endsWith(QLatin1String(".csv")))
            request.nameFilters = QStringList{QStringLiteral("Таблица CSV (*.csv)")};
        QString path = co_await FileDialogs::instance().askSavePath(std::move(request));
        co_return path;
    };
    BackupService::instance().setSaveTargetPicker(save);
    CsvExportService::instance().setSaveTargetPicker(save);
    // Any file: a copy sent through a messenger may come back renamed.
    BackupService::instance().setFilePicker([](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
        FileDialogs::Request request;
        request.title = QStringLiteral("Восстановить из файла");
        const QString path = co_await FileDialogs::instance().askOpenPath(std::move(request));
        std::optional<PickedFile> picked;
        if (!path.isEmpty())
            picked = PickedFile{QFileInfo(path).fileName(), path, {}};
        co_return picked;
    });
}

void registerScreens()
{
    static bool pipelineWired = false;
    if (!std::exchange(pipelineWired, true))
        wireAssistantPipeline(PipelineTable::instance());
    // A money finding's "say" puts its phrase into the assistant's input and shows the assistant.
    MoneyHooks::instance().fillAssistantInput = [](const QString &text) {
        AssistantInput::instance().handToAssistant(text);
        return true;
    };
    // The desktop shell brings a tab forward on a money screen already shown.
    ShellHooks::instance().requestMoneyTab = [](int tab) { MoneyTabRequest::instance().setValue(tab); };
    routeLeadsToAssistant();
    installWorkChatAssistant();
    wireAssistantHooks();
    wireAssistantNavigation();
    wireAchievements();
    wirePulseSources();
    wireUpdates();
    wireSupport();
    wireFileDialogs();

    // The order card's dates, steps and trash move its alarms.
    AlarmPlanner::installOrderAlarmHook();
    // A loud signal keeps the compact panel's own always-on-top.
    SignalHooks::instance().compactMode = [] { return WindowTrayService::instance().compactMode(); };
    // Every delivered signal makes the cat hop with its title.
    SignalHooks::instance().mascotNag = [](const QString &title) { mascotNag(title); };
    AssistantSeams::instance().mascotCheer = [](const QString &text) { mascotCheer(text); };
    // The notification settings' "Проверить" shows an in-app card too (no feed row).
    NotifyHooks::instance().deliverTestSignal = [](const QString &title, const QString &body) {
        return deliverSignal(NotifySignal{title, body, NotifyKind::system, false, {}}, QString());
    };

    // The top bar's "Проверить N" and the narrow menu's "Проверка" count what the check lists.
    ShellData::instance().countAdvisorFindings = [] { return countAdvisorFindings(); };
    // The agenda of the live orders: the money pulse's list and the urgent badge.
    setAgendaSource(agendaFigures);
    // A timer closed for the user: an important event and a snack bar.
    WorkTimerWatch::instance().setTell(tellTimerStop);
    OrderTimeState::setGreetingNameSource(loadGreetingName);
    // Worked hours of the month, the busiest orders and the billable share.
    setWorkTimeSource(loadWorkTimeFigures);
    ShellData::instance().countUrgent = countUrgentOrders;
    // The unread chats: the side panel, the narrow menu and header; a read chat recounts them at once.
    ShellData::instance().totalUnreadMessages = [] { return ChatService::instance().totalUnreadMessages(); };
    static bool chatMarkersWired = false;
    if (!chatMarkersWired) {
        chatMarkersWired = true;
        QObject::connect(&ChatService::instance(), &ChatService::readMarkersChanged, &BadgeSources::instance(),
                         [] { BadgeSources::instance().announceMoved(); });
        // "Важное" seen: the unseen counts move, no data did.
        QObject::connect(&ImportantEventsService::instance(), &ImportantEventsService::seenMoved, &BadgeSources::instance(),
                         [] { BadgeSources::instance().announceMoved(); });
    }
    ShellData::instance().countUnseenImportant = [] { return ImportantEventsService::instance().countUnseenImportantEvents(); };
    // Money records only with the finance right of the team workspace.
    financeRightCheck() = [] { return TeamService::instance().canEditFinances(); };
    // The hub's member count asks the team workspace.
    ProfileSources::instance().fetchTeamMembers = [](std::stop_token) -> QCoro::Task<int> {
        const Rows rows = co_await TeamService::instance().fetchRemoteTeamMembers();
        co_return int(rows.size());
    };

    wireSync();
    // An invitation code goes to the clipboard only through the guard that clears it.
    TeamAccessOps::instance().copySecret = [](QString code) { return ClipboardGuard::instance().copySecret(code); };

    // The hub's key chip, and the connections screen's provider tiles.
    ProfileSources::instance().hasPermanentAccount = [] { return AccountKeyService::instance().hasPermanentAccount(); };
    setProviderLinkCheck([](const QString &id) { return SocialSignIn::instance().isProviderLinked(id); });

    // The compact panel moves, grows and leaves through the window and tray service.
    PomodoroPanelState::windowHooks() = {
        [](bool tall) { WindowTrayService::instance().setCompactPanelTall(tall); },
        [] { WindowTrayService::instance().exitCompactMode(); },
        [] { WindowTrayService::instance().startWindowDrag(); },
    };
    ScreensaverOverlayState::taglineSource() = [] { return taglines(); };

    auto &r = ScreenRegistry::instance();
    r.registerScreen(QStringLiteral("pulse"), qml("Home", "PulseScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:pulse"), qml("Home", "MobilePulseTab.qml"));
    r.registerScreen(QStringLiteral("importantNow"), qml("Home", "NowImportantPage.qml"));
    r.registerScreen(QStringLiteral("integrations"), qml("Integrations", "LeadInboxPanel.qml"));
    r.registerScreen(QStringLiteral("leadInbox"), qml("Integrations", "LeadInboxPanel.qml"));
    r.registerScreen(QStringLiteral("connections"), qml("Integrations", "ConnectionsPage.qml"));
    r.registerScreen(QStringLiteral("notifications"), qml("Reminders", "NotificationSettingsScreen.qml"));
    r.registerScreen(QStringLiteral("important"), qml("Reminders", "ImportantCentreScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:important"), qml("Reminders", "ImportantTabsScreen.qml"));
    r.registerScreen(QStringLiteral("finance"), qml("Money", "MoneyScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:finance"), qml("Money", "MoneyTabPage.qml"));
    r.registerScreen(QStringLiteral("financialScheme"), qml("Money", "FinancialSchemeScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:reconciliation"), qml("Money", "CheckPanel.qml"));
    r.registerScreen(QStringLiteral("orderMoneyBlock"), qml("Money", "OrderMoneySection.qml"));
    // The order card's findings: the advisor lives in money, which orders never include.
    r.registerScreen(QStringLiteral("orderFindings"), qml("Money", "OrderFindingsSection.qml"));
    r.registerScreen(QStringLiteral("orderTimeBlock"), qml("Time", "OrderTimeSection.qml"));
    r.registerScreen(QStringLiteral("profile"), qml("Settings", "ProfileScreen.qml"));
    r.registerScreen(QStringLiteral("about"), qml("Support", "AboutPage.qml"));
    r.registerScreen(QStringLiteral("developer"), qml("Support", "SupportThreadScreen.qml"));
    // The palette's "Сообщить о проблеме": a dialog from 900 px, a bottom sheet below.
    r.registerScreen(QStringLiteral("feedback"), qml("Support", "FeedbackHost.qml"));
    r.registerScreen(QStringLiteral("templates"), qml("Documents", "MessageTemplatesScreen.qml"));
    r.registerScreen(QStringLiteral("marketDemo"), qml("Settings", "MarketDemoPage.qml"));
    r.registerScreen(QStringLiteral("news"), qml("Updates", "NewsScreen.qml"));
    r.registerScreen(QStringLiteral("security"), qml("Account", "LoginSecurityScreen.qml"));
    // The hub's section "key", the palette's and the narrow menu's page.
    r.registerScreen(QStringLiteral("accountKey"), qml("Account", "AccountKeyScreen.qml"));
    r.registerScreen(QStringLiteral("sync"), qml("Sync", "SyncSettingsScreen.qml"));
    // The gate mounts the lock screen itself; the key lets the harnesses show it.
    r.registerScreen(QStringLiteral("lock"), qml("Account", "LockScreen.qml"));
    // A legal document over the shell (the first run pushes it on a stack of its own).
    r.registerScreen(QStringLiteral("legalDocument"), qml("Documents", "LegalDocumentScreen.qml"));
    // The gate mounts these itself; the keys let the harnesses show them.
    r.registerScreen(QStringLiteral("intro"), qml("Onboarding", "IntroScreen.qml"));
    r.registerScreen(QStringLiteral("setup"), qml("Onboarding", "SetupScreen.qml"));
    r.registerScreen(QStringLiteral("legalNotice"), qml("Onboarding", "LegalUpdateNotice.qml"));
    r.registerScreen(QStringLiteral("narrow:profile"), qml("Settings", "MobileProfileScreen.qml"));
    r.registerScreen(QStringLiteral("work"), qml("Orders", "WorkBoard.qml"));
    r.registerScreen(QStringLiteral("clients"), qml("Clients", "ClientsScreen.qml"));
    r.registerScreen(QStringLiteral("orderCard"), qml("Orders", "OrderCard.qml"));
    r.registerScreen(QStringLiteral("orderList"), qml("Orders", "OrderListPage.qml"));
    // The assistant's payment strip shows it.
    r.registerScreen(QStringLiteral("orderPaymentPrompt"), qml("Orders", "OrderPaymentPrompt.qml"));
    r.registerScreen(QStringLiteral("narrow:work"), qml("Orders", "OrdersTab.qml"));
    r.registerScreen(QStringLiteral("clientCard"), qml("Clients", "ClientCardPage.qml"));
    r.registerScreen(QStringLiteral("narrow:clients"), qml("Clients", "ClientsPage.qml"));
    r.registerScreen(QStringLiteral("pomodoro"), qml("Time", "PomodoroScreen.qml"));
    // The hub's "track" section and the narrow menu's page show the same view.
    r.registerScreen(QStringLiteral("timeTracking"), qml("Time", "TimeTrackingSettings.qml"));
    // The compact always-on-top window's whole content.
    r.registerScreen(QStringLiteral("compactPanel"), qml("Time", "PomodoroPanel.qml"));
    r.registerScreen(QStringLiteral("focusMode"), qml("Time", "FocusModeScreen.qml"));
    r.registerScreen(QStringLiteral("personal"), qml("Personal", "PersonalScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:personal"), qml("Personal", "PersonalTab.qml"));
    r.registerScreen(QStringLiteral("trash"), qml("Personal", "TrashScreen.qml"));
    r.registerScreen(QStringLiteral("team"), qml("Team", "TeamScreen.qml"));
    r.registerScreen(QStringLiteral("contractors"), qml("Team", "ContractorsScreen.qml"));
    r.registerScreen(QStringLiteral("access"), qml("Team", "TeamAccessScreen.qml"));
    r.registerScreen(QStringLiteral("orderTeamBlock"), qml("Team", "OrderTeamSection.qml"));
    r.registerScreen(QStringLiteral("messages"), qml("Chats", "MessagesScreen.qml"));
    r.registerScreen(QStringLiteral("narrow:messages"), qml("Chats", "ChatListPane.qml"));
    r.registerScreen(QStringLiteral("chatRoom"), qml("Chats", "ChatRoomPage.qml"));
    // The assistant holds a question waiting for a yes: hidden, never unloaded, by a section switch.
    // The wide window puts the conversation beside a side column; the narrow one shows it alone.
    r.registerScreen(QStringLiteral("assistant"), qml("Assistant", "AssistantWorkspace.qml"));
    r.registerScreen(QStringLiteral("narrow:assistant"), qml("Assistant", "AssistantScreen.qml"));
    // The empty conversation's briefing or greeting, and the attach button with its sheet.
    r.registerScreen(QStringLiteral("assistantHome"), qml("Assistant", "AssistantHome.qml"));
    r.registerScreen(QStringLiteral("assistantAttach"), qml("Assistant", "AttachButton.qml"));
    // The voice fills the assistant's slots, the menu's tile and a diagnostics row.
    r.registerScreen(QStringLiteral("assistantMic"), qml("Voice", "MicButton.qml"));
    r.registerScreen(QStringLiteral("assistantWakeToggle"), qml("Voice", "WakeToggle.qml"));
    r.registerScreen(QStringLiteral("assistantDictationPanel"), qml("Voice", "DictationPanel.qml"));
    r.registerScreen(QStringLiteral("assistantMenuWake"), qml("Voice", "MenuWakeTile.qml"));
    r.registerScreen(QStringLiteral("speechModelRow"), qml("Voice", "SpeechModelRow.qml"));
    r.registerScreen(QStringLiteral("voiceOverlay"), qml("Voice", "VoiceOverlay.qml"));
    OverlayHost::instance().addLayer(qml("Voice", "VoiceOverlay.qml").toString());
    r.registerScreen(QStringLiteral("achievements"), qml("Achievements", "AchievementsScreen.qml"));
    // The narrow money page's last tile.
    r.registerScreen(QStringLiteral("shareResultsTile"), qml("Achievements", "ShareResultsTile.qml"));
    r.registerScreen(QStringLiteral("achievementToasts"), qml("Achievements", "AchievementToastLayer.qml"));
    OverlayHost::instance().addLayer(qml("Achievements", "AchievementToastLayer.qml").toString());
    // The results card's sheet, opened by the assistant's «поделись итогами».
    OverlayHost::instance().addLayer(qml("Achievements", "ResultsShareLayer.qml").toString());
    // The tour lies over every screen; the shells' hooks and the profile's "Обучение" open it.
    TourService::install();
    OverlayHost::instance().addLayer(qml("Onboarding", "TourLayer.qml").toString());
    ProfileSources::instance().openTourMenu = [](const QString &layout) {
        ShellHooks &hooks = ShellHooks::instance();
        if (layout == QLatin1String("desktop")) {
            if (hooks.desktopTourMenu)
                hooks.desktopTourMenu.fn();
            return;
        }
        // The narrow profile page closes first, then the menu opens over the shell.
        ScreenRegistry::instance().closePage();
        if (hooks.mobileTourMenu)
            hooks.mobileTourMenu.fn();
    };
    r.setKeepAlive(QStringLiteral("assistant"));
}

} // namespace tarvolen
