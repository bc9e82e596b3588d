#pragma once
// A fresh database, a fake clock and a fake notifier behind the real alarm
// planner: what the personal tests need around each case.
#include "../common/testenv.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"

#include <memory>

namespace tarvolen::test {

struct AlarmFixture
{
    std::unique_ptr<TestEnv> env;
    FakeClock *clock = nullptr;
    FakeNotifier *notifier = nullptr;

    void setUp(const QDateTime &now)
    {
        env = std::make_unique<TestEnv>();
        clock = new FakeClock(now);
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        notifier = new FakeNotifier;
        notifier->now = now;
        Notifier::setInstance(notifier);
        NotificationService::instance().resetForTest();
        AlarmPlanner::resetForTest();
    }
    void tearDown()
    {
        AlarmPlanner::resetForTest();
        Notifier::setInstance(new FakeNotifier);
        NotificationService::instance().resetForTest();
        env.reset();
        Clock::setInstance(nullptr);
        clock = nullptr;
        notifier = nullptr;
    }
};

} // namespace tarvolen::test
