#include "../common/testmain.h"
#include "timefixture.h"

#include "money/moneypulse.h"
#include "platform/isotime.h"
#include "time/serialqueue.h"
#include "time/worktimefigures.h"

using namespace tarvolen;
using namespace tarvolen::test;

Q_DECLARE_METATYPE(std::optional<int>)

class TestWorkSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordWritesAFinishedRow_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("interruptions");
        QTest::addColumn<QString>("storedNote");
        QTest::addColumn<QString>("startedAt");
        QTest::newRow("focus") << qint64(90) << QString() << 0 << "focus" << at(11, 58, 30);
        QTest::newRow("interrupted") << qint64(90) << QString() << 3 << "focus·прерван×3" << at(11, 58, 30);
        QTest::newRow("negative count is none") << qint64(60) << QString() << -2 << "focus" << at(11, 59);
        QTest::newRow("note given wins") << qint64(5400) << kManualHoursNote << 4 << kManualHoursNote << at(10, 30);
    }
    void recordWritesAFinishedRow()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, note);
        QFETCH(int, interruptions);
        QFETCH(QString, storedNote);
        QFETCH(QString, startedAt);
        TimeFixture f;
        f.clock->set(kNoon.addSecs(3600)); // endedAt is given, createdAt is now
        WorkSessionExtras x;
        x.endedAt = kNoon;
        x.note = note;
        x.interruptions = interruptions;
        x.stageIndex = 2;
        const qint64 id = await(recordWorkSession(7, seconds, QStringLiteral("Макет"), x));
        QVERIFY(id > 0);
        const Row r = f.row(id);
        QCOMPARE(r.value("taskId").toLongLong(), 7);
        QCOMPARE(r.value("startedAt").toString(), startedAt);
        QCOMPARE(r.value("endedAt").toString(), at(12, 0));
        QCOMPARE(r.value("seconds").toLongLong(), seconds);
        QCOMPARE(r.value("note").toString(), storedNote);
        QCOMPARE(r.value("stageIndex").toInt(), 2);
        QCOMPARE(r.value("stageTitle").toString(), QStringLiteral("Макет"));
        QVERIFY(r.value("memberName").isNull());
        QVERIFY(r.value("memberId").isNull());
        QCOMPARE(r.value("createdAt").toString(), at(13, 0));
    }

    void recordNothingBelowOneSecond_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-5);
    }
    void recordNothingBelowOneSecond()
    {
        QFETCH(qint64, seconds);
        TimeFixture f;
        QCOMPARE(await(recordWorkSession(7, seconds, QString())), qint64(0));
        QCOMPARE(f.count(), 0);
    }

    void startMovesTheTimerToAnotherOrder()
    {
        TimeFixture f;
        const qint64 a = await(startWorkTimer(1, QStringLiteral("Анна"), 0, QStringLiteral("Эскиз")));
        QCOMPARE(keptRunningSessionId(), a);
        f.clock->advanceMs(125'600);
        const qint64 b = await(startWorkTimer(2, QString(), std::nullopt, QString()));
        const Row ra = f.row(a);
        QCOMPARE(ra.value("seconds").toLongLong(), 125);
        QCOMPARE(ra.value("endedAt").toString(), iso(kNoon.addMSecs(125'600)));
        QCOMPARE(ra.value("memberName").toString(), QStringLiteral("Анна"));
        const Rows running = f.runningRows();
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().value("id").toLongLong(), b);
        QVERIFY(running.first().value("note").isNull());
        QVERIFY(running.first().value("stageIndex").isNull());
        QVERIFY(running.first().value("stageTitle").isNull());
        QCOMPARE(running.first().value("startedAt").toString(), running.first().value("createdAt").toString());
        QCOMPARE(keptRunningSessionId(), b);
        // The id is written through for the next process to read.
        QSettings ini(Prefs::instance().fileName(), QSettings::IniFormat);
        QCOMPARE(ini.value(kRunningSessionIdKey).toLongLong(), b);
    }

    // How a stop meets the row it names.
    void stop_data()
    {
        QTest::addColumn<QVariant>("startedAt");
        QTest::addColumn<QVariant>("endedAt");
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QVariant>("endedAfter");
        QTest::addColumn<QVariant>("secondsAfter");
        QTest::newRow("running") << QVariant(at(11, 0)) << QVariant() << QVariant() << true << QVariant(at(12, 0))
                                 << QVariant(3600);
        QTest::newRow("start in the future") << QVariant(at(13, 0)) << QVariant() << QVariant() << true
                                             << QVariant(at(12, 0)) << QVariant(0);
        QTest::newRow("start does not parse") << QVariant("вчера") << QVariant() << QVariant() << false << QVariant()
                                              << QVariant();
        // Ended by another start, the heartbeat close or sync: a stop from a
        // card still holding it must not count the hours again.
        QTest::newRow("already finished") << QVariant(at(9, 0)) << QVariant(at(10, 0)) << QVariant(3600) << false
                                          << QVariant(at(10, 0)) << QVariant(3600);
    }
    void stop()
    {
        QFETCH(QVariant, startedAt);
        QFETCH(QVariant, endedAt);
        QFETCH(QVariant, seconds);
        QFETCH(bool, closed);
        QFETCH(QVariant, endedAfter);
        QFETCH(QVariant, secondsAfter);
        TimeFixture f;
        f.addRow(11, 5, startedAt, endedAt, seconds);
        QCOMPARE(await(stopWorkSession(11)), closed);
        const Row r = f.row(11);
        QCOMPARE(r.value("endedAt"), endedAfter);
        QCOMPARE(r.value("seconds").isNull(), secondsAfter.isNull());
        if (!secondsAfter.isNull())
            QCOMPARE(r.value("seconds").toLongLong(), secondsAfter.toLongLong());
        QCOMPARE(r.value("startedAt"), startedAt);
    }

    void stopOfNoRowChangesNothing()
    {
        TimeFixture f;
        f.addRow(11, 5, at(11, 0), {}, {});
        QVERIFY(!await(stopWorkSession(99)));
        QCOMPARE(f.runningRows().size(), 1);
    }

    void stopOfOwnSessionFinishedElsewhereForgetsIt()
    {
        TimeFixture f;
        const qint64 id = await(startWorkTimer(3, QString(), std::nullopt, QString()));
        // Another device (or the heartbeat close) ended it meanwhile.
        f.db->rawUpdate(QStringLiteral("UPDATE work_sessions SET endedAt = ?, seconds = 60 WHERE id = ?"), {at(12, 1), id});
        f.clock->advanceMs(3'600'000);
        QVERIFY(!await(stopWorkSession(id)));
        QCOMPARE(f.row(id).value("seconds").toLongLong(), 60);
        QCOMPARE(keptRunningSessionId(), qint64(0));
        QVERIFY(!await(runningWorkSession()).has_value());
    }

    void anotherDevicesRunningRowIsNeitherShownNorClosed()
    {
        TimeFixture f;
        // Arrived through sync: running, newer than ours.
        f.addRow(500, 4, at(11, 30), {}, {});
        QVERIFY(!await(runningWorkSession()).has_value());
        QVERIFY(!await(stopRunningWorkSession()));
        const qint64 mine = await(startWorkTimer(3, QString(), std::nullopt, QString()));
        QCOMPARE(await(runningWorkSession())->value("id").toLongLong(), mine);
        f.clock->advanceMs(60'000);
        await(startWorkTimer(2, QString(), std::nullopt, QString()));
        QVERIFY(f.row(500).value("endedAt").isNull());
        QVERIFY(f.row(mine).value("endedAt").isValid());
        QVERIFY(await(stopRunningWorkSession()));
        QVERIFY(f.row(500).value("endedAt").isNull());
        QCOMPARE(f.runningRows().size(), 1);
    }

    void keptIdWithoutRowIsForgotten()
    {
        TimeFixture f;
        Prefs::instance().setValue(kRunningSessionIdKey, 777);
        QVERIFY(!await(runningWorkSession()).has_value());
        QCOMPARE(keptRunningSessionId(), qint64(0));
    }

    void overlappingStartsLeaveOneRunningRow()
    {
        TimeFixture f;
        // Started and left: neither is awaited before the other begins.
        QCoro::Task<qint64> first = startWorkTimer(1, QString(), std::nullopt, QString());
        QCoro::Task<qint64> second = startWorkTimer(2, QString(), std::nullopt, QString());
        QCoro::Task<qint64> third = startWorkTimer(3, QString(), std::nullopt, QString());
        await(std::move(first));
        await(std::move(second));
        const qint64 last = await(std::move(third));
        const Rows running = f.runningRows();
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().value("id").toLongLong(), last);
        QCOMPARE(f.count(), 3);
        QVERIFY(!workTimerQueue().busy());
    }

    void queueFreesItselfWhenTheHolderThrows()
    {
        TestEnv env;
        auto failing = []() -> QCoro::Task<void> {
            SerialQueue::Ticket t = co_await workTimerQueue().acquire();
            throw AppError(QStringLiteral("boom"));
        };
        QVERIFY_THROWS_EXCEPTION(AppError, await(failing()));
        QVERIFY(!workTimerQueue().busy());
    }

    void updateAndDelete()
    {
        TimeFixture f;
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600);
        QCOMPARE(await(updateWorkSession(1, {})), 0);
        QCOMPARE(await(updateWorkSession(1, Row{{"seconds", 1800}, {"note", kSpokenNote}})), 1);
        QCOMPARE(f.row(1).value("seconds").toInt(), 1800);
        QCOMPARE(f.row(1).value("startedAt").toString(), at(9, 0));
        QCOMPARE(await(deleteWorkSession(1)), 1);
        QCOMPARE(await(deleteWorkSession(1)), 0);
    }

    void listsNewestFirst()
    {
        TimeFixture f;
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600);
        f.addRow(2, 6, at(11, 0), at(11, 30), 1800);
        f.addRow(3, 5, at(10, 30), {}, {});
        const Rows ofOrder = await(workSessionsOfOrder(5));
        QCOMPARE(ofOrder.size(), 2);
        QCOMPARE(ofOrder[0].value("id").toInt(), 3);
        QCOMPARE(ofOrder[1].value("id").toInt(), 1);
        const Rows all = await(listWorkSessions());
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].value("id").toInt(), 2);
    }

    void orderAndStageTotals_data()
    {
        QTest::addColumn<QVariantList>("rows"); // [stageTitle, seconds, finished]
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("stages"); // "label=seconds", most first
        QTest::newRow("no title is the whole order")
            << QVariantList{QVariantList{QVariant(), 600, true}, QVariantList{"", 300, true}} << qint64(900)
            << QStringList{"Весь заказ=900"};
        QTest::newRow("zero-second rows are not listed")
            << QVariantList{QVariantList{"Макет", 0, true}, QVariantList{"Сборка", 120, true}} << qint64(120)
            << QStringList{"Сборка=120"};
        QTest::newRow("by title, most first, running left out")
            << QVariantList{QVariantList{"Макет", 100, true}, QVariantList{"Сборка", 400, true},
                            QVariantList{"Макет", 200, true}, QVariantList{"Макет", QVariant(), false}}
            << qint64(700) << QStringList{"Сборка=400", "Макет=300"};
        // Synced junk adds nothing and breaks nothing.
        QTest::newRow("junk seconds")
            << QVariantList{QVariantList{"Макет", "много", true}, QVariantList{"Макет", 1e300, true},
                            QVariantList{"Сборка", 60, true}}
            << qint64(60) << QStringList{"Сборка=60"};
        QTest::newRow("negative counts in the total only")
            << QVariantList{QVariantList{"Макет", -50, true}, QVariantList{"Макет", 200, true}} << qint64(150)
            << QStringList{"Макет=200"};
        QTest::newRow("the whole order's own title joins the untitled")
            << QVariantList{QVariantList{"Весь заказ", 100, true}, QVariantList{"", 50, true}, QVariantList{"Бриф", 120, true}}
            << qint64(270) << QStringList{"Весь заказ=150", "Бриф=120"};
        QTest::newRow("a tie puts the later title first")
            << QVariantList{QVariantList{"Бриф", 60, true}, QVariantList{"Эскизы", 60, true}, QVariantList{"Вёрстка", 60, true},
                            QVariantList{"Правки", -10, true}}
            << qint64(170) << QStringList{"Эскизы=60", "Вёрстка=60", "Бриф=60"};
    }
    void orderAndStageTotals()
    {
        QFETCH(QVariantList, rows);
        QFETCH(qint64, total);
        QFETCH(QStringList, stages);
        TimeFixture f;
        int id = 1;
        for (const QVariant &v : rows) {
            const QVariantList r = v.toList();
            const bool finished = r[2].toBool();
            f.addRow(id++, 5, at(9, 0), finished ? QVariant(at(10, 0)) : QVariant(), r[1], {}, r[0]);
        }
        f.addRow(100, 6, at(9, 0), at(10, 0), 5000, {}, QStringLiteral("Макет")); // another order
        QCOMPARE(await(orderWorkSeconds(5)), total);
        QStringList got;
        for (const Row &r : await(stageWorkSeconds(5)))
            got << r.value("stage").toString() + "=" + QString::number(r.value("seconds").toLongLong());
        QCOMPARE(got, stages);
        // The card's one read gives the same figures in the same order.
        const OrderWorkTime both = await(orderWorkTime(5));
        QCOMPARE(both.totalSeconds, total);
        QCOMPARE(both.stages, await(stageWorkSeconds(5)));
    }

    void totalsSinceAndByDay()
    {
        TimeFixture f;
        f.addRow(1, 5, at(23, 30, 0, 13), at(0, 30), 3600);   // counts wholly on the 13th
        f.addRow(2, 5, at(9, 0), at(10, 0), 3600);
        f.addRow(3, 6, at(10, 0), at(10, 30), 1800);
        f.addRow(4, 6, at(11, 0), {}, {});                  // running
        f.addRow(5, 6, at(8, 0, 0, 1), at(9, 0, 0, 1), 3600); // the 1st
        f.addRow(6, 6, "мусор", at(9, 0), 7200);             // a start that is no date
        QCOMPARE(await(totalWorkSeconds()), qint64(3600 + 3600 + 1800 + 3600 + 7200));
        QCOMPARE(await(totalWorkSeconds(at(0, 0))), qint64(3600 + 1800));
        const QMap<QString, qint64> byDay = await(workSecondsByDay(QDateTime(QDate(2026, 3, 13), QTime(0, 0))));
        QCOMPARE(byDay, (QMap<QString, qint64>{{"2026-03-13", 3600}, {"2026-03-14", 5400}}));
    }

    void topOrders()
    {
        TimeFixture f;
        f.addOrder(5, QStringLiteral("Логотип"), "30000", "20000");
        f.addOrder(6, QString(), "1000");
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600);
        f.addRow(2, 6, at(9, 0), at(10, 0), 600);
        f.addRow(3, 9, at(9, 0), at(10, 0), 7200); // the order row is gone
        f.addRow(4, 5, at(11, 0), at(11, 0), 0);
        f.addRow(5, 5, at(11, 0), {}, {});
        const Rows top = await(topOrdersByTime(50));
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0].value("taskId").toLongLong(), 9);
        QCOMPARE(top[0].value("title").toString(), QStringLiteral("Без названия"));
        QVERIFY(top[0].value("fee").isNull());
        QVERIFY(top[0].value("amount").isNull());
        QCOMPARE(top[0].value("seconds").toLongLong(), 7200);
        QCOMPARE(top[1].value("title").toString(), QStringLiteral("Логотип"));
        QCOMPARE(top[1].value("fee").toString(), QStringLiteral("20000"));
        QCOMPARE(top[2].value("title").toString(), QStringLiteral("Без названия"));
        QCOMPARE(await(topOrdersByTime(1)).size(), 1);
    }

    void focusStats()
    {
        TimeFixture f;
        f.addRow(1, 5, at(9, 0), at(9, 25), 1500, "focus");
        f.addRow(2, 5, at(10, 0), at(10, 25), 1500, "focus·прерван×1");
        f.addRow(3, 5, at(11, 0), at(11, 25), 1500, kManualHoursNote);
        f.addRow(4, 5, at(11, 30), at(11, 40), 600);
        f.addRow(5, 5, at(11, 45), {}, {}, "focus");
        f.addRow(6, 5, at(8, 0, 0, 1), at(8, 25, 0, 1), 1500, "focus·прерван×2");
        FocusSessionStats all = await(focusSessionStats());
        QCOMPARE(all.sessions, qint64(3));
        QCOMPARE(all.interrupted, qint64(2));
        FocusSessionStats today = await(focusSessionStats(at(0, 0)));
        QCOMPARE(today.sessions, qint64(2));
        QCOMPARE(today.interrupted, qint64(1));
    }

    void billable_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("deletedAt");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("fee") << QVariant() << QVariant("5 000 ₽") << "В работе" << QVariant() << qint64(3600);
        QTest::newRow("amount when no fee") << QVariant("30000") << QVariant("0") << "В работе" << QVariant() << qint64(3600);
        QTest::newRow("cancelled") << QVariant("30000") << QVariant() << "Отменено" << QVariant() << qint64(0);
        QTest::newRow("no money") << QVariant() << QVariant("") << "В работе" << QVariant() << qint64(0);
        QTest::newRow("trashed") << QVariant("30000") << QVariant() << "В работе" << QVariant(at(8, 0)) << qint64(0);
    }
    void billable()
    {
        QFETCH(QVariant, amount);
        QFETCH(QVariant, fee);
        QFETCH(QString, status);
        QFETCH(QVariant, deletedAt);
        QFETCH(qint64, seconds);
        TimeFixture f;
        f.addOrder(5, QStringLiteral("Заказ"), amount, fee, status, deletedAt);
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600);
        f.addRow(2, 5, at(9, 0, 0, 1), at(10, 0, 0, 1), 3600); // before since
        f.addRow(3, "пять", at(9, 0), at(10, 0), 3600);        // junk order id
        QCOMPARE(await(billableSecondsSince(at(0, 0))), seconds);
        QCOMPARE(await(billableSecondsSince(at(11, 0))), qint64(0));
    }

    void wholeSeconds_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("integer") << QVariant(qint64(5400)) << qint64(5400);
        QTest::newRow("real") << QVariant(90.9) << qint64(90);
        QTest::newRow("text") << QVariant("120") << qint64(120);
        QTest::newRow("junk text") << QVariant("abc") << qint64(0);
        QTest::newRow("huge real") << QVariant(1e300) << qint64(0);
        QTest::newRow("not a number") << QVariant(qQNaN()) << qint64(0);
    }
    void wholeSeconds()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, seconds);
        QCOMPARE(wholeSecondsOf(value), seconds);
    }

    void moneyPulseReadsTheFigures()
    {
        TimeFixture f;
        f.addOrder(5, QStringLiteral("Логотип"), "30000", "20000");
        f.addOrder(6, QStringLiteral("Отмена"), "30000", {}, QStringLiteral("Отменено"));
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600, "focus");
        f.addRow(2, 6, at(10, 0), at(10, 30), 1800, "focus·прерван×1");
        f.addRow(3, 5, at(9, 0, 0, 1), at(10, 0, 0, 1), 3600);
        f.addRow(4, 5, at(11, 0, 0, 1), at(11, 10, 0, 1), 600);
        f.addRow(5, 5, "2026-02-14T09:00:00.000", "2026-02-14T10:00:00.000", 900); // the 28 days start on 15 Feb
        setWorkTimeSource(loadWorkTimeFigures);
        const MoneyPulse p = await(computeMoneyPulse());
        setWorkTimeSource({});
        QCOMPARE(p.workSecondsThisMonth, qint64(3600 + 1800 + 3600 + 600));
        QCOMPARE(p.focusSessionsThisMonth, qint64(2));
        QCOMPARE(p.interruptedFocusThisMonth, qint64(1));
        QCOMPARE(p.workSecondsByDay, (QMap<QString, qint64>{{"2026-03-01", 4200}, {"2026-03-14", 5400}}));
        QCOMPARE(p.billableShareThisMonth, double(3600 + 3600 + 600) / double(3600 + 1800 + 3600 + 600));
        QCOMPARE(p.busiestOrders.size(), 2);
        QCOMPARE(p.busiestOrders[0].title, QStringLiteral("Логотип"));
        QCOMPARE(p.busiestOrders[0].seconds, qint64(3600 + 3600 + 600 + 900));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestWorkSessions)
#include "tst_worksessions.moc"
