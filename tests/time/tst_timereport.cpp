// "ФАКТ УЧЁТА" over a fixture of work sessions: each figure, the empty card,
// the median rate and where the time went.
#include "../common/testmain.h"
#include "timefixture.h"

#include "money/moneypulse.h"
#include "time/ui/timereportcardstate.h"
#include "ui/format/moneyformat.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
QVariantMap tile(const TimeReportCardState &s, const QString &key)
{
    for (const QVariant &v : s.tiles())
        if (v.toMap().value(QStringLiteral("key")).toString() == key)
            return v.toMap();
    return {};
}
} // namespace

class TestTimeReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFinishedTimeIsTheEmptyCard()
    {
        TimeFixture f;
        f.addOrder(1, QStringLiteral("Сайт"), 50000);
        f.addRow(1, 1, at(11, 0), QVariant(), QVariant()); // still running
        TimeReportCardState s;
        QVERIFY(s.loading());
        await(s.loadTimeReport());
        QVERIFY(!s.loading());
        QVERIFY(s.empty());
        QCOMPARE(s.figures().totalSeconds, 0);
    }

    void figuresOfTheFixture()
    {
        TimeFixture f; // now: Saturday 14 March 2026, 12:00
        f.addOrder(1, QStringLiteral("Сайт"), 50000, 30000);     // 3 h on the fee: 10 000/h
        f.addOrder(2, QStringLiteral("Логотип"), 8000);          // 2 h on the budget: 4 000/h
        f.addOrder(3, QStringLiteral("Баннер"), 0, 0);           // 1.5 h, no income
        f.addOrder(4, QStringLiteral("Визитки"), QVariant(), 5000); // under an hour
        f.addOrder(5, QStringLiteral("Каталог"), QVariant(), 600000); // 600 000/h: past five medians
        f.addOrder(6, QStringLiteral("Мелочь"), 1000);
        f.addRow(1, 1, at(10, 0, 0, 5), at(12, 0, 0, 5), 7200);
        f.addRow(2, 1, at(9, 0), at(10, 0), 3600);
        f.addRow(3, 2, at(10, 0, 0, 12), at(12, 0, 0, 12), 7200);
        f.addRow(4, 3, at(10, 0, 0, 1), at(11, 30, 0, 1), 5400);
        f.addRow(5, 5, at(11, 0, 0, 7), at(12, 0, 0, 7), 3600);  // just before the week
        f.addRow(6, 4, at(12, 30, 0, 7), at(13, 0, 0, 7), 1800); // just inside it
        f.addRow(7, 6, at(10, 0, 0, 13), at(10, 10, 0, 13), 600);
        f.addRow(8, 1, at(11, 30), QVariant(), QVariant()); // running: not counted

        TimeReportCardState s;
        await(s.loadTimeReport());
        QVERIFY(!s.empty());
        QCOMPARE(s.figures().totalSeconds, 29400);
        QCOMPARE(s.totalText(), QStringLiteral("8 ч 10 мин"));
        QCOMPARE(s.figures().weekSeconds, 13200);
        QCOMPARE(tile(s, "week").value("value").toString(), QStringLiteral("3 ч 40 мин"));

        // Rates 10 000, 4 000 and 600 000: median 10 000; without the one
        // above 50 000 the median of 10 000 and 4 000.
        QCOMPARE(s.figures().medianHourRate, 7000.0);
        QCOMPARE(tile(s, "rate").value("value").toString(), formatMoney(7000) + QStringLiteral("/ч"));
        QCOMPARE(tile(s, "rate").value("note").toString(), QStringLiteral("медиана"));

        QCOMPARE(tile(s, "focus").value("value").toString(), QStringLiteral("—"));
        QCOMPARE(tile(s, "focus").value("note").toString(), QStringLiteral("нет сессий"));

        // The four with the most time; bars share the four's sum (27 000 s).
        const QVariantList top = s.topOrders();
        QCOMPARE(top.size(), 4);
        const QStringList titles{QStringLiteral("Сайт"), QStringLiteral("Логотип"), QStringLiteral("Баннер"), QStringLiteral("Каталог")};
        const QList<double> shares{10800.0 / 27000, 7200.0 / 27000, 5400.0 / 27000, 3600.0 / 27000};
        for (int i = 0; i < 4; ++i) {
            const QVariantMap o = top.at(i).toMap();
            QCOMPARE(o.value("title").toString(), titles.at(i));
            QVERIFY(qFuzzyCompare(o.value("share").toDouble(), shares.at(i)));
        }
        QCOMPARE(top.first().toMap().value("taskId").toLongLong(), 1);
        QCOMPARE(top.first().toMap().value("duration").toString(), QStringLiteral("3 ч"));
    }

    void rateNeedsAnHourOfPaidTime()
    {
        TimeFixture f;
        f.addOrder(1, QStringLiteral("Без денег"), QVariant(), QVariant());
        f.addOrder(2, QStringLiteral("Короткий"), 90000, 40000);
        f.addRow(1, 1, at(8, 0), at(10, 0), 7200);
        f.addRow(2, 2, at(10, 0), at(10, 59, 59), 3599);
        TimeReportCardState s;
        await(s.loadTimeReport());
        QCOMPARE(s.figures().medianHourRate, 0.0);
        QCOMPARE(tile(s, "rate").value("value").toString(), QStringLiteral("—"));
        QCOMPARE(tile(s, "rate").value("note").toString(), QStringLiteral("нужен час учёта"));
    }

    // The money pulse and the report read the one rate.
    void rateIsTheMoneyPulsesRate()
    {
        TimeFixture f;
        f.addOrder(1, QStringLiteral("A"), 20000);
        f.addOrder(2, QStringLiteral("B"), 50000, 9000);
        f.addRow(1, 1, at(8, 0), at(10, 0), 7200);
        f.addRow(2, 2, at(10, 0), at(13, 0), 10800);
        TimeReportCardState s;
        await(s.loadTimeReport());
        const WorkTimeFigures wt = await(loadWorkTimeFigures(kNoon.addDays(-13), kNoon.date()));
        QCOMPARE(s.figures().medianHourRate, medianHourRateOf(wt.topOrders));
        QCOMPARE(s.figures().medianHourRate, (10000.0 + 3000.0) / 2);
    }

    void focusTile_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("interrupted");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note");
        QTest::newRow("ten, three broken") << 10 << 3 << "70%" << "10 сессий";
        QTest::newRow("all whole") << 4 << 0 << "100%" << "4 сессий";
        QTest::newRow("none") << 0 << 0 << "—" << "нет сессий";
    }
    void focusTile()
    {
        QFETCH(int, sessions);
        QFETCH(int, interrupted);
        QFETCH(QString, value);
        QFETCH(QString, note);
        TimeFixture f;
        f.addOrder(1, QStringLiteral("Сайт"), 50000);
        f.addRow(100, 1, at(7, 0), at(8, 0), 3600); // some time, so the tiles show
        for (int i = 0; i < sessions; ++i) {
            const QString mark = i < interrupted ? QStringLiteral("focus·прерван×1") : QStringLiteral("focus");
            f.addRow(i + 1, 1, at(9, i), at(9, i, 30), 30, mark);
        }
        TimeReportCardState s;
        await(s.loadTimeReport());
        QCOMPARE(tile(s, "focus").value("value").toString(), value);
        QCOMPARE(tile(s, "focus").value("note").toString(), note);
    }

    void focusShareHoldsInterruptedToSessions_data()
    {
        QTest::addColumn<qint64>("sessions");
        QTest::addColumn<qint64>("interrupted");
        QTest::addColumn<double>("share");
        QTest::newRow("more broken than held") << qint64(3) << qint64(5) << 0.0;
        QTest::newRow("negative broken") << qint64(4) << qint64(-1) << 1.0;
        QTest::newRow("no sessions") << qint64(0) << qint64(2) << 0.0;
    }
    void focusShareHoldsInterruptedToSessions()
    {
        QFETCH(qint64, sessions);
        QFETCH(qint64, interrupted);
        QFETCH(double, share);
        QCOMPARE(TimeReportCardState::focusShare(sessions, interrupted), share);
    }

    void aLoadEndingAfterTheCardWentAwayChangesNothing()
    {
        TimeFixture f;
        f.addOrder(1, QStringLiteral("Сайт"), 50000);
        f.addRow(1, 1, at(8, 0), at(9, 0), 3600);
        auto *s = new TimeReportCardState;
        QCoro::Task<void> load = s->loadTimeReport();
        delete s;
        await(std::move(load));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTimeReport)
#include "tst_timereport.moc"
