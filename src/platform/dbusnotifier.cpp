#include "dbusnotifier.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "screenlock.h"
#include "signalwait.h"
#include "sleepwatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QCoroDBusPendingCall>
#include <QVariantMap>

namespace tarvolen {

namespace {

const QString kDbusNotifyTag = QStringLiteral("notify");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("ТАРВОЛЕН");
const QString kNextUpChannel = QStringLiteral("next_up_channel");
const QString kPrivateBody = QStringLiteral("Напоминание — подробности в приложении");

uchar urgencyOf(const QString &channel)
{
    if (channel == QLatin1String("alarm_channel"))
        return 2;
    if (channel == kNextUpChannel)
        return 0;
    return 1; // tasks_channel, important_channel
}

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

QString plainNotificationText(const QString &text, int limit, bool markup)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            plain.append(c);
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            plain.append(QLatin1Char(' '));
    }
    if (plain.size() > limit) {
        qsizetype keep = limit - 1;
        if (keep > 0 && plain.at(keep - 1).isHighSurrogate())
            --keep;
        plain.truncate(keep);
        plain.append(QChar(0x2026));
    }
    if (!markup)
        return plain;
    QString escaped;
    escaped.reserve(plain.size() + 16);
    for (const QChar c : std::as_const(plain)) {
        if (c == QLatin1Char('&'))
            escaped.append(QLatin1String("&amp;"));
        else if (c == QLatin1Char('<'))
            escaped.append(QLatin1String("&lt;"));
        else if (c == QLatin1Char('>'))
            escaped.append(QLatin1String("&gt;"));
        else
            escaped.append(c);
    }
    return escaped;
}

DbusNotifier::DbusNotifier()
    : DbusNotifier(Options{})
{
}

DbusNotifier::DbusNotifier(const Options &options)
    : m_queue(new NotificationQueue(options.timer, this))
    , m_lock(options.screenLock ? options.screenLock : &ScreenLock::instance())
    , m_timeoutMs(options.callTimeoutMs)
    , m_gate(new detail::NotifierKeyGate(this))
{
    m_queue->setDeliver([this](DesktopNotification n) { return deliverQueued(std::move(n)); });
    connect(m_lock, &ScreenLock::lockedChanged, this,
            [this] { runDetached(reshowResident(), kDbusNotifyTag, QStringLiteral("строка ближайшей задачи не обновлена")); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
        auto *watcher = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { onOwnerChanged(); });
    }
    // Timers do not run while the machine sleeps: look again once it wakes
    // (the one sleep watch of the app, shared with the work timer).
    SleepWatch &sleep = SleepWatch::instance();
    sleep.listen();
    connect(&sleep, &SleepWatch::resumed, this, [this] { m_queue->recheck(); });
}

DbusNotifier::~DbusNotifier() { *m_alive = false; }

QCoro::Task<bool> DbusNotifier::show(const DesktopNotification &notification)
{
    DesktopNotification n = notification;
    QCoro::Task<bool> delivering = deliver(std::move(n));
    const bool shown = co_await std::move(delivering);
    co_return shown;
}

bool DbusNotifier::schedule(const DesktopNotification &notification, const QDateTime &when)
{
    return m_queue->schedule(notification, when);
}

QCoro::Task<void> DbusNotifier::deliverQueued(DesktopNotification notification)
{
    QCoro::Task<bool> delivering = deliver(std::move(notification));
    co_await std::move(delivering);
}

QCoro::Task<void> DbusNotifier::lockKey(const NotificationKey &key)
{
    const auto alive = m_alive;
    while (*alive && m_busyKeys.contains(key))
        co_await waitForSignal(m_gate, &detail::NotifierKeyGate::released);
    if (*alive)
        m_busyKeys.insert(key);
}

void DbusNotifier::unlockKey(const NotificationKey &key)
{
    m_busyKeys.remove(key);
    Q_EMIT m_gate->released();
}

QCoro::Task<bool> DbusNotifier::deliver(DesktopNotification n)
{
    const auto alive = m_alive;
    const NotificationKey key = n.key;
    const quint64 cancelledBefore = m_cancelled.value(key, 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        warnOnce(QStringLiteral("no_service"), QStringLiteral("сессионной шины нет: уведомления не показываются"));
        co_return false;
    }
    const bool resident = n.channel == kNextUpChannel;
    if (resident) {
        n.composeAtFire = nullptr;
        m_resident.insert(key, n);
    }
    const QStringList caps = co_await capabilities();
    if (!*alive)
        co_return false;
    co_await lockKey(key);
    if (!*alive)
        co_return false;
    if (m_cancelled.value(key, 0) != cancelledBefore) {
        unlockKey(key);
        co_return false;
    }

    // Decided at the last moment: what the screen shows while nobody is at it.
    if (m_lock->locked()) {
        n.title = kAppName;
        n.body = kPrivateBody;
    }
    const bool markup = caps.contains(QStringLiteral("body-markup"));
    QStringList actions;
    if (caps.contains(QStringLiteral("actions")))
        actions << QStringLiteral("default") << QStringLiteral("Открыть");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tarvolen"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyOf(n.channel)));
    if (resident)
        hints.insert(QStringLiteral("resident"), true);

    const uint replaces = m_serverIds.value(key, 0);
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    call << kAppName << replaces << QString()                     // app_name, replaces_id, app_icon
         << plainNotificationText(n.title, kTitleLimit, false)    // summary: never markup
         << plainNotificationText(n.body, kBodyLimit, markup)     // body
         << actions << hints
         << int(resident ? 0 : -1); // the next-up line stays until replaced; the rest as the server likes
    QDBusPendingCall pending = bus.asyncCall(call, m_timeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!*alive)
        co_return false;

    bool shown = false;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        callFailed(QStringLiteral("Notify"), reply);
    } else {
        const uint id = reply.arguments().value(0).toUInt();
        if (id == 0) {
            warnOnce(QStringLiteral("zero_id"), QStringLiteral("служба уведомлений вернула номер 0: уведомление "
                                                               "нельзя будет заменить или закрыть"));
        } else {
            if (replaces != 0 && replaces != id) {
                m_byServerId.remove(replaces);
                noteClosing(replaces);
            }
            m_serverIds.insert(key, id);
            m_byServerId.insert(id, Shown{key, n.payload});
            shown = true;
        }
    }
    unlockKey(key);
    co_return shown;
}

QCoro::Task<void> DbusNotifier::cancel(const NotificationKey &key)
{
    const auto alive = m_alive;
    m_queue->cancel(key);
    m_resident.remove(key);
    m_cancelled[key] += 1;
    co_await lockKey(key);
    if (!*alive)
        co_return;
    const uint id = m_serverIds.take(key);
    if (id != 0) {
        m_byServerId.remove(id);
        noteClosing(id);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            QDBusMessage call = notificationsCall(QStringLiteral("CloseNotification"));
            call << id;
            QDBusPendingCall pending = bus.asyncCall(call, m_timeoutMs);
            const QDBusMessage reply = co_await pending;
            if (!*alive)
                co_return;
            if (reply.type() != QDBusMessage::ReplyMessage)
                callFailed(QStringLiteral("CloseNotification"), reply);
        }
    }
    unlockKey(key);
}

QCoro::Task<QStringList> DbusNotifier::capabilities()
{
    if (m_capabilities) {
        const QStringList known = *m_capabilities;
        co_return known;
    }
    const auto alive = m_alive;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusPendingCall pending = bus.asyncCall(notificationsCall(QStringLiteral("GetCapabilities")), m_timeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!*alive)
        co_return QStringList();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        callFailed(QStringLiteral("GetCapabilities"), reply);
        co_return QStringList(); // plain text, no actions; asked again next time
    }
    const QStringList caps = reply.arguments().value(0).toStringList();
    m_capabilities = caps;
    co_return caps;
}

QCoro::Task<NotifierStatus> DbusNotifier::queryStatus()
{
    const auto alive = m_alive;
    NotifierStatus status;
    status.allowed = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        warnOnce(QStringLiteral("no_service"), QStringLiteral("сессионной шины нет: уведомления не показываются"));
        co_return status;
    }
    const QString busService = QStringLiteral("org.freedesktop.DBus");
    const QString busPath = QStringLiteral("/org/freedesktop/DBus");
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("NameHasOwner"));
    hasOwner << kService;
    QDBusPendingCall ownerPending = bus.asyncCall(hasOwner, m_timeoutMs);
    const QDBusMessage ownerReply = co_await ownerPending;
    if (!*alive)
        co_return status;
    bool allowed = ownerReply.type() == QDBusMessage::ReplyMessage && ownerReply.arguments().value(0).toBool();
    if (!allowed) {
        QDBusMessage list = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                           QStringLiteral("ListActivatableNames"));
        QDBusPendingCall listPending = bus.asyncCall(list, m_timeoutMs);
        const QDBusMessage listReply = co_await listPending;
        if (!*alive)
            co_return status;
        allowed = listReply.type() == QDBusMessage::ReplyMessage
            && listReply.arguments().value(0).toStringList().contains(kService);
    }
    status.allowed = allowed;
    if (!allowed) {
        warnOnce(QStringLiteral("no_service"), QStringLiteral("службы уведомлений нет: уведомления не показываются"));
        co_return status;
    }

    QDBusPendingCall infoPending = bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation")), m_timeoutMs);
    const QDBusMessage info = co_await infoPending;
    if (!*alive)
        co_return status;
    if (info.type() == QDBusMessage::ReplyMessage && info.arguments().size() >= 4) {
        const QList<QVariant> args = info.arguments();
        status.serverName = args.at(0).toString();
        status.vendor = args.at(1).toString();
        status.version = args.at(2).toString();
        status.specVersion = args.at(3).toString();
    } else if (info.type() != QDBusMessage::ReplyMessage) {
        callFailed(QStringLiteral("GetServerInformation"), info);
    }
    m_capabilities.reset(); // asked afresh: the status is what the server says now
    status.capabilities = co_await capabilities();
    co_return status;
}

void DbusNotifier::callFailed(const QString &what, const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
        warnOnce(QStringLiteral("no_service"), QStringLiteral("службы уведомлений нет: уведомления не показываются"));
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
               || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
               || name == QLatin1String("org.freedesktop.DBus.Error.TimedOut")) {
        warnOnce(QStringLiteral("timeout"), QStringLiteral("служба уведомлений не ответила за %1 с на %2")
                                                .arg(m_timeoutMs / 1000.0)
                                                .arg(what));
    } else {
        warnOnce(QStringLiteral("error"), QStringLiteral("служба уведомлений ответила ошибкой на ") + what
                                              + QStringLiteral(": ") + name + QStringLiteral(" ")
                                              + reply.errorMessage());
    }
}

void DbusNotifier::warnOnce(const QString &kind, const QString &text)
{
    if (m_warned.contains(kind))
        return;
    m_warned.insert(kind);
    logWarn(kDbusNotifyTag, text);
}

void DbusNotifier::noteClosing(uint id)
{
    // Some servers never confirm a close; the set stays small regardless.
    if (m_closing.size() >= 256)
        m_closing.clear();
    m_closing.insert(id);
}

void DbusNotifier::forgetServerId(uint id)
{
    const auto it = m_byServerId.constFind(id);
    if (it == m_byServerId.constEnd())
        return;
    const NotificationKey key = it->key;
    m_byServerId.erase(it);
    if (m_serverIds.value(key) == id) {
        m_serverIds.remove(key);
        m_resident.remove(key); // closed by the user: not brought back on unlock
    }
}

void DbusNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    const auto it = m_byServerId.constFind(id);
    if (it == m_byServerId.constEnd()) {
        if (!m_closing.contains(id))
            warnOnce(QStringLiteral("unknown_id"), QStringLiteral("служба уведомлений назвала неизвестный номер"));
        return;
    }
    if (actionKey != QLatin1String("default"))
        return;
    const QString payload = it->payload;
    if (m_showWindow)
        m_showWindow();
    tapped(payload);
}

void DbusNotifier::onNotificationClosed(uint id, uint)
{
    if (m_closing.remove(id))
        return;
    if (!m_byServerId.contains(id)) {
        warnOnce(QStringLiteral("unknown_id"), QStringLiteral("служба уведомлений назвала неизвестный номер"));
        return;
    }
    forgetServerId(id);
}

void DbusNotifier::onOwnerChanged()
{
    // Another server numbers afresh: an old id would replace or close
    // someone else's notification.
    m_serverIds.clear();
    m_byServerId.clear();
    m_resident.clear();
    m_closing.clear();
    m_capabilities.reset();
}

QCoro::Task<void> DbusNotifier::reshowResident()
{
    const auto alive = m_alive;
    const QList<DesktopNotification> lines = m_resident.values();
    for (const DesktopNotification &line : lines) {
        if (!m_resident.contains(line.key))
            continue; // cancelled meanwhile
        DesktopNotification n = line;
        QCoro::Task<bool> delivering = deliver(std::move(n));
        co_await std::move(delivering);
        if (!*alive)
            co_return;
    }
}

} // namespace tarvolen
