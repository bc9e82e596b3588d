#pragma once

#include "signalwait.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace tarvolen {

// Callers that arrive while a run is under way share it: the first starts the
// work, the others wait for its end and get the same answer. What the work
// throws counts as false.
class SharedRun : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool running() const { return m_running; }

    QCoro::Task<bool> run(std::function<QCoro::Task<bool>()> work)
    {
        if (m_running) {
            const auto settledWith = co_await waitForSignal(this, &SharedRun::settled);
            co_return settledWith ? std::get<0>(*settledWith) : false;
        }
        m_running = true;
        bool ok = false;
        try {
            QCoro::Task<bool> task = work();
            ok = co_await task;
        } catch (...) {
            ok = false;
        }
        m_running = false;
        Q_EMIT settled(ok);
        co_return ok;
    }

Q_SIGNALS:
    void settled(bool ok);

private:
    bool m_running = false;
};

} // namespace tarvolen
