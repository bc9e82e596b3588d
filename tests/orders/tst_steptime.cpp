// When a checklist step comes due: its own time, the offset before the
// deadline in exact days, and the nearest year of a "— до dd.mm" suffix.
// Runs in Europe/Berlin so the summer-time changes of 2026 fall inside.
#include "../common/testmain.h"
#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QTest>
#include <ctime>
#include <limits>

using namespace tarvolen;

Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// The local wall time of a result, or "none".
QString shown(const std::optional<QDateTime> &t)
{
    if (!t)
        return QStringLiteral("none");
    return t->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}

void verifyLocalFields(const std::optional<QDateTime> &t)
{
    if (!t)
        return;
    // Callers read the day and hour straight off the value.
    const QDateTime local = t->toLocalTime();
    QCOMPARE(t->date(), local.date());
    QCOMPARE(t->time(), local.time());
}

} // namespace

class TestStepTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void stepEventTime_data()
    {
        QTest::addColumn<QVariantMap>("step");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");

        const QString base = QStringLiteral("2026-03-10T18:00:00");
        auto off = [](const QVariant &v) { return QVariantMap{{QStringLiteral("offsetDays"), v}}; };

        QTest::newRow("own time as it is")
            << QVariantMap{{"datetime", "2026-03-05T15:30:00"}, {"offsetDays", 3}} << base << "2026-03-05T15:30";
        QTest::newRow("own time without seconds") << QVariantMap{{"datetime", "2026-03-05T15:30"}} << QString()
                                                  << "2026-03-05T15:30";
        QTest::newRow("own midnight stays midnight") << QVariantMap{{"datetime", "2026-03-05"}} << base
                                                     << "2026-03-05T00:00";
        QTest::newRow("junk own time falls to the offset")
            << QVariantMap{{"datetime", "завтра"}, {"offsetDays", 3}} << base << "2026-03-07T10:00";
        QTest::newRow("impossible own date falls to the offset")
            << QVariantMap{{"datetime", "2026-02-30T10:00:00"}, {"offsetDays", 3}} << base << "2026-03-07T10:00";
        QTest::newRow("integer offset") << off(3) << base << "2026-03-07T10:00";
        QTest::newRow("offset as text") << off("3") << base << "2026-03-07T10:00";
        QTest::newRow("offset text with blanks") << off(" 3 ") << base << "2026-03-07T10:00";
        QTest::newRow("whole double") << off(3.0) << base << "2026-03-07T10:00";
        QTest::newRow("negative offset lies after") << off(-2) << base << "2026-03-12T10:00";
        QTest::newRow("zero offset on a bare date") << off(0) << "2026-03-10" << "2026-03-10T10:00";
        QTest::newRow("offset not a number") << off("x") << base << "none";
        QTest::newRow("fractional offset") << off(3.5) << base << "none";
        QTest::newRow("boolean offset") << off(true) << base << "none";
        QTest::newRow("null offset") << off(QVariant()) << base << "none";
        QTest::newRow("no offset, no time") << QVariantMap{{"text", "Монтаж — до 7.3"}} << base << "none";
        QTest::newRow("offset of a billion days") << off(qlonglong(1000000000)) << base << "none";
        QTest::newRow("offset of a billion days as text") << off("1000000000") << base << "none";
        QTest::newRow("offset that overflows") << off(std::numeric_limits<qlonglong>::max()) << base << "none";
        QTest::newRow("most negative offset") << off(std::numeric_limits<qlonglong>::min()) << base << "none";
        QTest::newRow("unsigned huge offset") << off(std::numeric_limits<qulonglong>::max()) << base << "none";
        QTest::newRow("offset without a base") << off(3) << QString() << "none";
        QTest::newRow("offset with a junk base") << off(3) << "скоро" << "none";
        // A zoned deadline is read in local time first: 23:30 UTC is 00:30 on the 11th in Berlin.
        QTest::newRow("zoned base read locally") << off(0) << "2026-03-10T23:30:00Z" << "2026-03-11T10:00";
        // 29 March 2026 has 23 hours: 24 h before 00:30 on the 30th is 23:30 on the 28th.
        QTest::newRow("24 h across spring change") << off(1) << "2026-03-30T00:30:00" << "2026-03-28T10:00";
        // 25 October 2026 has 25 hours: 24 h before 23:30 on the 25th is 00:30 on the 25th.
        QTest::newRow("24 h across autumn change") << off(1) << "2026-10-25T23:30:00" << "2026-10-25T10:00";
        QTest::newRow("a week across spring change") << off(7) << "2026-04-02T00:30:00" << "2026-03-25T10:00";
    }
    void stepEventTime()
    {
        QFETCH(QVariantMap, step);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const std::optional<QDateTime> got = tarvolen::stepEventTime(step, base);
        QCOMPARE(shown(got), expected);
        verifyLocalFields(got);
    }

    void nearestDueFromSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");

        QTest::newRow("short day and month") << "Монтаж — до 7.3" << "2026-03-10" << "2026-03-07T10:00";
        QTest::newRow("padded") << "Смонтировать ролик — до 05.03" << "2026-03-10T18:00:00" << "2026-03-05T10:00";
        QTest::newRow("next year nearer") << "Сдать — до 02.01" << "2026-12-30" << "2027-01-02T10:00";
        QTest::newRow("last year nearer") << "Сдать — до 28.12" << "2026-01-03" << "2025-12-28T10:00";
        QTest::newRow("31 February rolls into March") << "Сдать — до 31.02" << "2026-03-01" << "2026-03-03T10:00";
        QTest::newRow("month 13 is next January") << "Сдать — до 05.13" << "2026-06-01" << "2026-01-05T10:00";
        QTest::newRow("day 0 is the month before's last") << "Сдать — до 0.3" << "2026-03-10" << "2026-02-28T10:00";
        // Exactly halfway between 1 July 2025 and 1 July 2026: the earlier year wins.
        QTest::newRow("tie takes the earlier") << "Сдать — до 01.07" << "2025-12-30T21:00:00" << "2025-07-01T10:00";
        QTest::newRow("one minute later takes the later")
            << "Сдать — до 01.07" << "2025-12-30T21:01:00" << "2026-07-01T10:00";
        QTest::newRow("summer day from a winter reference") << "Сдать — до 15.07" << "2026-01-10" << "2025-07-15T10:00";
        QTest::newRow("no suffix") << "Монтаж" << "2026-03-10" << "none";
        QTest::newRow("hyphen instead of dash") << "Монтаж - до 7.3" << "2026-03-10" << "none";
        QTest::newRow("text after the date") << "Монтаж — до 7.3 утром" << "2026-03-10" << "none";
        QTest::newRow("three-digit day") << "Монтаж — до 123.3" << "2026-03-10" << "none";
        QTest::newRow("capital До") << "Монтаж — До 7.3" << "2026-03-10" << "none";
        QTest::newRow("bare suffix without a space before") << "— до 7.3" << "2026-03-10" << "none";
        QTest::newRow("empty own text") << " — до 7.3" << "2026-03-10" << "2026-03-07T10:00";
        QTest::newRow("no reference") << "Монтаж — до 7.3" << QString() << "none";
        QTest::newRow("near the first year") << "Монтаж — до 7.3" << "0001-02-01" << "0001-03-07T10:00";
    }
    void nearestDueFromSuffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        const std::optional<QDateTime> got = tarvolen::nearestDueFromSuffix(text, parseIsoInstant(reference));
        QCOMPARE(shown(got), expected);
        verifyLocalFields(got);
    }

    void nearestFromAZonedReference()
    {
        // 23:30 UTC on 31 December is already 1 January in Berlin: the year is read locally.
        const auto got = tarvolen::nearestDueFromSuffix(QStringLiteral("Сдать — до 01.07"),
                                                       QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC));
        QCOMPARE(shown(got), QStringLiteral("2027-07-01T10:00"));
    }

    void withoutDueSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("suffix cut") << "Смонтировать ролик — до 05.03" << "Смонтировать ролик";
        QTest::newRow("only the last suffix") << "А — до 1.1 — до 2.2" << "А — до 1.1";
        QTest::newRow("no suffix") << "Смонтировать ролик" << "Смонтировать ролик";
        QTest::newRow("empty") << "" << "";
    }
    void withoutDueSuffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ChecklistStepText::withoutDueSuffix(text), expected);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestStepTime)
#include "tst_steptime.moc"
