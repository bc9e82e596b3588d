#include "narrowshellstate.h"

#include "data/datachange.h"
#include "destinations.h"
#include "documents/requisites.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "shellhooks.h"
#include "aftershown.h"

#include <QTimer>

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tarvolen {

QString greetingForHour(int hour)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Доброе утро");
    if (hour >= 12 && hour <= 17)
        return QStringLiteral("Добрый день");
    if (hour >= 18 && hour <= 22)
        return QStringLiteral("Добрый вечер");
    return QStringLiteral("Доброй ночи");
}

QString ShellLayout::layoutFor(double windowWidth, double uiScale, bool compact)
{
    if (compact)
        return QStringLiteral("compact");
    const double scale = uiScale > 0 ? uiScale : 1.0;
    // The UI scale enlarges everything, so the switch reads the scaled width.
    return windowWidth / scale >= kDesktopMinWidth - 1e-9 ? QStringLiteral("desktop") : QStringLiteral("narrow");
}

double ShellLayout::menuWidth(double windowWidth) { return std::clamp(windowWidth * 0.8, 280.0, 320.0); }

NarrowShellState::NarrowShellState(QObject *parent)
    : QObject(parent)
{
    ShellHooks &hooks = ShellHooks::instance();
    hooks.selectMobileDestination.set(this, [this](int code) { selectMobileDestination(code); });
    hooks.startVoice.set(this, [this] { selectMobileDestination(2); });
    connect(&AssistantInput::instance(), &AssistantInput::assistantRequested, this, [this] { selectMobileDestination(2); });
    hooks.mobileTourMenu.set(this, [] {
        if (const auto &show = ShellHooks::instance().showTourMenu)
            show(QStringLiteral("narrow"));
    });
    hooks.switchMobileTab.set(this, [this](int page) { switchMobileTab(page); });
    hooks.openMobileMenu.set(this, [this] { Q_EMIT sideMenuOpenRequested(); });
    refreshGreetingName();
    runAfterShown(this, [] {
        if (const auto &start = ShellHooks::instance().startTourIfPending)
            start(QStringLiteral("narrow"));
    });
}

NarrowShellState::~NarrowShellState()
{
    *m_alive = false;
    ShellHooks &hooks = ShellHooks::instance();
    hooks.selectMobileDestination.clearIfOwner(this);
    hooks.mobileTourMenu.clearIfOwner(this);
    hooks.switchMobileTab.clearIfOwner(this);
    hooks.openMobileMenu.clearIfOwner(this);
    hooks.startVoice.clearIfOwner(this);
}

QString NarrowShellState::titledPageTitle(const QString &key)
{
    static const QHash<QString, QString> narrow = {
        {QStringLiteral("important"), QStringLiteral("Центр важного")},
        {QStringLiteral("messages"), QStringLiteral("Сообщения")},
        {QStringLiteral("importantNow"), QStringLiteral("Сейчас важно")},
        {QStringLiteral("clients"), QStringLiteral("Клиенты")},
        {QStringLiteral("reconciliation"), QStringLiteral("Проверка")},
        {QStringLiteral("personal"), QStringLiteral("Личное")},
        {QStringLiteral("contractors"), QStringLiteral("Подрядчики")},
        {QStringLiteral("timeTracking"), QStringLiteral("Учёт времени")},
        {QStringLiteral("pomodoro"), QStringLiteral("Помидор")},
        {QStringLiteral("templates"), QStringLiteral("Шаблоны")},
        {QStringLiteral("achievements"), QStringLiteral("Достижения")},
        {QStringLiteral("trash"), QStringLiteral("Корзина")},
        {QStringLiteral("marketDemo"), QStringLiteral("Демо маркета")},
        {QStringLiteral("news"), QStringLiteral("Новости")},
        {QStringLiteral("sync"), QStringLiteral("Синхронизация")},
        {QStringLiteral("integrations"), QStringLiteral("Интеграции")},
        {QStringLiteral("notifications"), QStringLiteral("Уведомления")},
        {QStringLiteral("access"), QStringLiteral("Доступ и роли")},
        {QStringLiteral("about"), QStringLiteral("О приложении")},
        {QStringLiteral("profile"), QStringLiteral("Профиль")},
        {QStringLiteral("financialScheme"), QStringLiteral("Финансовая схема")},
    };
    if (const auto it = narrow.constFind(key); it != narrow.constEnd())
        return *it;
    if (const ShellPage *p = shellPageByKey(key))
        return p->title;
    if (const Destination *d = destinationByKey(key))
        return d->title;
    return {};
}

QString NarrowShellState::pageTitle(int page)
{
    switch (page) {
    case 0: return QStringLiteral("Пульс");
    case 1: return QStringLiteral("Работа");
    case 2: return QStringLiteral("Ассистент");
    case 3: return QStringLiteral("Деньги");
    default: return {};
    }
}

QString NarrowShellState::headerTitle() const
{
    if (m_page != 0)
        return pageTitle(m_page);
    const QString greeting = greetingForHour(Clock::instance().now().time().hour());
    return m_greetingName.isEmpty() ? greeting : greeting + QStringLiteral(", ") + m_greetingName;
}

QString NarrowShellState::headerEyebrow() const
{
    return m_page == 0 ? QStringLiteral("ПУЛЬС") : QStringLiteral("ТАРВОЛЕН");
}

void NarrowShellState::pushHistory(int page)
{
    if (m_history.size() >= kHistoryLimit)
        m_history.removeFirst();
    m_history.append(page);
    Q_EMIT historyChanged();
}

void NarrowShellState::setPage(int page)
{
    m_page = page;
    Q_EMIT currentPageChanged();
    Q_EMIT headerChanged();
}

void NarrowShellState::selectMobileTab(int page, bool addToHistory)
{
    if (page == m_page || page < 0 || page > 3)
        return;
    if (addToHistory)
        pushHistory(m_page);
    setPage(page);
    if (page == 0)
        refreshGreetingName();
    Q_EMIT animateToPage(page);
    if (page == 2) {
        // After the frame that shows the assistant (a restarted tutorial opens its menu there).
        QTimer::singleShot(0, this, [] {
            if (const auto &shown = ShellHooks::instance().narrowAssistantShown)
                shown();
        });
    }
}

void NarrowShellState::switchMobileTab(int page)
{
    Q_EMIT sideMenuCloseRequested();
    selectMobileTab(page);
}

void NarrowShellState::selectMobileDestination(int code)
{
    switch (code) {
    case 0: selectMobileTab(1, true); break;
    case 1: selectMobileTab(3, true); break;
    case 2: selectMobileTab(2, true); break;
    case 3: Q_EMIT titledPageRequested(QStringLiteral("Личное"), QStringLiteral("personal")); break;
    case 4: Q_EMIT titledPageRequested(QStringLiteral("Профиль"), QStringLiteral("profile")); break;
    case 5: selectMobileTab(0, true); break;
    case 6: Q_EMIT titledPageRequested(QStringLiteral("Клиенты"), QStringLiteral("clients")); break;
    default: break;
    }
}

void NarrowShellState::onSwiped(int page)
{
    if (page == m_page || page < 0 || page > 3)
        return;
    pushHistory(m_page);
    setPage(page);
    if (page == 0)
        refreshGreetingName();
}

bool NarrowShellState::goBackOneTab()
{
    if (m_history.isEmpty())
        return false;
    const int page = m_history.takeLast();
    Q_EMIT historyChanged();
    setPage(page);
    Q_EMIT animateToPage(page);
    return true;
}

void NarrowShellState::refreshGreetingName()
{
    QString name = loadGreetingName();
    if (name.isEmpty())
        name = firstNameOf(Prefs::instance().string(QStringLiteral("acc_owner")));
    if (name == m_greetingName)
        return;
    m_greetingName = name;
    Q_EMIT greetingChanged();
    Q_EMIT headerChanged();
}

QVariantMap NarrowShellState::menuBadgesFor(const BadgeCounts &counts)
{
    QVariantMap out;
    const auto put = [&out](const char *key, int count, bool hot) {
        if (count > 0)
            out.insert(QString::fromLatin1(key), QVariantMap{{QStringLiteral("count"), count}, {QStringLiteral("hot"), hot}});
    };
    const ImportantEntryBadge important = importantEntryBadge(counts);
    put("important", important.count, important.hot);
    put("messages", counts.unreadMessages, false);
    put("reconciliation", counts.issues, false);
    return out;
}

void NarrowShellState::menuOpened()
{
    if (!m_menuDataConnection) {
        // Counting reads every order and the advisor: a change is drawn first,
        // and a burst of changes is counted once.
        m_menuDataConnection = connect(&DataVersion::instance(), &DataVersion::changed, this,
                                       afterShownOncePerBurst(this, [this] { refreshMenuBadges(); }));
        m_menuSourcesConnection = connect(&BadgeSources::instance(), &BadgeSources::moved, this, [this] { refreshMenuBadges(); });
    }
    refreshMenuBadges();
}

void NarrowShellState::menuClosed()
{
    disconnect(m_menuDataConnection);
    disconnect(m_menuSourcesConnection);
}

void NarrowShellState::refreshMenuBadges() { refreshMenuBadgesTask(); }

QCoro::Task<void> NarrowShellState::refreshMenuBadgesTask()
{
    const auto alive = m_alive;
    const BadgeCounts counts = co_await countShellBadges();
    if (!*alive || counts == m_counts)
        co_return;
    m_counts = counts;
    Q_EMIT menuBadgesChanged();
}

QVariantList NarrowShellState::menuEntries() const
{
    struct E
    {
        const char *group;
        const char *label;
        int page;
        const char *key;
        const char *icon;
    };
    static const E entries[] = {
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Пульс", 0, "pulse", "activity"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Работа", 1, "work", "briefcase"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Ассистент", 2, "assistant", "sparkles"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Клиенты", -1, "clients", "users"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Важное", -1, "important", "bell"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Сообщения", -1, "messages", "message-circle"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Проверка", -1, "reconciliation", "scale"},
        {"РАБОЧЕЕ ПРОСТРАНСТВО", "Деньги", 3, "finance", "wallet"},
        {"ЛИЧНОЕ", "Личное", -1, "personal", "heart"},
        {"ЛИЧНОЕ", "Подрядчики", -1, "contractors", "hard-hat"},
        {"ИНСТРУМЕНТЫ", "Учёт времени", -1, "timeTracking", "clock"},
        {"ИНСТРУМЕНТЫ", "Помидор", -1, "pomodoro", "timer"},
        {"ИНСТРУМЕНТЫ", "Сводка дня", -1, "importantNow", "flame"},
        {"ИНСТРУМЕНТЫ", "Шаблоны", -1, "templates", "file-text"},
        {"ИНСТРУМЕНТЫ", "Достижения", -1, "achievements", "trophy"},
        {"ИНСТРУМЕНТЫ", "Корзина", -1, "trash", "trash"},
        {"ИНСТРУМЕНТЫ", "Демо маркета", -1, "marketDemo", "store"},
        {"АККАУНТ И НАСТРОЙКИ", "Новости", -1, "news", "newspaper"},
        {"АККАУНТ И НАСТРОЙКИ", "Синхронизация", -1, "sync", "refresh-cw"},
        {"АККАУНТ И НАСТРОЙКИ", "Интеграции", -1, "integrations", "plug"},
        {"АККАУНТ И НАСТРОЙКИ", "Уведомления", -1, "notifications", "bell-ring"},
        {"АККАУНТ И НАСТРОЙКИ", "Доступ и роли", -1, "access", "shield"},
        {"АККАУНТ И НАСТРОЙКИ", "О приложении", -1, "about", "info"},
    };
    QVariantList out;
    for (const E &e : entries)
        out.append(QVariantMap{{QStringLiteral("group"), QString::fromUtf8(e.group)},
                               {QStringLiteral("label"), QString::fromUtf8(e.label)},
                               {QStringLiteral("page"), e.page},
                               {QStringLiteral("key"), QString::fromLatin1(e.key)},
                               {QStringLiteral("icon"), QString::fromLatin1(e.icon)},
                               {QStringLiteral("accent"), e.page == 2}});
    return out;
}

void NarrowShellState::assistantMenuChosen(const QString &result)
{
    const ShellHooks &hooks = ShellHooks::instance();
    if (result == QLatin1String("wake") && hooks.toggleWake)
        hooks.toggleWake();
    else if (result == QLatin1String("clearChat") && hooks.clearChat)
        hooks.clearChat();
}

} // namespace tarvolen
