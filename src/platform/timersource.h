#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QtGlobal>

#include <optional>

namespace tarvolen {

class FakeClock;

// One wall-clock alarm: armed on an absolute moment, it reports when that
// moment has passed and when the wall clock was set (the queue then looks at
// the clock again and re-arms). A timer that counts elapsed time would stop
// during suspend and miss a clock change; this one does neither.
class TimerSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Replaces the previous moment; one already past fires at once.
    virtual void arm(qint64 msecsSinceEpoch) = 0;
    virtual void disarm() = 0;

Q_SIGNALS:
    void expired();
    // The wall clock jumped (ECANCELED on the timer): the armed moment may mean
    // another instant now, so nothing is armed until arm() is called again.
    void clockChanged();
};

// timerfd on CLOCK_REALTIME with TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET,
// read when the event loop sees it readable.
class TimerFdSource final : public TimerSource
{
    Q_OBJECT
public:
    explicit TimerFdSource(QObject *parent = nullptr);
    ~TimerFdSource() override;
    void arm(qint64 msecsSinceEpoch) override;
    void disarm() override;
    bool isValid() const { return m_fd >= 0; }

private:
    void onReadable();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

// Driven by a FakeClock: moving the clock forward is a sleep (the armed moment
// fires once the clock reaches it), setting it back is a clock change.
class FakeTimerSource final : public TimerSource
{
    Q_OBJECT
public:
    explicit FakeTimerSource(FakeClock &clock, QObject *parent = nullptr)
        : TimerSource(parent)
        , m_clock(clock)
    {
    }
    void arm(qint64 msecsSinceEpoch) override { m_armed = msecsSinceEpoch; }
    void disarm() override { m_armed.reset(); }
    std::optional<qint64> armed() const { return m_armed; }

    // The clock moves to `t` without the event loop running in between, as
    // over a suspend; the alarm fires when its moment is reached.
    void sleepTo(const QDateTime &t);
    // The clock is set to `t` (either way): the alarm is cancelled and
    // clockChanged() is raised, as ECANCELED does on the real timer.
    void changeClockTo(const QDateTime &t);


private:
    FakeClock &m_clock;
    std::optional<qint64> m_armed;
};

} // namespace tarvolen
