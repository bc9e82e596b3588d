#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// What one change touched, where its writer knows it: the orders whose notes
// row or payments were written (a payment counts as a change of its order).
// A writer that knows nothing more than "something changed" (an import, a
// restore, a sync pull, the change pulse) announces the change without it.
struct ChangedRows
{
    QSet<qint64> orders;
};

// The one data-change signal: every screen and the sync engine listen to
// `dataVersion`; its value only tells that something changed.
class DataVersion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int dataVersion READ value NOTIFY changed)
public:
    static DataVersion &instance();
    int value() const { return m_value; }

Q_SIGNALS:
    // Raised right before `changed`, for the few listeners that can follow a
    // change row by row: `known` false means anything may have changed.
    void changedRows(int version, bool known, const tarvolen::ChangedRows &rows);
    void changed(int version);

private:
    friend void announceChange(bool known, const ChangedRows &rows);
    int m_value = 0;
};

// Empties the query cache, then raises dataVersion by one. Writers call it
// after their writes; the caching wrapper does not.
void notifyDataChanged();
// The same, telling which rows the write touched, so a listener that can
// re-read only those does; to everyone else it is the same change.
void notifyDataChanged(const ChangedRows &rows);
// Raises dataVersion by one after writes made through the caching wrapper
// alone: it dropped the results they touched, so the rest stays cached.
void notifyDataWritten();

// Polls SQLite's change counters every 2 s (this connection's writes and
// commits by any other connection or process) and raises the data-change
// signal once per burst of writes that no writer announced: on the first tick
// at which a moved count has stood still.
class ChangePulse : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 2000;
    static ChangePulse &instance();

    void startChangePulse();
    void stop();
    QCoro::Task<void> pollChangeCount();

    qint64 lastCount() const { return m_lastCount; }
    bool pending() const { return m_pending; }
    bool isRunning() const { return m_timer.isActive(); }
    void resetForTest();

private:
    ChangePulse();
    QTimer m_timer;
    qint64 m_lastCount = -1;
    bool m_busy = false;
    bool m_pending = false;
    // The other connections' commits within the pending burst: only their
    // rows can be missing from what the query cache holds.
    qint64 m_lastOutside = -1;
    bool m_outsidePending = false;
};

} // namespace tarvolen
