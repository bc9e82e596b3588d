// The alarm planner over a large business: 2,000 dated orders with 20-step
// checklists.
//  - A resync on an unchanged fingerprint against reading the source rows
//    alone (target <= 3): the skip must cost little more than the read.
//  - The full re-plan's longest stretch between two turns of the event loop
//    (target <= 16 ms), measured by a zero-interval timer ticking alongside.
//   bench_alarms [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"

#include "platform/isotime.h"
#include "platform/dbusnotifier.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace tarvolen;

namespace {

constexpr int kOrders = 2000;
constexpr int kSteps = 20;
constexpr double kSkipTarget = 3.0;
constexpr double kStretchTargetMs = 16.0;

void fillBusiness(Database &db)
{
    db.transaction([](Database &txn) {
        const QDate today = QDate::currentDate();
        for (int i = 0; i < kOrders; ++i) {
            const QDate start = today.addDays(1 + i % 40);
            QJsonArray steps;
            for (int j = 0; j < kSteps; ++j)
                steps.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Этап %1 заказа %2").arg(j).arg(i)},
                                         {QStringLiteral("done"), j < 3},
                                         {QStringLiteral("datetime"), toIsoLocal(QDateTime(start.addDays(j), QTime(j % 2 ? 14 : 0, 30 * (j % 2))))},
                                         {QStringLiteral("priority"), j % 5 == 0 ? QStringLiteral("высокий") : QStringLiteral("обычный")}});
            txn.insert(QStringLiteral("notes"),
                       {{QStringLiteral("type"), QStringLiteral("задача")},
                        {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                        {QStringLiteral("body"), QString()},
                        {QStringLiteral("status"), i % 10 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
                        {QStringLiteral("datetime"), toIsoLocal(QDateTime(start, QTime(11, 0)))},
                        {QStringLiteral("deadline"), toIsoLocal(QDateTime(start.addDays(kSteps + 2), QTime(0, 0)))},
                        {QStringLiteral("location"), i % 3 ? QString() : QStringLiteral("Студия %1").arg(i)},
                        {QStringLiteral("checklist"), QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))},
                        {QStringLiteral("createdAt"), toIsoLocal(QDateTime(today.addDays(-(i % 90)), QTime(10, 0)))}});
        }
    });
}

// The longest time the event loop went without a turn while the task `start` makes ran.
double longestStretchMs(const std::function<QCoro::Task<void>()> &start)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double ms = double(since.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        since.start();
    });
    since.start();
    tick.start();
    // Started here, so its first stretch (the read of the rows) is counted too.
    test::await(start());
    tick.stop();
    return std::max(longest, double(since.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    // The application's own queue, with no session bus: nothing reaches the desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bench_alarms");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    test::TestEnv env;
    auto freshQueue = [] {
        auto *notifier = new DbusNotifier;
        Notifier::setInstance(notifier);
        NotificationService::instance().resetForTest();
        return notifier;
    };
    DbusNotifier *notifier = freshQueue();
    fillBusiness(*test::openDb());

    // One complete pass, so the next one finds its fingerprint unchanged.
    test::await(AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always));
    const int queuedByAPass = notifier->pendingCount();

    bench::Side skip{"resync, fingerprint unchanged", [] { test::await(AlarmPlanner::resyncAllAlarms()); }};
    bench::Side read{"listReminderSourceRows", [] {
                         const Rows rows = test::await(DatabaseService::instance().listReminderSourceRows());
                         if (rows.size() != kOrders)
                             std::fprintf(stderr, "unexpected rows: %lld\n", qint64(rows.size()));
                     }};
    bench::interleave({&skip, &read}, rounds);
    std::printf("%d orders, %d steps each, %d alarms queued by a full pass\n", kOrders, kSteps, queuedByAPass);
    bench::printSide(skip);
    bench::printSide(read);
    bool ok = bench::checkRatio("resync skip / source rows", skip, read, kSkipTarget);

    // Each round into an empty queue, as after a start. The log's own rewrite
    // (2 s after its last line) is done first, not counted as the planner's.
    LogService::instance().flushLogFile();
    std::vector<double> stretches, passes;
    for (int r = 0; r < std::max(3, rounds / 3); ++r) {
        freshQueue();
        QElapsedTimer whole;
        whole.start();
        stretches.push_back(longestStretchMs([] { return AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always); }));
        passes.push_back(double(whole.nsecsElapsed()) / 1e6);
    }
    const double stretch = bench::median(stretches);
    const double worst = *std::max_element(stretches.begin(), stretches.end());
    std::printf("  full re-plan: %.1f ms a pass, longest stretch %.2f ms (worst of %zu: %.2f ms)\n",
                bench::median(passes), stretch, stretches.size(), worst);
    std::printf("  longest stretch of each round:");
    for (const double v : stretches)
        std::printf(" %.1f", v);
    std::printf(" ms\n");
    const bool stretchOk = stretch <= kStretchTargetMs;
    std::printf("%-58s %6.2f               target <= %.2f  %s\n", "full re-plan, longest stretch between turns (ms)",
                stretch, kStretchTargetMs, stretchOk ? "ok" : "FAIL");
    ok = ok && stretchOk;
    Notifier::setInstance(nullptr);
    return ok ? 0 : 1;
}
