#pragma once

#include "reminders/reminderitems.h"
#include "reminders/signalnotifier.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <memory>

class QTimer;

namespace tarvolen {

class SleepWatch;

// Shows the reminders of dated orders and steps as in-app signals while the
// application runs. Each pass delivers what fell due since the persisted
// cursor (never more than a day back): the three earliest as cards, the rest
// filed in the feed under a summary. The cursor moves only after delivery,
// and an item already in the feed by its key is not delivered again, so a
// pass that fails or is cut short loses nothing and repeats nothing.
class DesktopReminderEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 60'000;
    static constexpr int kShownPerPass = 3;
    static inline const QString kCursorKey = QStringLiteral("desk_reminders_cursor");

    using Deliver = std::function<QCoro::Task<void>(NotifySignal signal, QString dedupKey, QString refType, qint64 refId)>;

    static DesktopReminderEngine &instance();

    // One pass at once, then one a minute, and one at every wake; a second
    // call does nothing.
    QCoro::Task<void> startDesktopReminders();
    // Never throws; a pass asked for while one runs is skipped.
    QCoro::Task<void> runReminderPass();
    static QCoro::Task<QList<ReminderItem>> collectReminderItems();

    // "rem-" + slot + "-" + row id + "-" + the item time to the minute.
    static QString reminderKey(const ReminderItem &item);
    // "И ещё 2 напоминания"
    static QString summaryTitle(int n);

    // Follows this watch's wakes (the start does so with the process watch).
    void followWakes(SleepWatch &watch);
    // Called when a pass sees a new local date and at every wake (the
    // generator of feed signals by default).
    void setOnNewDay(std::function<void()> onNewDay) { m_onNewDay = std::move(onNewDay); }
    void setDeliver(Deliver deliver) { m_deliver = std::move(deliver); }
    bool started() const { return m_started; }
    void resetForTest();

private:
    DesktopReminderEngine();
    QCoro::Task<void> pass();
    void onWake();
    // The items of the rows, rebuilt only for rows whose dated columns changed:
    // a pass runs every minute over thousands of checklist steps.
    // Answers those due in (cursor, now].
    QList<ReminderItem> dueItems(const Rows &rows, bool deadlines, bool escalation, bool stages, const QDateTime &cursor,
                                 const QDateTime &now);
    struct RowItems
    {
        QStringList columns;
        QList<ReminderItem> items;
    };
    QHash<qint64, RowItems> m_rowItems;
    QString m_rowItemsFor; // the switches and the local date they were built under

    std::unique_ptr<QTimer> m_timer;
    bool m_started = false;
    bool m_running = false;
    QDate m_lastDate;
    Deliver m_deliver;
    std::function<void()> m_onNewDay;
    QList<QMetaObject::Connection> m_wakes;
};

} // namespace tarvolen
