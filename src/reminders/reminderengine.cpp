#include "reminderengine.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "importantevents.h"
#include "notificationservice.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/sleepwatch.h"
#include "signaldelivery.h"
#include "signalsgenerator.h"

#include <QTimer>
#include <algorithm>

namespace tarvolen {

namespace {

const QString kEngineTag = QStringLiteral("notify");
constexpr qint64 kLookBackMs = 24LL * 3600 * 1000;

void storeCursor(const QDateTime &now) { Prefs::instance().setValue(DesktopReminderEngine::kCursorKey, toIsoLocal(now)); }

QString reminderWord(int n)
{
    if (n % 10 == 1 && n % 100 != 11)
        return QStringLiteral("напоминание");
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return QStringLiteral("напоминания");
    return QStringLiteral("напоминаний");
}

} // namespace

DesktopReminderEngine &DesktopReminderEngine::instance()
{
    static DesktopReminderEngine *engine = new DesktopReminderEngine;
    return *engine;
}

DesktopReminderEngine::DesktopReminderEngine()
{
    resetForTest();
}

void DesktopReminderEngine::resetForTest()
{
    m_rowItems.clear();
    m_rowItemsFor.clear();
    m_timer.reset();
    m_started = false;
    m_running = false;
    m_lastDate = {};
    for (const QMetaObject::Connection &c : std::as_const(m_wakes))
        disconnect(c);
    m_wakes.clear();
    m_deliver = [](NotifySignal signal, QString key, QString refType, qint64 refId) {
        return deliverSignal(std::move(signal), std::move(key), std::move(refType), refId);
    };
    m_onNewDay = [] { runDetached(generateSignals(), kEngineTag); };
}

QString DesktopReminderEngine::reminderKey(const ReminderItem &item)
{
    return QStringLiteral("rem-") + item.slot + u'-' + QString::number(item.refId) + u'-' + toIsoLocal(item.at).left(16);
}

QString DesktopReminderEngine::summaryTitle(int n)
{
    return QStringLiteral("И ещё ") + QString::number(n) + u' ' + reminderWord(n);
}

QCoro::Task<QList<ReminderItem>> DesktopReminderEngine::collectReminderItems()
{
    const bool deadlines = NotificationService::readNotifySwitch(QStringLiteral("notif_deadlines"), true);
    const bool stages = NotificationService::readNotifySwitch(QStringLiteral("notif_stages"), true);
    const bool escalation = NotificationService::readNotifySwitch(QStringLiteral("notif_escalation"), true);
    if (!deadlines && !stages)
        co_return QList<ReminderItem>{};
    const Rows rows = co_await DatabaseService::instance().listReminderSourceRows();
    QList<ReminderItem> items = buildOrderReminderItems(rows, deadlines, escalation, stages);
    co_return items;
}

QList<ReminderItem> DesktopReminderEngine::dueItems(const Rows &rows, bool deadlines, bool escalation, bool stages,
                                                    const QDateTime &cursor, const QDateTime &now)
{
    const QDate today = now.date();
    // Local moments (the 10:00 of a date-only time) follow the zone's offsets of the day.
    const QString under = QStringLiteral("%1%2%3|").arg(int(deadlines)).arg(int(escalation)).arg(int(stages))
                          + today.toString(Qt::ISODate) + u'|' + QString::number(asInstant(Clock::instance().now()).offsetFromUtc());
    if (under != m_rowItemsFor) {
        m_rowItems.clear();
        m_rowItemsFor = under;
    }
    static const QStringList kColumns = {QStringLiteral("title"),    QStringLiteral("datetime"), QStringLiteral("deadline"),
                                         QStringLiteral("location"), QStringLiteral("status"),   QStringLiteral("checklist")};
    QHash<qint64, RowItems> next;
    next.reserve(rows.size());
    QList<ReminderItem> out;
    for (const Row &row : rows) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        QStringList columns;
        columns.reserve(kColumns.size());
        for (const QString &c : kColumns) {
            const QVariant v = row.value(c);
            columns.append(v.isNull() ? QString() : v.toString());
        }
        auto it = m_rowItems.find(id);
        RowItems entry;
        if (it != m_rowItems.end() && it->columns == columns)
            entry = std::move(*it);
        else
            entry = {columns, buildOrderReminderItems({row}, deadlines, escalation, stages)};
        for (const ReminderItem &item : std::as_const(entry.items))
            if (isReminderDue(item, cursor, now))
                out.append(item);
        next.insert(id, std::move(entry));
    }
    m_rowItems = std::move(next);
    return out;
}

QCoro::Task<void> DesktopReminderEngine::startDesktopReminders()
{
    if (m_started)
        co_return;
    m_started = true;
    followWakes(SleepWatch::instance());
    co_await runReminderPass();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(kPeriodMs);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { runDetached(runReminderPass(), kEngineTag); });
    m_timer->start();
    logInfo(kEngineTag, QStringLiteral("десктопный движок напоминаний запущен"));
}

void DesktopReminderEngine::followWakes(SleepWatch &watch)
{
    m_wakes.append(connect(&watch, &SleepWatch::resumed, this, [this] { onWake(); }));
}

void DesktopReminderEngine::onWake()
{
    // What fell due while the machine slept arrives now, not at the next tick.
    if (m_onNewDay)
        m_onNewDay();
    runDetached(runReminderPass(), kEngineTag);
}

QCoro::Task<void> DesktopReminderEngine::runReminderPass()
{
    if (m_running)
        co_return;
    m_running = true;
    try {
        co_await pass();
    } catch (const std::exception &e) {
        logError(kEngineTag, QStringLiteral("проход напоминаний сорвался"), ErrorInfo::fromException(e));
    } catch (...) {
        logError(kEngineTag, QStringLiteral("проход напоминаний сорвался"));
    }
    m_running = false;
}

QCoro::Task<void> DesktopReminderEngine::pass()
{
    const QDateTime now = asInstant(Clock::instance().now());
    // A tray-held application sees the day change here: the feed's weekly
    // and monthly signals are looked for again.
    if (m_lastDate.isValid() && now.date() != m_lastDate && m_onNewDay)
        m_onNewDay();
    m_lastDate = now.date();

    QDateTime cursor = parseIsoInstant(Prefs::instance().string(kCursorKey));
    if (!cursor.isValid() || cursor.date().year() < 1) {
        // Nothing from before the first pass is delivered.
        storeCursor(now);
        co_return;
    }
    if (cursor > now) {
        // A clock that ran ahead left a cursor in the future; waiting for it
        // would silence every reminder until then. The keys in the feed stop
        // what was delivered already from coming twice.
        storeCursor(now);
        co_return;
    }
    if (cursor.msecsTo(now) > kLookBackMs)
        cursor = now.addMSecs(-kLookBackMs);
    if (!(now > cursor))
        co_return;

    const bool deadlines = NotificationService::readNotifySwitch(QStringLiteral("notif_deadlines"), true);
    const bool stages = NotificationService::readNotifySwitch(QStringLiteral("notif_stages"), true);
    const bool escalation = NotificationService::readNotifySwitch(QStringLiteral("notif_escalation"), true);
    QList<ReminderItem> due;
    if (deadlines || stages) {
        const Rows rows = co_await DatabaseService::instance().listReminderSourceRows();
        due = dueItems(rows, deadlines, escalation, stages, cursor, now);
    }
    if (due.isEmpty()) {
        storeCursor(now);
        co_return;
    }
    std::stable_sort(due.begin(), due.end(), compareReminderItems);

    // A pass cut short before its cursor moved comes again: what it delivered is filed by now.
    const QSet<QString> filed = co_await ImportantEventsService::instance().storedDedupKeys();
    QList<ReminderItem> fresh;
    QStringList keys;
    QSet<QString> taken;
    for (const ReminderItem &item : std::as_const(due)) {
        const QString key = reminderKey(item);
        if (filed.contains(key) || taken.contains(key))
            continue;
        fresh.append(item);
        keys.append(key);
        taken.insert(key);
    }

    for (int i = 0; i < fresh.size() && i < kShownPerPass; ++i) {
        const ReminderItem &item = fresh.at(i);
        NotifySignal signal{item.title, item.body, item.kind, item.loud, {}};
        QCoro::Task<void> delivery = m_deliver(std::move(signal), keys.at(i), QStringLiteral("task"), item.refId);
        co_await std::move(delivery);
    }
    if (fresh.size() > kShownPerPass) {
        // The summary promises the rest are in the feed: they are filed, without cards.
        QList<ImportantEvent> rest;
        for (int i = kShownPerPass; i < fresh.size(); ++i) {
            const ReminderItem &item = fresh.at(i);
            rest.append({QStringLiteral("reminder"), item.title, item.body, QStringLiteral("task"), item.refId, keys.at(i)});
        }
        QCoro::Task<int> filing = ImportantEventsService::instance().addImportantEvents(rest);
        co_await std::move(filing);
        NotifySignal summary{summaryTitle(int(fresh.size()) - kShownPerPass),
                             QStringLiteral("Пока вас не было. Всё лежит в «Важном»."), NotifyKind::system, false, {}};
        QCoro::Task<void> delivery = m_deliver(std::move(summary), QString(), QStringLiteral("task"), 0);
        co_await std::move(delivery);
    }
    storeCursor(now);
    if (!fresh.isEmpty())
        logInfo(kEngineTag, QStringLiteral("сработало напоминаний: ") + QString::number(fresh.size()));
}

} // namespace tarvolen
