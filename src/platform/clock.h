#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <memory>

namespace tarvolen {

// "Now" for everything that reads the time, so tests can fix or move it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;           // local time
    virtual qint64 microsSinceEpoch() const = 0; // UTC, for identifiers and spans

    static Clock &instance();
    // Replace the process clock (tests); it is freed when replaced again or at
    // exit, so a test keeps at most a borrowed pointer. nullptr restores the system clock.
    static void setInstance(std::unique_ptr<Clock> clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 microsSinceEpoch() const override;
};

// A clock that stands still until moved.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27, 123)))
        : m_now(start)
    {
    }
    QDateTime now() const override { return m_now; }
    qint64 microsSinceEpoch() const override { return m_now.toMSecsSinceEpoch() * 1000 + m_extraMicros; }
    void set(const QDateTime &t) { m_now = t; m_extraMicros = 0; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }
    void setExtraMicros(int us) { m_extraMicros = us; }

private:
    QDateTime m_now;
    int m_extraMicros = 0;
};

} // namespace tarvolen
