#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "time/dayjournal.h"

#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

class TestDayJournal : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> m_env;

    Row dayRow(const QString &day)
    {
        const Rows rows = await(DatabaseService::instance().getDatabase())
                              ->query(QStringLiteral("life_days"), {}, QStringLiteral("date = ?"), {day});
        return rows.value(0);
    }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void dayKeys_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("key");
        QTest::newRow("padded") << QDateTime(QDate(2026, 3, 7), QTime(10, 0)) << "2026-03-07";
        QTest::newRow("last minute of the year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)) << "2025-12-31";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 11, 1), QTime(0, 0)) << "2026-11-01";
        QTest::newRow("UTC moment reads as its local day")
            << QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC)
            << QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC).toLocalTime().date().toString(Qt::ISODate);
    }
    void dayKeys()
    {
        QFETCH(QDateTime, moment);
        QTEST(dayKey(moment), "key");
    }

    // Credits add up in SQL; nothing is written for 0 or less.
    void focusMinutesAddUp_data()
    {
        QTest::addColumn<QList<int>>("credits");
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<int>("minutes");
        QTest::newRow("zero writes no row") << QList<int>{0} << false << 0;
        QTest::newRow("negative writes no row") << QList<int>{-5} << false << 0;
        QTest::newRow("first credit creates the row") << QList<int>{25} << true << 25;
        QTest::newRow("second credit adds") << QList<int>{25, 10} << true << 35;
        QTest::newRow("zero after a credit keeps it") << QList<int>{25, 0, -3} << true << 25;
    }
    void focusMinutesAddUp()
    {
        QFETCH(QList<int>, credits);
        for (int c : credits)
            await(addFocusMinutes(QStringLiteral("2026-03-10"), c));
        const Row r = dayRow(QStringLiteral("2026-03-10"));
        QFETCH(bool, rowExists);
        QCOMPARE(!r.isEmpty(), rowExists);
        if (rowExists) {
            QTEST(r.value(QStringLiteral("focusMinutes")).toInt(), "minutes");
            QCOMPARE(r.value(QStringLiteral("energy")).toString(), QString());
        }
    }

    void energyKeepsFocusMinutes()
    {
        const QString day = QStringLiteral("2026-03-10");
        await(addFocusMinutes(day, 40));
        await(setDayEnergy(day, QStringLiteral("высокая")));
        Row r = dayRow(day);
        QCOMPARE(r.value(QStringLiteral("energy")).toString(), QStringLiteral("высокая"));
        QCOMPARE(r.value(QStringLiteral("focusMinutes")).toInt(), 40);
        // The empty text clears the check-in; the energy first, then a credit.
        await(setDayEnergy(day, QString()));
        await(setDayEnergy(QStringLiteral("2026-03-11"), QStringLiteral("низкая")));
        await(addFocusMinutes(QStringLiteral("2026-03-11"), 5));
        QCOMPARE(dayRow(day).value(QStringLiteral("energy")).toString(), QString());
        r = dayRow(QStringLiteral("2026-03-11"));
        QCOMPARE(r.value(QStringLiteral("energy")).toString(), QStringLiteral("низкая"));
        QCOMPARE(r.value(QStringLiteral("focusMinutes")).toInt(), 5);
    }

    void lifeDaysNewestFirstAtMost28()
    {
        const QDate start(2026, 1, 1);
        for (int i = 0; i < 30; ++i)
            await(addFocusMinutes(dayKey(start.addDays(i)), i + 1));
        const Rows rows = await(lifeDays());
        QCOMPARE(rows.size(), 28);
        QCOMPARE(rows.first().value(QStringLiteral("date")).toString(), QStringLiteral("2026-01-30"));
        QCOMPARE(rows.last().value(QStringLiteral("date")).toString(), QStringLiteral("2026-01-03"));
    }
};

TARVOLEN_TEST_MAIN(TestDayJournal)
#include "tst_dayjournal.moc"
