#include "voicetimers.h"

#include <QTimer>

namespace tarvolen {

QtVoiceTimers::~QtVoiceTimers()
{
    for (QObject *t : std::as_const(m_timers))
        delete t;
}

int QtVoiceTimers::start(int ms, bool repeat, std::function<void()> fn)
{
    const int id = ++m_next;
    auto *timer = new QTimer;
    timer->setSingleShot(!repeat);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, fn = std::move(fn)] {
        // A one-shot is forgotten before it runs, so the body may start another.
        std::function<void()> run = fn;
        if (!repeat)
            cancel(id);
        run();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void QtVoiceTimers::cancel(int id)
{
    if (QObject *t = m_timers.take(id))
        t->deleteLater();
}

int FakeVoiceTimers::start(int ms, bool repeat, std::function<void()> fn)
{
    const int id = ++m_next;
    m_timers.insert(id, {m_now + ms, ms, repeat, std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

void FakeVoiceTimers::cancel(int id) { m_timers.remove(id); }

void FakeVoiceTimers::advance(qint64 ms, const std::function<void(qint64)> &onStep)
{
    const qint64 end = m_now + ms;
    for (;;) {
        int nextId = 0;
        qint64 nextDue = end + 1;
        for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
            if (it->due < nextDue || (it->due == nextDue && it.key() < nextId)) {
                nextDue = it->due;
                nextId = it.key();
            }
        if (!nextId || nextDue > end)
            break;
        if (onStep)
            onStep(nextDue - m_now);
        m_now = nextDue;
        Entry e = m_timers.value(nextId);
        if (e.repeat)
            m_timers[nextId].due = m_now + e.ms;
        else
            m_timers.remove(nextId);
        (*e.fn)();
    }
    if (onStep && end > m_now)
        onStep(end - m_now);
    m_now = end;
}

} // namespace tarvolen
