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
#include <QDBusVariant>
#include <QCoroDBusPendingCall>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

namespace tarvolen {

namespace {

const QString kDbusNotifyTag = QStringLiteral("notify");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("ТАРВОЛЕН");
// The desktop entry's name and the icon's: the desktop matches notifications to the app by it.
const QString kAppId = QStringLiteral(TARVOLEN_APP_ID);
const QString kNotifyPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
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

// The record is only good on the bus it was written on.
QString busAddress() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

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
    , m_recordPath(options.residentRecordPath.isEmpty() ? defaultResidentRecordPath() : options.residentRecordPath)
    , m_gate(new detail::NotifierKeyGate(this))
{
    QFile record(m_recordPath);
    if (record.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(record.readAll()).object();
        if (o.value(QStringLiteral("bus")).toString() == busAddress()) {
            m_leftoverOwner = o.value(QStringLiteral("owner")).toString();
            const QJsonObject lines = o.value(QStringLiteral("lines")).toObject();
            for (auto it = lines.begin(); it != lines.end(); ++it)
                if (const uint id = uint(it.value().toDouble()); id != 0)
                    m_leftover.insert(it.key(), id);
        }
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DbusNotifier::closeResidentLines);
    m_queue->setDeliver([this](DesktopNotification n) { return deliverQueued(std::move(n)); });
    connect(m_lock, &ScreenLock::lockedChanged, this,
            [this] { runDetached(reshowResident(), kDbusNotifyTag, QStringLiteral("строка ближайшей задачи не обновлена")); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
        bus.connect(kService, kPath, kNotifyPropertiesIface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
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
    if (resident) {
        co_await adoptLeftover(key);
        if (!*alive)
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
    hints.insert(QStringLiteral("desktop-entry"), kAppId);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyOf(n.channel)));
    if (resident)
        hints.insert(QStringLiteral("resident"), true);

    const uint replaces = m_serverIds.value(key, 0);
    const QString summary = plainNotificationText(n.title, kTitleLimit, false); // never markup
    const QString body = plainNotificationText(n.body, kBodyLimit, markup);
    const QPair<QString, QString> texts(summary, body);
    // The planner asks again after every edit: the same line is not sent again.
    if (resident && replaces != 0 && m_residentSent.value(key) == texts) {
        unlockKey(key);
        co_return true;
    }
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    call << kAppName << replaces << kAppId // app_name, replaces_id, app_icon
         << summary << body
         << actions << hints
         << int(resident ? 0 : -1); // the next-up line stays until replaced; the rest as the server likes
    QDBusPendingCall pending = bus.asyncCall(call, m_timeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!*alive)
        co_return false;

    bool shown = false;
    if (resident)
        m_residentSent.remove(key);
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
            if (resident) {
                m_residentSent.insert(key, texts);
                m_owner = reply.service();
            }
        }
    }
    if (resident)
        writeResidentRecord();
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
    const bool hadLeftover = co_await adoptLeftover(key);
    if (!*alive)
        co_return;
    const bool wasResident = m_residentSent.remove(key) > 0 || hadLeftover;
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
    if (wasResident)
        writeResidentRecord();
    unlockKey(key);
}

QCoro::Task<bool> DbusNotifier::adoptLeftover(const NotificationKey &key)
{
    const QString text = key.text();
    const auto it = m_leftover.find(text);
    if (it == m_leftover.end())
        co_return false;
    const uint id = it.value();
    m_leftover.erase(it);
    const auto alive = m_alive;
    // An id is the server's that gave it: another server's same number is someone else's notification.
    QDBusMessage owner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << kService;
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(owner, m_timeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!*alive || reply.type() != QDBusMessage::ReplyMessage || m_serverIds.contains(key))
        co_return true;
    const QString current = reply.arguments().value(0).toString();
    if (current.isEmpty() || current != m_leftoverOwner)
        co_return true;
    m_serverIds.insert(key, id);
    m_byServerId.insert(id, Shown{key, QString()});
    m_owner = current;
    co_return true;
}

QString DbusNotifier::defaultResidentRecordPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + kAppId
        + QStringLiteral(".notifications.json");
}

void DbusNotifier::writeResidentRecord()
{
    QJsonObject lines;
    for (auto it = m_residentSent.constBegin(); it != m_residentSent.constEnd(); ++it)
        if (const uint id = m_serverIds.value(it.key(), 0); id != 0)
            lines.insert(it.key().text(), double(id));
    // What a run before left and this one has not taken over is still there.
    if (!m_leftover.isEmpty() && m_leftoverOwner == m_owner)
        for (auto it = m_leftover.constBegin(); it != m_leftover.constEnd(); ++it)
            if (!lines.contains(it.key()))
                lines.insert(it.key(), double(it.value()));
    if (lines.isEmpty()) {
        QFile::remove(m_recordPath);
        return;
    }
    QDir().mkpath(QFileInfo(m_recordPath).absolutePath());
    QSaveFile out(m_recordPath);
    if (!out.open(QIODevice::WriteOnly)) {
        warnOnce(QStringLiteral("record"), QStringLiteral("номера постоянных уведомлений не записались: ") + out.errorString());
        return;
    }
    const QJsonObject o{{QStringLiteral("bus"), busAddress()}, {QStringLiteral("owner"), m_owner},
                        {QStringLiteral("lines"), lines}};
    out.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (!out.commit())
        warnOnce(QStringLiteral("record"), QStringLiteral("номера постоянных уведомлений не записались: ") + out.errorString());
}

void DbusNotifier::closeResidentLines()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QSet<NotificationKey> keys(m_resident.keyBegin(), m_resident.keyEnd()); // asked for, sent or not
    for (auto it = m_residentSent.constBegin(); it != m_residentSent.constEnd(); ++it)
        keys.insert(it.key());
    QList<uint> ids;
    for (const NotificationKey &key : std::as_const(keys))
        if (const uint id = m_serverIds.take(key); id != 0)
            ids << id;
    if (!m_leftover.isEmpty() && bus.isConnected() && bus.interface()
        && bus.interface()->serviceOwner(kService).value() == m_leftoverOwner)
        ids << m_leftover.values();
    m_residentSent.clear();
    m_resident.clear();
    m_leftover.clear();
    if (bus.isConnected()) {
        for (const uint id : std::as_const(ids)) {
            m_byServerId.remove(id);
            noteClosing(id);
            QDBusMessage call = notificationsCall(QStringLiteral("CloseNotification"));
            call << id;
            // Blocking: the event loop is over; one short wait per line.
            const QDBusMessage reply = bus.call(call, QDBus::Block, std::min(m_timeoutMs, 1000));
            if (reply.type() != QDBusMessage::ReplyMessage)
                callFailed(QStringLiteral("CloseNotification"), reply);
        }
    }
    QFile::remove(m_recordPath);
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
    if (!*alive)
        co_return status;
    status.inhibited = co_await queryInhibited();
    co_return status;
}

QCoro::Task<bool> DbusNotifier::queryInhibited()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kNotifyPropertiesIface, QStringLiteral("Get"));
    get << kInterface << QStringLiteral("Inhibited");
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(get, m_timeoutMs);
    const QDBusMessage reply = co_await pending;
    // A server of an older protocol has no such property: nothing is held back that it says.
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return false;
    const QVariant value = reply.arguments().value(0);
    co_return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toBool() : value.toBool();
}

void DbusNotifier::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                       const QStringList &invalidated)
{
    if (interface != kInterface)
        return;
    const QString name = QStringLiteral("Inhibited");
    if (changed.contains(name)) {
        Q_EMIT NotifierEvents::instance().inhibitedChanged(changed.value(name).toBool());
    } else if (invalidated.contains(name)) {
        runDetached(announceInhibited(), kDbusNotifyTag);
    }
}

QCoro::Task<void> DbusNotifier::announceInhibited()
{
    const auto alive = m_alive;
    const bool on = co_await queryInhibited();
    if (*alive)
        Q_EMIT NotifierEvents::instance().inhibitedChanged(on);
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
        if (m_residentSent.remove(key) > 0)
            writeResidentRecord();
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
    m_residentSent.clear();
    m_leftover.clear();
    writeResidentRecord();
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
