// The fast date reader against Qt's own reading, in the zone the test runs in
// and across both changes of a zone with summer time.
#include "../common/testmain.h"
#include "platform/isotime.h"

#include <QTest>
#include <ctime>

using namespace tarvolen;

namespace {

// What the reader has always answered: Qt's ISO reading moved to local time.
QDateTime qtReading(const QString &text) { return parseIsoDateTime(text); }

void setZone(const QByteArray &tz)
{
    if (tz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}

// Same instant, same local fields, same offset: what callers read from either.
void compareReadings(const QString &text)
{
    const QDateTime want = qtReading(text);
    const QDateTime got = parseIsoInstant(text);
    QVERIFY2(got.isValid() == want.isValid(), qPrintable(text));
    if (!want.isValid())
        return;
    QVERIFY2(got.toMSecsSinceEpoch() == want.toMSecsSinceEpoch(),
             qPrintable(text + QStringLiteral(": ") + got.toString(Qt::ISODateWithMs) + QStringLiteral(" vs ")
                        + want.toString(Qt::ISODateWithMs)));
    QVERIFY2(got.date() == want.date() && got.time() == want.time(), qPrintable(text));
    QVERIFY2(got.offsetFromUtc() == want.offsetFromUtc(), qPrintable(text));
    QVERIFY2(got == want, qPrintable(text));
}

// A wall time the zone shows twice (the hour after a change back): which of
// the two Qt answers follows the C library's previous conversion.
bool shownTwice(const QDate &d, const QTime &t)
{
    const qint64 wall = QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 kSpan = 30LL * 3600 * 1000;
    const int before = QDateTime::fromMSecsSinceEpoch(wall - kSpan, Qt::LocalTime).offsetFromUtc();
    const int after = QDateTime::fromMSecsSinceEpoch(wall + kSpan, Qt::LocalTime).offsetFromUtc();
    if (before == after)
        return false;
    for (const int off : {before, after}) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(wall - qint64(off) * 1000, Qt::LocalTime);
        if (at.date() != d || at.time() != t)
            return false;
    }
    return true;
}

} // namespace

class TestIsoTime : public QObject
{
    Q_OBJECT

    QByteArray m_savedTz;
    bool m_hadTz = false;

private Q_SLOTS:
    void initTestCase()
    {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
    }
    void cleanup() { setZone(m_hadTz ? m_savedTz : QByteArray()); }

    void readsLikeQt_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        const QList<QByteArray> zones{QByteArray(), "Europe/Moscow", "Europe/Berlin", "America/New_York", "Asia/Kathmandu"};
        const QStringList forms{
            "2026-03-14T09:05:27.123", "2026-03-14T09:05:27", "2026-03-14T09:05:27.123456", "2026-03-14 09:05:27.123",
            "2026-03-14", "2026-03-14T09:05:27.123Z", "2026-03-14T09:05:27Z", "2026-03-14T12:05:27.123+03:00",
            "2026-03-14T02:05:27.000-05:30", "2026-03-14T09:05", "2026-03-14T09:05:27.5", "2026-03-14T09:05:27,123",
            "2026-03-14T09:05:27+0300", "  2026-03-14  ", "1969-12-31T23:59:59.999", "2024-02-29T12:00:00.000",
            "2026-12-31T23:30:00.000-10:00", "2026-01-01T00:30:00.000+14:00", "2026-03-14T24:00:00",
            "2026-02-30", "2026-13-01", "2026-03-14T25:00:00", "2026-03-14T09:60:00", "2026-03-14T09:05:27.123+03",
            "завтра", "", "2026-03-14X09:05:27", "2026-3-14", "20260314", "2026-03-14T09:05:27.123+99:00",
            "0001-01-01T00:00:00.000", "0000-12-31", "9999-12-31T23:59:59.999", "1900-02-28T23:59:59.999", "1900-03-01",
            "2000-02-29T00:00:00.001", "2100-02-29", "1582-10-10T12:00:00.000", "2026-01-31T12:00:00.000+05:45"};
        for (const QByteArray &zone : zones)
            for (const QString &form : forms)
                QTest::newRow(qPrintable((zone.isEmpty() ? QStringLiteral("system") : QString::fromLatin1(zone))
                                         + QStringLiteral(" ") + form))
                    << zone << form;
    }
    void readsLikeQt()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        setZone(zone.isEmpty() ? (m_hadTz ? m_savedTz : QByteArray()) : zone);
        compareReadings(text);
    }

    // Every 20 minutes over the days around each change, as local text and as
    // UTC text: gaps, repeated hours and the steady days on either side.
    void followsSummerTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("around");
        QTest::newRow("Berlin, spring") << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
        QTest::newRow("Berlin, autumn") << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
        QTest::newRow("New York, spring") << QByteArray("America/New_York") << QDateTime(QDate(2026, 3, 8), QTime(7, 0), Qt::UTC);
        QTest::newRow("Sydney, autumn") << QByteArray("Australia/Sydney") << QDateTime(QDate(2026, 4, 4), QTime(16, 0), Qt::UTC);
    }
    void followsSummerTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, around);
        setZone(zone);
        for (qint64 m = -3 * 24 * 60; m <= 3 * 24 * 60; m += 20) {
            const QDateTime utc = around.addSecs(m * 60);
            compareReadings(utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
            // The same wall time read as local text: in a gap or a repeated hour Qt decides.
            compareReadings(utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
            compareReadings(utc.toString(QStringLiteral("yyyy-MM-dd")));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Offsets read under one zone are not used under the next.
    void forgetsTheZoneWhenItChanges()
    {
        const QString text = QStringLiteral("2026-07-01T12:00:00.000");
        setZone("Europe/Moscow");
        QCOMPARE(parseIsoInstant(text).offsetFromUtc(), 3 * 3600);
        setZone("Europe/Berlin");
        QCOMPARE(parseIsoInstant(text).offsetFromUtc(), 2 * 3600);
        QCOMPARE(parseIsoInstant(text).toMSecsSinceEpoch(), QDateTime(QDate(2026, 7, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(localInstant(QDate(2026, 1, 1)).offsetFromUtc(), 3600);
    }

    // Every day of a span, at the hours where changes fall and the day's
    // ends: midnight gaps and hours before a repeated one, changes of two and three
    // hours, a skipped day, the first days Qt reads by the system's rules and
    // the days before them it reads by the standard offset.
    void readsEveryDayLikeQt_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("rule text") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("New York around 1970") << QByteArray("America/New_York") << QDate(1969, 10, 1) << QDate(1970, 5, 31);
        QTest::newRow("Sao Paulo, midnight changes") << QByteArray("America/Sao_Paulo") << QDate(2018, 1, 15) << QDate(2018, 12, 15);
        QTest::newRow("Havana") << QByteArray("America/Havana") << QDate(2020, 1, 1) << QDate(2020, 12, 31);
        QTest::newRow("Santiago") << QByteArray("America/Santiago") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("Lord Howe, half an hour") << QByteArray("Australia/Lord_Howe") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("Dublin") << QByteArray("Europe/Dublin") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("Moscow, two hours back") << QByteArray("Europe/Moscow") << QDate(2014, 9, 1) << QDate(2014, 12, 1);
        QTest::newRow("Casey, three hours") << QByteArray("Antarctica/Casey") << QDate(2009, 10, 1) << QDate(2010, 4, 1);
        QTest::newRow("Apia, a skipped day") << QByteArray("Pacific/Apia") << QDate(2011, 9, 1) << QDate(2012, 1, 31);
    }
    void readsEveryDayLikeQt()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        setZone(zone);
        const QList<QTime> times{QTime(0, 0), QTime(0, 30), QTime(1, 30), QTime(2, 30), QTime(12, 0), QTime(22, 30),
                                 QTime(23, 30), QTime(23, 59, 59, 999)};
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            for (const QTime &t : times) {
                if (shownTwice(d, t))
                    continue;
                const QDateTime want(d, t);
                const QDateTime got = localInstant(d, t);
                const QString at = d.toString(Qt::ISODate) + u' ' + t.toString(QStringLiteral("HH:mm:ss.zzz"));
                QVERIFY2(got.isValid() == want.isValid(), qPrintable(at));
                if (want.isValid()) {
                    QVERIFY2(got.toMSecsSinceEpoch() == want.toMSecsSinceEpoch(), qPrintable(at));
                    QVERIFY2(got.date() == want.date() && got.time() == want.time(), qPrintable(at));
                    QVERIFY2(got.offsetFromUtc() == want.offsetFromUtc(), qPrintable(at));
                }
                compareReadings(d.toString(Qt::ISODate) + u'T' + t.toString(QStringLiteral("HH:mm:ss.zzz")));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    void convertsLocalValues_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("utcMs"); // -1: an invalid value
        auto at = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
        };
        QTest::newRow("steady day") << QByteArray("Europe/Berlin") << at(2026, 6, 1, 0, 0);
        QTest::newRow("first 2:30 of autumn") << QByteArray("Europe/Berlin") << at(2026, 10, 25, 0, 30);
        QTest::newRow("second 2:30 of autumn") << QByteArray("Europe/Berlin") << at(2026, 10, 25, 1, 30);
        QTest::newRow("spring morning") << QByteArray("Europe/Berlin") << at(2026, 3, 29, 5, 0);
        QTest::newRow("invalid") << QByteArray("Europe/Berlin") << qint64(-1);
    }
    void convertsLocalValues()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, utcMs);
        setZone(zone);
        const QDateTime t = utcMs < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
        const QDateTime fixed = asInstant(t);
        QCOMPARE(fixed.isValid(), t.isValid());
        if (!t.isValid())
            return;
        QCOMPARE(fixed.toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
        QCOMPARE(fixed.date(), t.date());
        QCOMPARE(fixed.time(), t.time());
        QCOMPARE(localInstant(t.date(), t.time()), QDateTime(t.date(), t.time()));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestIsoTime)
#include "tst_isotime.moc"
