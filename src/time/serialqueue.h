#pragma once

#include "platform/signalwait.h"

#include <QCoroTask>
#include <QObject>

namespace tarvolen {

// One operation at a time: a caller that arrives while another holds the
// queue waits for its turn. Awaiting `acquire()` gives a ticket that frees the
// queue when it goes, however the holder's coroutine ends.
class SerialQueue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    class Ticket
    {
    public:
        explicit Ticket(SerialQueue *q = nullptr)
            : m_queue(q)
        {
        }
        Ticket(Ticket &&o) noexcept
            : m_queue(std::exchange(o.m_queue, nullptr))
        {
        }
        Ticket &operator=(Ticket &&o) noexcept
        {
            if (this != &o) {
                release();
                m_queue = std::exchange(o.m_queue, nullptr);
            }
            return *this;
        }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket() { release(); }
        void release()
        {
            if (SerialQueue *q = std::exchange(m_queue, nullptr))
                q->release();
        }

    private:
        SerialQueue *m_queue;
    };

    bool busy() const { return m_busy; }

    QCoro::Task<Ticket> acquire()
    {
        // Every waiter wakes at a release; the first to run takes the queue,
        // the others wait again.
        while (m_busy)
            co_await waitForSignal(this, &SerialQueue::released);
        m_busy = true;
        Q_EMIT busyChanged(true);
        Ticket t(this);
        co_return t;
    }

Q_SIGNALS:
    void released();
    void busyChanged(bool busy);

private:
    void release()
    {
        m_busy = false;
        Q_EMIT busyChanged(false);
        Q_EMIT released();
    }
    bool m_busy = false;
};

} // namespace tarvolen
