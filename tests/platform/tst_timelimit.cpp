#include "../common/testmain.h"
#include "platform/timelimit.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace tarvolen;

namespace {

struct Probe
{
    bool ended = false;      // the work's coroutine ran to its end
    bool stopAsked = false;  // it had been asked to stop by then
};

// Stands for a request: answers after `answerMs` (at once for 0, never on its
// own for -1); one that listens is aborted as soon as it is asked to stop.
QCoro::Task<int> request(std::stop_token stop, int answerMs, bool listens, bool fails, std::shared_ptr<Probe> probe)
{
    if (answerMs != 0) {
        QTimer reply;
        reply.setSingleShot(true);
        reply.start(answerMs < 0 ? 60000 : answerMs);
        std::optional<std::stop_callback<std::function<void()>>> abort;
        if (listens)
            abort.emplace(stop, [&reply] { reply.start(0); });
        co_await reply;
    }
    probe->ended = true;
    probe->stopAsked = stop.stop_requested();
    if (fails)
        throw std::runtime_error("unreachable");
    co_return 7;
}

struct Outcome
{
    bool settled = false;
    std::optional<int> answer;
    bool threw = false;
    bool workEndedFirst = false;
};

} // namespace

class TestTimeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void race_data()
    {
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<bool>("listens");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("answer"); // -1: nothing
        QTest::addColumn<bool>("threw");
        QTest::addColumn<bool>("stopAsked");

        QTest::newRow("answers at once") << 0 << true << false << 100 << 7 << false << false;
        QTest::newRow("answers in time") << 10 << true << false << 1000 << 7 << false << false;
        QTest::newRow("fails in time") << 10 << true << true << 1000 << -1 << true << false;
        QTest::newRow("fails at once") << 0 << true << true << 100 << -1 << true << false;
        QTest::newRow("never answers, stopped") << -1 << true << false << 50 << -1 << false << true;
        QTest::newRow("answers late, ignores the stop") << 300 << false << false << 50 << -1 << false << true;
        QTest::newRow("fails late, ignores the stop") << 300 << false << true << 50 << -1 << false << true;
    }
    void race()
    {
        QFETCH(int, answerMs);
        QFETCH(bool, listens);
        QFETCH(bool, fails);
        QFETCH(int, limitMs);
        QFETCH(int, answer);
        QFETCH(bool, threw);
        QFETCH(bool, stopAsked);

        auto probe = std::make_shared<Probe>();
        std::function<QCoro::Task<int>(std::stop_token)> work = [=](std::stop_token stop) {
            return request(stop, answerMs, listens, fails, probe);
        };
        QObject context;
        Outcome out;
        auto caller = [&]() -> QCoro::Task<void> {
            try {
                auto raced = withTimeout<int>(&context, std::chrono::milliseconds(limitMs), work);
                out.answer = co_await raced;
            } catch (const std::runtime_error &) {
                out.threw = true;
            }
            out.workEndedFirst = probe->ended;
            out.settled = true;
        };
        auto t = caller();
        QTRY_VERIFY_WITH_TIMEOUT(out.settled, 2000);
        QCOMPARE(out.answer.value_or(-1), answer);
        QCOMPARE(out.threw, threw);
        // The caller never waits on work that lost; that work still ends.
        QCOMPARE(out.workEndedFirst, !stopAsked);
        QTRY_VERIFY_WITH_TIMEOUT(probe->ended, 2000);
        QCOMPARE(probe->stopAsked, stopAsked);
    }

    void theContextGoingAwayEndsTheRace()
    {
        auto probe = std::make_shared<Probe>();
        std::function<QCoro::Task<int>(std::stop_token)> work = [probe](std::stop_token stop) {
            return request(stop, -1, true, false, probe);
        };
        auto *context = new QObject;
        Outcome out;
        auto caller = [&]() -> QCoro::Task<void> {
            auto raced = withTimeout<int>(context, std::chrono::seconds(30), work);
            out.answer = co_await raced;
            out.settled = true;
        };
        auto t = caller();
        QTest::qWait(20);
        QVERIFY(!out.settled);
        delete context;
        QTRY_VERIFY_WITH_TIMEOUT(out.settled, 1000);
        QVERIFY(!out.answer);
        QTRY_VERIFY_WITH_TIMEOUT(probe->ended, 1000);
        QVERIFY(probe->stopAsked);
    }

    void theWorkOutlivesItsOwnClosure()
    {
        // The caller's copy of the work may go before the work ends: the race keeps its own.
        auto probe = std::make_shared<Probe>();
        QObject context;
        Outcome out;
        auto caller = [&]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<int>> raced = [&] {
                std::function<QCoro::Task<int>(std::stop_token)> work = [probe](std::stop_token) -> QCoro::Task<int> {
                    QTimer reply;
                    reply.setSingleShot(true);
                    reply.start(20);
                    co_await reply;
                    probe->ended = true; // the capture, read after the wait
                    co_return 3;
                };
                return withTimeout<int>(&context, std::chrono::seconds(5), work);
            }();
            out.answer = co_await raced;
            out.settled = true;
        };
        auto t = caller();
        QTRY_VERIFY_WITH_TIMEOUT(out.settled, 2000);
        QCOMPARE(out.answer.value_or(-1), 3);
        QVERIFY(probe->ended);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTimeLimit)
#include "tst_timelimit.moc"
