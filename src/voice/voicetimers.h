#pragma once

#include <QObject>
#include <QHash>
#include <functional>
#include <memory>

namespace tarvolen {

// The delays and tickers of the voice state machines, so tests move time by hand.
class VoiceTimers
{
public:
    virtual ~VoiceTimers() = default;
    // Runs `fn` after `ms` (every `ms` when repeating) until cancelled; an id > 0.
    virtual int start(int ms, bool repeat, std::function<void()> fn) = 0;
    virtual void cancel(int id) = 0;
};

class QtVoiceTimers final : public VoiceTimers
{
public:
    ~QtVoiceTimers() override;
    int start(int ms, bool repeat, std::function<void()> fn) override;
    void cancel(int id) override;

private:
    QHash<int, QObject *> m_timers;
    int m_next = 0;
};

// Fires what is due when told the time moved.
class FakeVoiceTimers final : public VoiceTimers
{
public:
    int start(int ms, bool repeat, std::function<void()> fn) override;
    void cancel(int id) override;
    // Moves the fake time forward, firing due timers in time order; `onStep`
    // (the clock's move) runs before each timer fires.
    void advance(qint64 ms, const std::function<void(qint64 stepMs)> &onStep = {});
    int pending() const { return int(m_timers.size()); }
    qint64 now() const { return m_now; }

private:
    struct Entry
    {
        qint64 due;
        int ms;
        bool repeat;
        std::shared_ptr<std::function<void()>> fn;
    };
    QHash<int, Entry> m_timers;
    int m_next = 0;
    qint64 m_now = 0;
};

} // namespace tarvolen
