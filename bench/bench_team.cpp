// Not a test: the team screen's load and computation over a large business
// against reading its five row lists alone, in one run. Prints the ratio and
// its target; exits 1 beyond it.
//   bench_team [rounds]
#include "benchutil.h"

#include "../tests/common/testenv.h"
#include "data/querycache.h"
#include "platform/isotime.h"
#include "team/teamload.h"
#include "team/ui/teamscreens.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <cstdio>

using namespace tarvolen;

namespace {
constexpr int kMembers = 40, kOrders = 5000, kSlots = 20000, kExpenses = 20000, kSessions = 50000;

void seed(Database &db, const QDateTime &now)
{
    db.transaction([&](Database &t) {
        for (int m = 1; m <= kMembers; ++m)
            t.rawInsert(QStringLiteral("INSERT INTO team_members (id, name, role, kind, rateKind, rateAmount, archivedAt, createdAt) "
                                       "VALUES (?, ?, 'оператор', ?, 'hour', '1500', ?, '2026-01-01T10:00:00.000')"),
                        {m, QStringLiteral("Участник %1").arg(m), m % 3 ? QStringLiteral("contractor") : QStringLiteral("staff"),
                         m % 13 == 0 ? QVariant(QStringLiteral("2026-02-01T10:00:00.000")) : QVariant()});
        for (int o = 1; o <= kOrders; ++o) {
            QJsonArray steps;
            for (int s = 0; s < 8; ++s)
                steps.append(QJsonObject{{"text", QStringLiteral("Этап %1 — до %2.03").arg(s).arg(1 + (o + s) % 28)},
                                         {"memberId", 1 + (o + s) % kMembers},
                                         {"done", s % 3 == 0}});
            const QString status = o % 4 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе");
            t.rawInsert(QStringLiteral("INSERT INTO notes (id, type, title, body, status, deadline, checklist, amount, fee, createdAt) "
                                       "VALUES (?, 'задача', ?, '', ?, ?, ?, '100000', '40000', '2026-01-02T10:00:00.000')"),
                        {o, QStringLiteral("Заказ %1").arg(o), status, toIsoLocal(now.addDays(o % 60 - 30)),
                         QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))});
        }
        for (int a = 1; a <= kSlots; ++a)
            t.rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, memberName, role, note, amount, createdAt) "
                                       "VALUES (?, ?, ?, 'x', 'оператор', '', ?, '2026-03-01T10:00:00.000')"),
                        {a, 1 + a % kOrders, a % 50 == 0 ? 0 : 1 + a % kMembers, QString::number(1000 + a % 7 * 250)});
        for (int e = 1; e <= kExpenses; ++e)
            t.rawInsert(QStringLiteral("INSERT INTO expenses (id, taskId, memberId, category, title, amount, payer, createdAt) "
                                       "VALUES (?, ?, ?, 'Подряд', 'Выплата', ?, ?, ?)"),
                        {e, 1 + e % kOrders, e % 2 ? QVariant(1 + e % kMembers) : QVariant(), QString::number(500 + e % 5 * 100),
                         e % 7 == 0 ? QStringLiteral("client") : QString(), toIsoLocal(now.addSecs(-e * 600))});
        for (int w = 1; w <= kSessions; ++w) {
            const QDateTime start = now.addSecs(-qint64(w) * 900);
            t.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, memberId, startedAt, endedAt, seconds, createdAt) "
                                       "VALUES (?, ?, ?, ?, ?, 600, ?)"),
                        {w, 1 + w % kOrders, 1 + w % kMembers, toIsoLocal(start), toIsoLocal(start.addSecs(600)), toIsoLocal(start)});
        }
    });
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    test::TestEnv env;
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    seed(*test::openDb(), now);

    int shownPositions = 0;
    bench::Side read{"reading the five row lists", [] { (void)test::await(loadTeamRows()); },
                     [] { QueryCache::instance().clear(); }};
    bench::Side screen{"team screen: load, figures, view",
                       [&] {
                           TeamScreenState s;
                           QSignalSpy applied(&s, &TeamDataState::changed);
                           while (applied.isEmpty())
                               applied.wait(1000);
                           shownPositions = s.view().value(QStringLiteral("payable")).toMap().value(QStringLiteral("rows")).toList().size();
                       },
                       [] { QueryCache::instance().clear(); }};
    bench::interleave({&read, &screen}, rounds);
    std::printf("the team screen over %d members, %d orders with checklists, %d slots, %d expenses, %d sessions, %d rounds interleaved:\n",
                kMembers, kOrders, kSlots, kExpenses, kSessions, rounds);
    bench::printSide(read);
    bench::printSide(screen);
    std::printf("  payable rows shown: %d\n", shownPositions);
    const bool ok = bench::checkRatio("team screen load / reading its rows", screen, read, 1.5);
    Clock::setInstance(nullptr);
    return ok ? 0 : 1;
}
