#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "data/sqliteconnection.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

class TestDataChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifyRaisesTheVersionAndEmptiesTheCache()
    {
        TestEnv env;
        auto db = openDb();
        db->query(QStringLiteral("notes"));
        QSignalSpy spy(&DataVersion::instance(), &DataVersion::changed);
        const int before = DataVersion::instance().value();
        notifyDataChanged();
        notifyDataChanged();
        QCOMPARE(DataVersion::instance().value(), before + 2);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(QueryCache::instance().size(), 0);
    }

    // After writes through the wrapper, which dropped what they touched: the
    // screens hear of it, and what no write touched is still answered from the cache.
    void writtenRaisesTheVersionAndKeepsTheCache()
    {
        TestEnv env;
        auto db = openDb();
        db->query(QStringLiteral("notes"));
        QSignalSpy spy(&DataVersion::instance(), &DataVersion::changed);
        const int before = DataVersion::instance().value();
        const qint64 hits = QueryCache::instance().hits();
        notifyDataWritten();
        QCOMPARE(DataVersion::instance().value(), before + 1);
        QCOMPARE(spy.count(), 1);
        db->query(QStringLiteral("notes"));
        QCOMPARE(QueryCache::instance().hits(), hits + 1);
    }

    // writes[i] rows are inserted before tick i; fires[i] says whether tick i raises the signal.
    void pulseFiresOncePerBurst_data()
    {
        QTest::addColumn<QList<int>>("writes");
        QTest::addColumn<QList<bool>>("fires");
        QTest::newRow("5,5,9,9,9") << QList<int>{0, 0, 4, 0, 0} << QList<bool>{false, false, false, true, false};
        QTest::newRow("5,9,12,12") << QList<int>{0, 4, 3, 0} << QList<bool>{false, false, false, true};
        QTest::newRow("first tick only records") << QList<int>{7, 0, 0} << QList<bool>{false, false, false};
        QTest::newRow("two bursts") << QList<int>{0, 1, 0, 2, 0} << QList<bool>{false, false, true, false, true};
    }

    void pulseFiresOncePerBurst()
    {
        QFETCH(QList<int>, writes);
        QFETCH(QList<bool>, fires);
        TestEnv env;
        auto db = openDb();
        auto &pulse = ChangePulse::instance();
        for (int i = 0; i < writes.size(); ++i) {
            for (int w = 0; w < writes[i]; ++w)
                db->rawInsert(QStringLiteral("INSERT INTO life_days (date) VALUES (?)"), {QStringLiteral("2026-01-%1-%2").arg(i).arg(w)});
            const int before = DataVersion::instance().value();
            await(pulse.pollChangeCount());
            QVERIFY2((DataVersion::instance().value() == before + 1) == fires[i], qPrintable(QStringLiteral("tick %1").arg(i)));
        }
    }

    // This connection's own burst passed the wrapper: the screens hear of it,
    // and the other tables' reads stay cached.
    void pulseKeepsWhatOwnWritesLeft()
    {
        TestEnv env;
        auto db = openDb();
        auto &pulse = ChangePulse::instance();
        await(pulse.pollChangeCount());
        db->query(QStringLiteral("notes"));
        db->insert(QStringLiteral("life_days"), {{QStringLiteral("date"), QStringLiteral("2026-03-01")}});
        await(pulse.pollChangeCount());
        const int before = DataVersion::instance().value();
        await(pulse.pollChangeCount());
        QCOMPARE(DataVersion::instance().value(), before + 1);
        const qint64 hits = QueryCache::instance().hits();
        db->query(QStringLiteral("notes"));
        QCOMPARE(QueryCache::instance().hits(), hits + 1);
    }

    // A commit that never passes this process's connection: the demo-data
    // tool, or a second window, writing the same file.
    void pulseSeesCommitsOfOtherWriters_data()
    {
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("second connection") << false;
        QTest::newRow("second process") << true;
    }

    void pulseSeesCommitsOfOtherWriters()
    {
        QFETCH(bool, otherProcess);
        TestEnv env;
        auto db = openDb();
        auto &pulse = ChangePulse::instance();
        QCOMPARE(db->query(QStringLiteral("life_days")).size(), 0); // now cached
        await(pulse.pollChangeCount());
        const QString path = DatabaseService::instance().databasePath();
        if (otherProcess) {
            QProcess p;
            p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("INSERT INTO life_days (date) VALUES ('2026-03-01');")});
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 0);
        } else {
            auto other = SqliteConnection::open(path);
            other->rawInsert(QStringLiteral("INSERT INTO life_days (date) VALUES ('2026-03-01')"));
        }
        const int before = DataVersion::instance().value();
        await(pulse.pollChangeCount());
        QVERIFY(pulse.pending());
        QCOMPARE(DataVersion::instance().value(), before);
        await(pulse.pollChangeCount());
        QCOMPARE(DataVersion::instance().value(), before + 1);
        QCOMPARE(db->query(QStringLiteral("life_days")).size(), 1);
        await(pulse.pollChangeCount());
        QCOMPARE(DataVersion::instance().value(), before + 1);
    }

    void failingCountLogsAndKeepsState()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        auto db = openDb();
        auto &pulse = ChangePulse::instance();
        await(pulse.pollChangeCount());
        db->rawInsert(QStringLiteral("INSERT INTO life_days (date) VALUES ('d1')"));
        await(pulse.pollChangeCount());
        QVERIFY(pulse.pending());
        const qint64 last = pulse.lastCount();

        svc.closeDatabase();
        QFile f(svc.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
        f.close();
        await(pulse.pollChangeCount());
        QCOMPARE(pulse.lastCount(), last);
        QVERIFY(pulse.pending());
        QVERIFY(LogService::instance().lines().last().contains(QStringLiteral("WARN  [pulse] счётчик изменений не прочитан: ")));
    }

    void pulseTimerCanBeRestarted()
    {
        TestEnv env;
        auto &pulse = ChangePulse::instance();
        pulse.startChangePulse();
        pulse.startChangePulse();
        QVERIFY(pulse.isRunning());
        pulse.stop();
    }

    void recordIdsRiseWithinOneSecond_data()
    {
        QTest::addColumn<QList<quint64>>("draws");
        QTest::addColumn<QList<qint64>>("lowParts");
        QTest::newRow("rising draws") << QList<quint64>{10, 20, 30} << QList<qint64>{10, 20, 30};
        QTest::newRow("lower second draw") << QList<quint64>{500, 3} << QList<qint64>{500, 501};
        QTest::newRow("equal draws") << QList<quint64>{7, 7} << QList<qint64>{7, 8};
        QTest::newRow("top of the range") << QList<quint64>{(1u << 20) - 1, 0} << QList<qint64>{(1 << 20) - 1, 1 << 20};
    }

    void recordIdsRiseWithinOneSecond()
    {
        QFETCH(QList<quint64>, draws);
        QFETCH(QList<qint64>, lowParts);
        TestEnv env;
        const qint64 second = 1'790'000'000;
        FakeClock &clock = test::useClock(QDateTime::fromSecsSinceEpoch(second));
        clock.setExtraMicros(999);
        ScriptedRandom &random = test::useRandom<ScriptedRandom>(draws);
        for (qint64 low : lowParts)
            QCOMPARE(newRecordId(), (second << 20) + low);
    }

    void recordIdsCarryTheirSecond()
    {
        TestEnv env;
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        qint64 last = 0;
        for (int i = 0; i < 1000; ++i) {
            const qint64 id = newRecordId();
            QVERIFY(id > last);
            last = id;
        }
        const qint64 first = newRecordId();
        QVERIFY((first >> 20) >= before);
        QVERIFY((first >> 20) <= QDateTime::currentSecsSinceEpoch() + 1);
        QVERIFY(first < (qint64(1) << 53));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestDataChange)
#include "tst_datachange.moc"
