#include "../common/testenv.h"
#include "../common/testmain.h"
#include "platform/signalwait.h"

using namespace tarvolen;
using namespace tarvolen::test;

class Emitter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ping();
    void value(const QString &text);
};

class TestSignalWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSignalTwiceInARowResumesOnce()
    {
        Emitter e;
        int resumed = 0;
        auto waiter = [&]() -> QCoro::Task<void> {
            co_await waitForSignal(&e, &Emitter::ping);
            ++resumed;
        };
        auto t = waiter();
        Q_EMIT e.ping();
        Q_EMIT e.ping(); // with a queued one-shot this second call landed in a dead awaiter
        QCOMPARE(resumed, 0); // resumption is posted, never inside the emit
        QTRY_COMPARE(resumed, 1);
        QTest::qWait(20);
        QCOMPARE(resumed, 1);
    }

    void carriesTheArguments()
    {
        Emitter e;
        QString got;
        auto waiter = [&]() -> QCoro::Task<void> {
            const auto r = co_await waitForSignal(&e, &Emitter::value);
            if (r)
                got = std::get<0>(*r);
        };
        auto t = waiter();
        Q_EMIT e.value(QStringLiteral("первый"));
        Q_EMIT e.value(QStringLiteral("второй"));
        QTRY_COMPARE(got, QStringLiteral("первый"));
    }

    void timesOutEmpty()
    {
        Emitter e;
        bool done = false, fired = true;
        auto waiter = [&]() -> QCoro::Task<void> {
            const auto r = co_await waitForSignal(&e, &Emitter::ping, std::chrono::milliseconds(30));
            fired = r.has_value();
            done = true;
        };
        auto t = waiter();
        QTRY_VERIFY(done);
        QVERIFY(!fired);
    }

    void senderGoneResumesEmpty()
    {
        auto *e = new Emitter;
        bool done = false, fired = true;
        auto waiter = [&]() -> QCoro::Task<void> {
            const auto r = co_await waitForSignal(e, &Emitter::ping);
            fired = r.has_value();
            done = true;
        };
        auto t = waiter();
        delete e;
        QTRY_VERIFY(done);
        QVERIFY(!fired);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSignalWait)
#include "tst_signalwait.moc"
