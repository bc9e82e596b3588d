#include "../common/testmain.h"
#include "money/moneyperiods.h"

#include <QTest>
#include <cmath>
#include <cstring>

using namespace tarvolen;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
QString iso(const QDateTime &t) { return t.toString("yyyy-MM-ddTHH:mm:ss.zzz"); }
Row promise(double amount, const QDateTime &planned) { return Row{{"amount", amount}, {"plannedAt", iso(planned)}}; }

} // namespace

class TestMoneyPeriods : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAcrossMonthsSumsExactly()
    {
        const MonthMap parts = splitAcrossMonths(at(2026, 1, 20), at(2026, 2, 9), 90000);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].first, QStringLiteral("2026-01"));
        QCOMPARE(parts[0].second, 12 * 90000.0 / 21);
        QCOMPARE(parts[1].first, QStringLiteral("2026-02"));
        QVERIFY(parts[0].second + parts[1].second == 90000.0);
    }

    void splitAcrossMonthsEdges_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("same day") << at(2026, 3, 5, 10) << at(2026, 3, 5, 18) << 1000.0 << QStringList{"2026-03"};
        QTest::newRow("reversed") << at(2026, 3, 5) << at(2026, 1, 1) << 1000.0 << QStringList{"2026-03"};
        QTest::newRow("zero") << at(2026, 3, 5) << at(2026, 5, 1) << 0.0 << QStringList{};
        QTest::newRow("across the year") << at(2025, 12, 20) << at(2026, 1, 10) << 1000.0
                                         << QStringList{"2025-12", "2026-01"};
        QTest::newRow("no end") << at(2026, 3, 5) << QDateTime() << 1000.0 << QStringList{"2026-03"};
    }

    void splitAcrossMonthsEdges()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(double, amount);
        QFETCH(QStringList, keys);
        const MonthMap parts = splitAcrossMonths(start, end, amount);
        QStringList got;
        double sum = 0;
        for (const auto &[k, v] : parts) {
            got << k;
            sum += v;
        }
        QCOMPARE(got, keys);
        if (!keys.isEmpty())
            QCOMPARE(sum, amount);
    }

    // The month walk against the plain one over QDate::addMonths: the same
    // keys and the same parts to the bit, leap Februaries and the step from
    // 1 BC to AD 1 (there is no year 0) included.
    void splitAcrossMonthsMatchesCalendarWalk()
    {
        const auto byAddMonths = [](const QDate &s, const QDate &e, double amount) {
            const qint64 days = s.daysTo(e) + 1;
            QList<QPair<QString, qint64>> counts;
            for (QDate m(s.year(), s.month(), 1); m <= e; m = m.addMonths(1))
                counts.append({monthKey(m), std::max(s, m).daysTo(std::min(e, m.addMonths(1).addDays(-1))) + 1});
            MonthMap out;
            double running = 0;
            for (qsizetype i = 0; i < counts.size(); ++i) {
                const double part = i + 1 < counts.size() ? double(counts[i].second) * amount / double(days) : amount - running;
                running += part;
                out.append({counts[i].first, part});
            }
            return out;
        };
        const QList<QDate> starts{QDate(2024, 1, 31), QDate(2023, 12, 31), QDate(2024, 2, 29), QDate(1999, 11, 15),
                                  QDate(-1, 11, 20)};
        for (const QDate &s : starts) {
            for (int len : {1, 29, 30, 31, 59, 366, 1500}) {
                const QDate e = s.addDays(len);
                const MonthMap want = byAddMonths(s, e, 98765.43);
                const MonthMap have = splitAcrossMonths(QDateTime(s, QTime(9, 0)), QDateTime(e, QTime(18, 0)), 98765.43);
                QCOMPARE(have.size(), want.size());
                for (qsizetype i = 0; i < want.size(); ++i) {
                    QCOMPARE(have[i].first, want[i].first);
                    QCOMPARE(std::memcmp(&have[i].second, &want[i].second, sizeof(double)), 0);
                }
            }
        }
    }

    void farDeadlineStaysFinite()
    {
        const MonthMap parts = splitAcrossMonths(at(2026, 1, 1), at(2999, 12, 31), 1e6);
        QCOMPARE(parts.size(), 974 * 12);
        QCOMPARE(parts.last().first, QStringLiteral("2999-12"));
    }

    void recognisedInPeriodCountsWholeMonths()
    {
        // 1 000 over 20 Jan - 9 Feb; a period of 31 Jan - 1 Feb touches both months.
        QCOMPARE(recognisedInPeriod(at(2026, 1, 20), at(2026, 2, 9), at(2026, 1, 31), at(2026, 2, 1), 1000), 1000.0);
        QCOMPARE(recognisedInPeriod(at(2026, 1, 20), at(2026, 2, 9), at(2026, 2, 1), at(2026, 2, 1), 1000),
                 1000.0 - 12 * 1000.0 / 21);
        QCOMPARE(recognisedInPeriod(at(2026, 1, 20), at(2026, 2, 9), at(2026, 3, 1), at(2026, 3, 31), 1000), 0.0);
    }

    void recognisedShareByDay_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("share");
        QTest::newRow("first ten days") << at(2026, 6, 1) << at(2026, 6, 30) << at(2026, 6, 1) << at(2026, 6, 10) << 10000.0;
        QTest::newRow("whole") << at(2026, 6, 1) << at(2026, 6, 30) << at(2026, 5, 1) << at(2026, 7, 30) << 30000.0;
        QTest::newRow("outside") << at(2026, 6, 1) << at(2026, 6, 30) << at(2026, 7, 1) << at(2026, 7, 31) << 0.0;
        QTest::newRow("reversed range") << at(2026, 6, 1) << at(2026, 6, 30) << at(2026, 6, 10) << at(2026, 6, 1) << 0.0;
        QTest::newRow("one day inside") << at(2026, 6, 5, 15) << at(2026, 6, 5, 15) << at(2026, 6, 5, 23) << at(2026, 6, 5)
                                        << 30000.0;
        QTest::newRow("one day outside") << at(2026, 6, 5) << at(2026, 6, 1) << at(2026, 6, 6) << at(2026, 6, 9) << 0.0;
    }

    void recognisedShareByDay()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, share);
        QCOMPARE(recognisedShare(30000, start, end, from, to), share);
    }

    void rangeEndIsExclusive()
    {
        const QList<RecognitionItem> items{{30000, at(2026, 6, 1), at(2026, 6, 30)}, {500, at(2026, 6, 11), at(2026, 6, 11)}};
        QCOMPARE(sumRecognisedInRange(items, at(2026, 6, 1), at(2026, 6, 11)), 10000.0);
        QCOMPARE(sumRecognisedInRange(items, at(2026, 6, 1), at(2026, 6, 12)), 11000.0 + 500.0);
    }

    void overduePromises_data()
    {
        QTest::addColumn<QDateTime>("planned");
        QTest::addColumn<double>("upTo7");
        QTest::addColumn<double>("days8to30");
        QTest::addColumn<double>("over30");
        QTest::addColumn<double>("overdue");
        // `now` is today 00:00, as the summary passes it.
        QTest::newRow("7 days ago") << at(2026, 3, 7) << 100.0 << 0.0 << 0.0 << 100.0;
        QTest::newRow("8 days ago") << at(2026, 3, 6) << 0.0 << 100.0 << 0.0 << 100.0;
        QTest::newRow("31 days ago") << at(2026, 2, 11) << 0.0 << 0.0 << 100.0 << 100.0;
        QTest::newRow("yesterday evening") << at(2026, 3, 13, 20) << 100.0 << 0.0 << 0.0 << 100.0;
        // Due today is not late yet: neither bucketed nor overdue.
        QTest::newRow("today") << at(2026, 3, 14, 0) << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("later today") << at(2026, 3, 14, 18) << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("tomorrow") << at(2026, 3, 15, 9) << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void overduePromises()
    {
        QFETCH(QDateTime, planned);
        QFETCH(double, upTo7);
        QFETCH(double, days8to30);
        QFETCH(double, over30);
        QFETCH(double, overdue);
        const QDateTime today = at(2026, 3, 14);
        const Rows rows{promise(100, planned), Row{{"amount", 999}, {"plannedAt", iso(planned)}, {"paidAt", "2026-03-01"}}};
        const OverdueBuckets b = bucketOverduePromises(rows, today);
        QCOMPARE(b.upTo7Days, upTo7);
        QCOMPARE(b.days8To30, days8to30);
        QCOMPARE(b.over30Days, over30);
        QCOMPARE(sumOverduePromises(rows, today), overdue);
        // The two figures agree: whatever is bucketed is overdue.
        QCOMPARE(b.upTo7Days + b.days8To30 + b.over30Days, sumOverduePromises(rows, today));
    }

    void promisedBetweenIsHalfOpen()
    {
        const Rows rows{promise(1, at(2026, 3, 14)), promise(10, at(2026, 3, 31, 23)), promise(100, at(2026, 4, 1)),
                        Row{{"amount", 1000}, {"plannedAt", "вторник"}}, Row{{"amount", 5}, {"plannedAt", iso(at(2026, 3, 20))}, {"paidAt", "junk"}}};
        // A payment whose paidAt is garbage is a promise.
        QCOMPARE(sumPromisedBetween(rows, at(2026, 3, 14), at(2026, 4, 1)), 16.0);
    }

    void receivedByMonthKeepsFirstSeenOrder()
    {
        const Rows rows{Row{{"amount", "100"}, {"paidAt", "2026-03-02"}}, Row{{"amount", "5"}, {"paidAt", "2025-12-31T23:00:00"}},
                        Row{{"amount", "7"}, {"paidAt", "2026-03-20"}}, Row{{"amount", "1"}, {"paidAt", "2026-03-15"}},
                        Row{{"amount", "9"}, {"paidAt", "garbage"}}};
        const MonthMap m = receivedByMonth(rows, at(2026, 3, 14, 12));
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].first, QStringLiteral("2026-03"));
        QCOMPARE(m[0].second, 100.0); // the 15th and the 20th are not in yet
        QCOMPARE(m[1].first, QStringLiteral("2025-12"));
    }

    void payDelay()
    {
        const Rows rows{
            Row{{"amount", 1}, {"plannedAt", "2026-03-10"}, {"paidAt", "2026-03-05"}},        // early: 0
            Row{{"amount", 1}, {"plannedAt", "2000-01-01"}, {"paidAt", "2026-03-05"}},        // capped: 3650
            Row{{"amount", 1}, {"createdAt", "2026-03-01T00:00:00"}, {"paidAt", "2026-03-03T12:00:00"}}, // 2
            Row{{"amount", 1}, {"paidAt", "2026-03-05"}},                                     // skipped
        };
        QCOMPARE(averagePayDelayDays(rows), (0 + 3650 + 2) / 3.0);
        QCOMPARE(averagePayDelayDays(Rows{}), 0.0);
    }

    void ratiosAndBreakEven()
    {
        QCOMPARE(clampRatio(3, 0), 0.0);
        QCOMPARE(clampRatio(5, 4), 1.0);
        QCOMPARE(clampRatio(-1, 4), 0.0);
        QCOMPARE(clampRatio(1, 4), 0.25);
        QCOMPARE(breakEvenRevenue(50000, 25), 200000.0);
        QVERIFY(std::isinf(breakEvenRevenue(50000, 0)));
        QCOMPARE(breakEvenRevenue(0, 25), 0.0);
    }

    // The key written digit by digit is the formatted one, in every year.
    void monthKeysMatchTheFormattedText()
    {
        for (int y : {-44, 0, 1, 9, 10, 99, 100, 987, 999, 1000, 1999, 2026, 9999, 10000, 275000})
            for (int m = 1; m <= 12; ++m)
                QCOMPARE(monthKey(QDate(y == 0 ? 1 : y, m, 1)),
                         QStringLiteral("%1-%2").arg(y == 0 ? 1 : y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
        QCOMPARE(monthKey(QDate()), QStringLiteral("%1-%2").arg(QDate().year(), 4, 10, QLatin1Char('0')).arg(QDate().month(), 2, 10, QLatin1Char('0')));
    }

    // Recognition over parts split once, with keys read digit by digit,
    // against the first form: the keys read back through their text.
    void recognisedOverPartsMatchesTheTextForm()
    {
        const auto byText = [](const MonthMap &parts, const QDate &from, const QDate &to) {
            double sum = 0;
            for (const auto &[key, part] : parts) {
                const QDate first(key.left(4).toInt(), key.mid(5, 2).toInt(), 1);
                if (!(first > to) && !(first.addMonths(1).addDays(-1) < from))
                    sum += part;
            }
            return sum;
        };
        for (int d = 0; d < 400; d += 7) {
            const QDateTime start = at(2025, 1, 1).addDays(d);
            for (int len : {0, 1, 20, 45, 130}) {
                const QDateTime end = start.addDays(len);
                const double amount = 1234.56 + d;
                const MonthMap parts = splitAcrossMonths(start, end, amount);
                const double want = byText(parts, QDate(2025, 6, 1), QDate(2025, 9, 15));
                const double have = recognisedInPeriod(parts, at(2025, 6, 1), at(2025, 9, 15));
                const double whole = recognisedInPeriod(start, end, at(2025, 6, 1), at(2025, 9, 15), amount);
                QCOMPARE(std::memcmp(&want, &have, sizeof want), 0);
                QCOMPARE(std::memcmp(&want, &whole, sizeof want), 0);
            }
        }
    }

    void monthKeys()
    {
        QCOMPARE(monthKey(at(2026, 3, 1)), QStringLiteral("2026-03"));
        QCOMPARE(monthKey(QDate(987, 11, 2)), QStringLiteral("0987-11"));
        MonthMap m;
        addMonthAmounts(m, "2026-01", 5);
        addMonthAmounts(m, "2025-01", 1);
        addMonthAmounts(m, "2026-01", 2);
        QCOMPARE(m.size(), 2);
        QCOMPARE(monthAmount(m, "2026-01"), 7.0);
        QCOMPARE(m.first().first, QStringLiteral("2026-01"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestMoneyPeriods)
#include "tst_moneyperiods.moc"
