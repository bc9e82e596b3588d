// The backend stand-in for the sync benchmarks, serving from a thread of its
// own: its work is not the device's and must not count in the device's time
// or stalls. The device side is signed in to it once started.
#pragma once

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"

#include <QObject>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

class ThreadedStandIn
{
public:
    ThreadedStandIn()
    {
        m_thread.start();
        m_side.moveToThread(&m_thread);
    }
    ~ThreadedStandIn()
    {
        onServer([this] { m_gw.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedStandIn(const ThreadedStandIn &) = delete;
    ThreadedStandIn &operator=(const ThreadedStandIn &) = delete;

    // Runs `work` on the stand-in's thread and waits for it.
    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_side, work, Qt::BlockingQueuedConnection);
    }

    // Starts the stand-in and signs the app's cloud client in to it; says why on stderr when not.
    bool startAndSignIn()
    {
        QString err;
        bool started = false;
        onServer([&] {
            m_gw = std::make_unique<tarvolen::test::CloudGwFixture>();
            started = m_gw->start(&err);
        });
        if (!started) {
            std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(err));
            return false;
        }
        tarvolen::CloudBackend::instance().setSettingsForTest({m_gw->url().toString(), m_gw->anonKey()});
        tarvolen::test::await(tarvolen::PayloadCipher::instance().loadPayloadKey());
        tarvolen::test::await(tarvolen::CloudBackend::instance().initBackend());
        if (!tarvolen::test::await(tarvolen::CloudBackend::instance().ensureCloudSession())) {
            std::fprintf(stderr, "no session on the stand-in\n");
            return false;
        }
        return true;
    }

    tarvolen::test::CloudGwFixture &gw() { return *m_gw; }

private:
    QThread m_thread;
    QObject m_side;
    std::unique_ptr<tarvolen::test::CloudGwFixture> m_gw;
};

} // namespace bench
