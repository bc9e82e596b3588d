#include "../common/testmain.h"
#include "reminders/notificationids.h"

#include <QTest>

using namespace tarvolen;

Q_DECLARE_METATYPE(tarvolen::NotificationKey)

namespace {
Row sourceRow(qint64 id, const QVariant &location = QStringLiteral("Студия"))
{
    return Row{{QStringLiteral("id"), id},
               {QStringLiteral("title"), QStringLiteral("Логотип")},
               {QStringLiteral("datetime"), QStringLiteral("2026-03-06T12:00:00.000")},
               {QStringLiteral("deadline"), QVariant()},
               {QStringLiteral("location"), location},
               {QStringLiteral("status"), QStringLiteral("В работе")},
               {QStringLiteral("checklist"), QStringLiteral("")}};
}
const QDateTime kFifthOfMarch(QDate(2026, 3, 5), QTime(14, 0));
} // namespace

class TestNotificationIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashOfTheDecimalText_data()
    {
        QTest::addColumn<qint64>("record");
        QTest::addColumn<int>("hash");
        QTest::newRow("0") << qint64(0) << 84715695;
        QTest::newRow("1") << qint64(1) << 67938076;
        QTest::newRow("-5") << qint64(-5) << 13439095;
        QTest::newRow("large") << qint64(1834567891234567) << 120282994;
    }
    void hashOfTheDecimalText()
    {
        QFETCH(qint64, record);
        QFETCH(int, hash);
        QCOMPARE(notificationIdHash(record), hash);
    }

    // Each id function on the key the queue uses: the numbers stay those of the scheme.
    void keysCarryTheSchemeNumbers_data()
    {
        QTest::addColumn<NotificationKey>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("id");
        const qint64 big = 1834567891234567;
        QTest::newRow("start") << startAlarmKey(big) << QStringLiteral("start") << QStringLiteral("due") << 388718450;
        QTest::newRow("start day before") << startDayBeforeKey(big) << QStringLiteral("start") << QStringLiteral("due-1d") << 657153906;
        QTest::newRow("deadline") << deadlineAlarmKey(big) << QStringLiteral("deadline") << QStringLiteral("ship") << 1194024818;
        QTest::newRow("deadline day before") << deadlineDayBeforeKey(big) << QStringLiteral("deadline") << QStringLiteral("ship-1d") << 1462460274;
        QTest::newRow("deadline nag 0") << deadlineNagKey(big, 0) << QStringLiteral("deadline") << QStringLiteral("ship-nag0") << 1730895730;
        QTest::newRow("deadline nag 1") << deadlineNagKey(big, 1) << QStringLiteral("deadline") << QStringLiteral("ship-nag1") << 1865113458;
        QTest::newRow("start nag 0") << startNagKey(big, 0) << QStringLiteral("start") << QStringLiteral("due-nag0") << 1999331186;
        QTest::newRow("start nag 1") << startNagKey(big, 1) << QStringLiteral("start") << QStringLiteral("due-nag1") << 2133548914;
        QTest::newRow("nag 7 is nag 1") << startNagKey(big, 7) << QStringLiteral("start") << QStringLiteral("due-nag1") << 2133548914;
        QTest::newRow("step 3 (inside the deadline range)") << stageAlarmKey(big, 3) << QStringLiteral("stage") << QStringLiteral("stage3") << 1197700331;
        QTest::newRow("step 3 day before") << stageDayBeforeKey(big, 3) << QStringLiteral("stage") << QStringLiteral("stage3-1d") << 191067371;
        QTest::newRow("small start") << startAlarmKey(42) << QStringLiteral("start") << QStringLiteral("due") << 42;
        QTest::newRow("small start day before") << startDayBeforeKey(42) << QStringLiteral("start") << QStringLiteral("due-1d") << 500042;
        QTest::newRow("small step 3") << stageAlarmKey(42, 3) << QStringLiteral("stage") << QStringLiteral("stage3") << 1000843;
        QTest::newRow("small step day before is hashed")
            << stageDayBeforeKey(42, 3) << QStringLiteral("stage") << QStringLiteral("stage3-1d")
            << (notificationIdHash(42) & 0x3FFFFF) * 20 + 3 + 0x08000000;
        QTest::newRow("small deadline is hashed")
            << deadlineAlarmKey(42) << QStringLiteral("deadline") << QStringLiteral("ship") << notificationIdHash(42) + 0x40000000;
        QTest::newRow("99 999 999 direct") << startAlarmKey(99999999) << QStringLiteral("start") << QStringLiteral("due") << 99999999;
        QTest::newRow("100 000 000 hashed")
            << startAlarmKey(100000000) << QStringLiteral("start") << QStringLiteral("due") << notificationIdHash(100000000) + 0x10000000;
        QTest::newRow("99 999 999 step direct") << stageAlarmKey(99999999, 19) << QStringLiteral("stage") << QStringLiteral("stage19")
                                                << 99999999 * 20 + 19 + 1000000;
        QTest::newRow("lead") << leadNoticeKey() << QStringLiteral("lead") << QStringLiteral("") << 175177728;
    }
    void keysCarryTheSchemeNumbers()
    {
        QFETCH(NotificationKey, key);
        QFETCH(QString, kind);
        QFETCH(QString, slot);
        QFETCH(int, id);
        QCOMPARE(key.kind, kind);
        QCOMPARE(key.slot, slot);
        QCOMPARE(key.id, id);
        QVERIFY(key.id >= 0);
    }

    void everyFormStaysInSigned32Bits_data()
    {
        QTest::addColumn<qint64>("record");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("negative") << qint64(-5);
        QTest::newRow("last direct") << qint64(99999999);
        QTest::newRow("min") << std::numeric_limits<qint64>::min();
        QTest::newRow("max") << std::numeric_limits<qint64>::max();
    }
    void everyFormStaysInSigned32Bits()
    {
        QFETCH(qint64, record);
        const QList<NotificationKey> keys = orderAlarmKeys(record);
        QCOMPARE(keys.size(), 48);
        QSet<NotificationKey> distinct(keys.begin(), keys.end());
        QCOMPARE(distinct.size(), 48);
        for (const NotificationKey &k : keys) {
            QVERIFY2(k.id >= 0, qPrintable(k.text()));
            QCOMPARE(k.record, record);
        }
    }

    // Numbers collide between records; keys never do.
    void collidingNumbersAreDifferentKeys_data()
    {
        QTest::addColumn<NotificationKey>("a");
        QTest::addColumn<NotificationKey>("b");
        QTest::newRow("hashed step over a deadline")
            << stageAlarmKey(1900000001000025, 3) << deadlineAlarmKey(1900000000184533);
        QTest::newRow("lead among step day-before") << leadNoticeKey() << stageDayBeforeKey(1900000000906152, 0);
        QTest::newRow("small day-before over a small start") << startDayBeforeKey(42) << startAlarmKey(500042);
    }
    void collidingNumbersAreDifferentKeys()
    {
        QFETCH(NotificationKey, a);
        QFETCH(NotificationKey, b);
        QCOMPARE(a.id, b.id);
        QVERIFY(!(a == b));
        QSet<NotificationKey> set{a, b};
        QCOMPARE(set.size(), 2);
    }

    void fingerprintOfNoRowsIsTheDateAlone()
    {
        QCOMPARE(alarmFingerprint({}, kFifthOfMarch), QStringLiteral("26b8f61499c2b1cb3de26469c40f7d5421b81267"));
        QCOMPARE(alarmFingerprint({}, QDateTime(QDate(2026, 3, 5), QTime(0, 0))),
                 alarmFingerprint({}, QDateTime(QDate(2026, 3, 5), QTime(23, 59))));
    }

    void fingerprintFollowsTheRows()
    {
        const Rows one{sourceRow(7)};
        const QString base = alarmFingerprint(one, kFifthOfMarch);
        QCOMPARE(base.size(), 40);
        QCOMPARE(base, base.toLower());
        QCOMPARE(alarmFingerprint(one, kFifthOfMarch.addSecs(3600)), base);
        QVERIFY(alarmFingerprint(one, kFifthOfMarch.addDays(1)) != base);
        // NULL reads as the text "null"; empty contributes nothing.
        QCOMPARE(alarmFingerprint({sourceRow(7, QVariant())}, kFifthOfMarch),
                 alarmFingerprint({sourceRow(7, QStringLiteral("null"))}, kFifthOfMarch));
        QVERIFY(alarmFingerprint({sourceRow(7, QString())}, kFifthOfMarch)
                != alarmFingerprint({sourceRow(7, QVariant())}, kFifthOfMarch));
        for (const char *column : {"status", "title", "datetime", "deadline", "location", "checklist"}) {
            Row changed = sourceRow(7);
            changed.insert(QString::fromLatin1(column), QStringLiteral("другое"));
            QVERIFY2(alarmFingerprint({changed}, kFifthOfMarch) != base, column);
        }
        const Rows two{sourceRow(7), sourceRow(8)};
        const Rows swapped{sourceRow(8), sourceRow(7)};
        QVERIFY(alarmFingerprint(two, kFifthOfMarch) != alarmFingerprint(swapped, kFifthOfMarch));
        QVERIFY(alarmFingerprint(two, kFifthOfMarch) != base);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestNotificationIds)
#include "tst_notificationids.moc"
