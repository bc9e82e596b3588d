#include "../common/loglines.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "achievements/results.h"
#include "achievements/statusbadge.h"
#include "achievements/unlocks.h"
#include "platform/isotime.h"

#include <QCoroTimer>
#include <QTimer>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// The catalogue with exactly these ids reached.
QList<Achievement> reached(const QStringList &ids)
{
    QList<Achievement> all = evaluateAchievements({}, {}, {}, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    for (Achievement &a : all)
        a.current = ids.contains(a.id) ? a.target : 0;
    return all;
}

QStringList idsOf(const QList<Achievement> &list)
{
    QStringList out;
    for (const Achievement &a : list)
        out << a.id;
    return out;
}

// The service evaluates to whatever `now` names; a delay makes checks overlap.
struct FakeData
{
    QStringList now;
    int delayMs = 0;
    int evaluations = 0;
    bool fail = false;
    FakeData()
    {
        AchievementService::instance().resetForTest();
        AchievementService::instance().evaluate = [this]() -> QCoro::Task<QList<Achievement>> {
            ++evaluations;
            const int delay = delayMs;
            const bool failing = fail;
            const QStringList ids = now;
            if (delay > 0) {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(delay);
                co_await timer;
            }
            if (failing)
                throw std::runtime_error("database gone");
            co_return reached(ids);
        };
    }
    ~FakeData() { AchievementService::instance().resetForTest(); }
};

QList<Achievement> check() { return await(AchievementService::instance().checkNewlyUnlocked()); }
QStringList stored() { return Prefs::instance().stringList(kUnlockedPrefKey); }

Row orderRow(const QString &created, const QVariant &fee, const QString &title = QStringLiteral("Заказ"),
             const QString &status = QStringLiteral("Новые"), const QVariant &amount = {})
{
    return Row{{"createdAt", created}, {"fee", fee}, {"amount", amount}, {"title", title}, {"status", status}};
}

} // namespace

class TestUnlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstEvaluationStoresAndAnnouncesNothing()
    {
        TestEnv env;
        FakeData data;
        // In catalogue order, as the list is stored.
        data.now = {"first_project", "proj_5", "proj_10", "first_revenue", "rev_100k", "first_client", "clients_5",
                    "clients_10", "night_owl", "explorer"};
        QVERIFY(check().isEmpty());
        QCOMPARE(stored(), data.now);
        QVERIFY(check().isEmpty()); // and nothing new the next time
    }

    void sequence()
    {
        TestEnv env;
        FakeData data;
        data.now = {"first_project"};
        QVERIFY(check().isEmpty());

        data.now = {"first_project", "first_client"};
        QCOMPARE(idsOf(check()), QStringList{"first_client"});
        QCOMPARE(stored(), (QStringList{"first_project", "first_client"}));

        // The only client deleted: nothing is announced and the list keeps it.
        data.now = {"first_project"};
        QVERIFY(check().isEmpty());
        QCOMPARE(stored(), (QStringList{"first_project", "first_client"}));

        // A second achievement replaces the list: the lost one drops out...
        data.now = {"first_project", "first_revenue"};
        QCOMPARE(idsOf(check()), QStringList{"first_revenue"});
        QCOMPARE(stored(), (QStringList{"first_project", "first_revenue"}));

        // ...and is announced again when reached again.
        data.now = {"first_project", "first_revenue", "first_client"};
        QCOMPARE(idsOf(check()), QStringList{"first_client"});
    }

    void severalAtOnceInCatalogueOrder()
    {
        TestEnv env;
        FakeData data;
        data.now = {};
        QVERIFY(check().isEmpty());
        data.now = {"night_owl", "first_client", "first_project"};
        const QList<Achievement> got = check();
        QCOMPARE(idsOf(got), (QStringList{"first_project", "first_client", "night_owl"}));
        QCOMPARE(announcementText(got),
                 QStringLiteral("Сразу 3 достижения: «Первый камень», «Первый клиент», «Ночной режим»."));
        QCOMPARE(announcementText({got.at(1)}), QStringLiteral("Достижение: «Первый клиент» — Первый клиент в базе."));
    }

    // The INI form writes an empty list as an invalid value and a one-id list
    // as a plain text: neither may read back as "never evaluated".
    void storedListSurvivesTheIniForm_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("one id") << QStringList{"first_project"};
    }
    void storedListSurvivesTheIniForm()
    {
        QFETCH(QStringList, first);
        TestEnv env;
        FakeData data;
        data.now = first;
        QVERIFY(check().isEmpty());
        Prefs::instance().sync();
        Prefs::setInstance(new Prefs(env.filePath(QStringLiteral("prefs.ini"))));
        data.now = first + QStringList{"first_client"};
        QCOMPARE(idsOf(check()), QStringList{"first_client"});
    }

    void storedValueNotAListCountsAsMissing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a text") << QVariant(QStringLiteral("какой-то мусор"));
        QTest::newRow("a number") << QVariant(42);
    }
    void storedValueNotAListCountsAsMissing()
    {
        QFETCH(QVariant, value);
        TestEnv env;
        FakeData data;
        Prefs::instance().setValue(kUnlockedPrefKey, value);
        Prefs::instance().sync();
        Prefs::setInstance(new Prefs(env.filePath(QStringLiteral("prefs.ini"))));
        data.now = {"first_project", "first_client"};
        QVERIFY(check().isEmpty());
        QCOMPARE(stored(), data.now);
        QCOMPARE(countLogLines(QStringLiteral("список открытых достижений не читается")), 1);
    }

    void overlappingAnnouncementsAnnounceOnce()
    {
        TestEnv env;
        FakeData data;
        data.now = {"first_project"};
        QVERIFY(check().isEmpty());
        data.now = {"first_project", "first_client"};
        data.delayMs = 40;
        QStringList posted;
        int toasts = 0;
        const auto target = [&] {
            AnnouncementTarget t;
            t.postMessage = [&posted](QString text) -> QCoro::Task<void> {
                posted << text;
                co_return;
            };
            t.mounted = [] { return true; };
            t.showToasts = [&toasts](const QList<Achievement> &l) { toasts += int(l.size()); };
            return t;
        };
        // A message answered while a draft is applied: both checks start before either ends.
        QCoro::Task<void> a = announceUnlockedAchievements(target());
        QCoro::Task<void> b = announceUnlockedAchievements(target());
        await(std::move(a));
        await(std::move(b));
        QCOMPARE(data.evaluations, 3);
        QCOMPARE(posted, QStringList{QStringLiteral("Достижение: «Первый клиент» — Первый клиент в базе.")});
        QCOMPARE(toasts, 1);
    }

    // Checks asked for while one runs wait their turn; the one that ends hands
    // the turn on from the event loop, never from inside its own release (the
    // waiters are resumed later, not while the ending check unwinds).
    void queuedChecksTakeTheirTurnAfterTheReleaseReturns()
    {
        TestEnv env;
        FakeData data;
        data.now = {"first_project"};
        QVERIFY(check().isEmpty());
        data.now = {"first_project", "first_client"};
        data.delayMs = 20;
        const int before = data.evaluations;
        std::vector<QCoro::Task<QList<Achievement>>> checks;
        for (int i = 0; i < 4; ++i)
            checks.push_back(AchievementService::instance().checkNewlyUnlocked());
        QCOMPARE(data.evaluations, before + 1); // one runs, three wait
        QList<int> atRelease;
        // Connected after the waiters: a waiter resumed inside the emit would have evaluated by now.
        const QMetaObject::Connection seen = connect(&AchievementService::instance(), &AchievementService::checkFinished, this,
                                                     [&] { atRelease << data.evaluations - before; }, Qt::DirectConnection);
        QStringList found;
        for (auto &c : checks)
            found << idsOf(await(std::move(c)));
        disconnect(seen);
        QCOMPARE(atRelease, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(data.evaluations, before + 4);
        QCOMPARE(found, QStringList{"first_client"}); // the first finds it, the others nothing new
        // The turn is free again.
        data.delayMs = 0;
        QVERIFY(check().isEmpty());
    }

    void announcingSwallowsFailuresAndLeavesTheList()
    {
        TestEnv env;
        FakeData data;
        data.now = {"first_project"};
        QVERIFY(check().isEmpty());
        data.now = {"first_project", "first_client"};
        data.fail = true;
        int posted = 0;
        AnnouncementTarget t;
        t.postMessage = [&posted](QString) -> QCoro::Task<void> {
            ++posted;
            co_return;
        };
        await(announceUnlockedAchievements(t));
        QCOMPARE(posted, 0);
        QCOMPARE(stored(), QStringList{"first_project"});
        // The next check runs (the failed one let go of its turn) and finds it.
        data.fail = false;
        await(announceUnlockedAchievements(t));
        QCOMPARE(posted, 1);
    }

    void noToastOnceTheScreenIsGone()
    {
        TestEnv env;
        FakeData data;
        data.now = {};
        QVERIFY(check().isEmpty());
        data.now = {"first_project"};
        int posted = 0, toasts = 0;
        AnnouncementTarget t;
        t.postMessage = [&posted](QString) -> QCoro::Task<void> {
            ++posted;
            co_return;
        };
        t.mounted = [] { return false; };
        t.showToasts = [&toasts](const QList<Achievement> &) { ++toasts; };
        await(announceUnlockedAchievements(t));
        QCOMPARE(posted, 1);
        QCOMPARE(toasts, 0);
    }

    void statusBadge()
    {
        TestEnv env;
        QVERIFY(!readStatusBadgeKey());
        Prefs::instance().setValue(kStatusBadgePrefKey, QString());
        QVERIFY(!readStatusBadgeKey()); // empty counts as absent

        saveStatusBadge(QStringLiteral("first_client"));
        QCOMPARE(readStatusBadgeKey().value_or(QString()), QStringLiteral("first_client"));
        QCOMPARE(statusBadgeOf(reached({"first_client"}), readStatusBadgeKey())->title, QStringLiteral("Первый клиент"));
        // Locked again: no badge, the key stays, and it comes back with the achievement.
        QVERIFY(!statusBadgeOf(reached({}), readStatusBadgeKey()));
        QVERIFY(Prefs::instance().contains(kStatusBadgePrefKey));
        QVERIFY(statusBadgeOf(reached({"first_client"}), readStatusBadgeKey()));
        // A key naming no achievement gives none.
        QVERIFY(!statusBadgeOf(reached({"first_client"}), QStringLiteral("no_such")));

        saveStatusBadge(std::nullopt);
        QVERIFY(!Prefs::instance().contains(kStatusBadgePrefKey));
        saveStatusBadge(QStringLiteral("x"));
        saveStatusBadge(QString());
        QVERIFY(!Prefs::instance().contains(kStatusBadgePrefKey));
    }

    void statusBadgeFromTheDatabase()
    {
        TestEnv env;
        auto db = openDb();
        saveStatusBadge(QStringLiteral("first_client"));
        QVERIFY(!await(loadStatusBadge()));
        const qint64 id = db->insert(QStringLiteral("clients"), Row{{"name", "Иван"}, {"createdAt", isoNow()}});
        notifyDataChanged();
        QCOMPARE(await(loadStatusBadge())->id, QStringLiteral("first_client"));
        db->update(QStringLiteral("clients"), Row{{"deletedAt", "2026-03-14T10:00:00.000"}}, QStringLiteral("id = ?"), {id});
        notifyDataChanged();
        QVERIFY(!await(loadStatusBadge()));
        QCOMPARE(readStatusBadgeKey().value_or(QString()), QStringLiteral("first_client"));
    }

    void resultsReport()
    {
        const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
        // Newest id first, as listOrders gives them.
        const Rows orders{
            orderRow("2026-03-10T10:00:00.000", 80000, "  Свадьба  ", "Готово к сдаче"),
            orderRow("2026-03-09T10:00:00.000", 0, "Без денег", "Новые"),
            orderRow("2026-01-20T10:00:00.000", 0, "Лендинг", "Отменено", "80 000"),
            orderRow("2026-01-05T10:00:00.000", 70000, "Каталог", "Завершён"),
            orderRow("вчера", 1000, "Без даты", "Новые"),
        };
        const Rows clients{Row{{"createdAt", "2026-03-01T09:00:00"}}, Row{{"createdAt", "2026-02-28T09:00:00"}},
                           Row{{"createdAt", "никогда"}}};
        const ResultsReport r = computeResultsReport(orders, clients, now);
        QCOMPARE(r.monthTitle, QStringLiteral("Март 2026"));
        QCOMPARE(r.monthRevenue, 80000.0);
        QCOMPARE(r.monthOrders, 2); // the one without income counts here
        QCOMPARE(r.monthClients, 1);
        QCOMPARE(r.totalRevenue, 231000.0);
        QCOMPARE(r.totalOrders, 5);
        QCOMPARE(r.totalClients, 3);
        QCOMPARE(r.closedOrders, 2); // "Готово к сдаче" and "Завершён", not "Отменено"
        QCOMPARE(r.averageCheque, 231000.0 / 4);
        QCOMPARE(r.bestMonthLabel, QStringLiteral("Янв 2026"));
        QCOMPARE(r.bestMonthRevenue, 150000.0);
        // Equal top incomes: the newer order (earlier in the list) stays.
        QCOMPARE(r.topProject, QStringLiteral("Свадьба"));
        QCOMPARE(r.topProjectAmount, 80000.0);
    }

    void resultsReportWithoutOrders()
    {
        const ResultsReport r = computeResultsReport({}, {}, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        QCOMPARE(r.monthTitle, QStringLiteral("Декабрь 2026"));
        QCOMPARE(r.topProject, QStringLiteral("Первый проект впереди"));
        QCOMPARE(r.topProjectAmount, 0.0);
        QCOMPARE(r.averageCheque, 0.0);
        QVERIFY(r.bestMonthLabel.isEmpty());
        // A blank top title reads the same.
        const ResultsReport blank = computeResultsReport({orderRow("2026-12-01T09:00:00", 500, " ")}, {},
                                                         QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        QCOMPARE(blank.topProject, QStringLiteral("Первый проект впереди"));
        QCOMPARE(blank.topProjectAmount, 500.0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestUnlocks)
#include "tst_unlocks.moc"
