#pragma once

#include <QObject>
#include <QTimer>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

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
    void changed(int version);

private:
    friend void notifyDataChanged();
    int m_value = 0;
};

// Empties the query cache, then raises dataVersion by one. Writers call it
// after their writes; the caching wrapper does not.
void notifyDataChanged();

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
};

} // namespace tarvolen
