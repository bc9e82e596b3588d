#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/querycache.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "reminders/importantevents.h"
#include "reminders/signalsgenerator.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// A Saturday; its week turns on Thursday 19 March at 00:00 UTC.
const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        ImportantEventsService::instance().resetForTest();
    }
    ~Fixture()
    {
        Clock::setInstance(nullptr);
    }
    qint64 order(Row values)
    {
        Row r{{QStringLiteral("type"), kOrderType},
              {QStringLiteral("title"), QStringLiteral("Логотип")},
              {QStringLiteral("status"), QStringLiteral("В работе")},
              {QStringLiteral("body"), QString()},
              {QStringLiteral("createdAt"), toIsoLocal(kNow.addDays(-1))}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            r.insert(it.key(), it.value());
        return await(insertNote(r));
    }
    qint64 pay(qint64 orderId, double amount, const QDateTime &paidAt, const QDateTime &plannedAt = {})
    {
        PaymentFields p;
        p.paidAt = paidAt;
        p.plannedAt = plannedAt;
        return await(insertPayment(orderId, amount, p));
    }
    void chat(qint64 taskId, const QDateTime &last)
    {
        openDb()->insert(QStringLiteral("chats"), {{QStringLiteral("id"), newRecordId()},
                                                   {QStringLiteral("type"), QStringLiteral("task")},
                                                   {QStringLiteral("title"), QStringLiteral("чат заказа")},
                                                   {QStringLiteral("taskId"), taskId},
                                                   {QStringLiteral("createdAt"), toIsoLocal(kNow.addDays(-20))},
                                                   {QStringLiteral("lastMessageAt"), toIsoLocal(last)}});
    }
    void run() { await(generateSignals()); }
    Rows events(const QString &type = {})
    {
        auto db = openDb();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        return type.isEmpty() ? db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY id"))
                              : db->rawQuery(QStringLiteral("SELECT * FROM important_events WHERE type = ? ORDER BY id"), {type});
    }
    QString week() const { return QString::number(signalWeekNumber(clock->now())); }
    static QString iso(const QDateTime &t) { return toIsoLocal(t); }
};

QString str(const Row &r, const char *col) { return r.value(QString::fromLatin1(col)).toString(); }

} // namespace

class TestSignalsGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overdueOncePerWeek()
    {
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("deadline"), f.iso(kNow.addDays(-1))}});
        f.run();
        Rows rows = f.events(QStringLiteral("overdue"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(str(rows[0], "title"), QStringLiteral("«Логотип»"));
        QCOMPARE(str(rows[0], "body"), QStringLiteral("Сдача была 13.03, заказ не закрыт."));
        QCOMPARE(str(rows[0], "refType"), QStringLiteral("task"));
        QCOMPARE(rows[0].value(QStringLiteral("refId")).toLongLong(), id);
        QCOMPARE(str(rows[0], "dedupKey"), QStringLiteral("overdue-%1-%2").arg(id).arg(f.week()));
        // A restart in the same week: the key cache is gone, the stored key holds.
        ImportantEventsService::instance().resetForTest();
        f.run();
        QCOMPARE(f.events(QStringLiteral("overdue")).size(), 1);
        f.clock->set(kNow.addDays(7));
        f.run();
        QCOMPARE(f.events(QStringLiteral("overdue")).size(), 2);
    }

    void weekTurnsOnThursdayUtc()
    {
        const QDateTime wed(QDate(2026, 3, 18), QTime(23, 59, 59), Qt::UTC);
        const QDateTime thu(QDate(2026, 3, 19), QTime(0, 0), Qt::UTC);
        QCOMPARE(signalWeekNumber(thu), signalWeekNumber(wed) + 1);
        QCOMPARE(signalWeekNumber(thu), thu.toMSecsSinceEpoch() / 604800000);
    }

    // A date-only deadline is due at 10:00 of its day, as the agenda and the alarm have it.
    void dateOnlyDeadlineOnItsDay_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("09:00") << QTime(9, 0) << false;
        QTest::newRow("09:59") << QTime(9, 59) << false;
        QTest::newRow("10:01") << QTime(10, 1) << true;
    }
    void dateOnlyDeadlineOnItsDay()
    {
        QFETCH(QTime, at);
        QFETCH(bool, overdue);
        Fixture f;
        f.clock->set(QDateTime(QDate(2026, 3, 5), at));
        f.order({{QStringLiteral("deadline"), QStringLiteral("2026-03-05")},
                 {QStringLiteral("createdAt"), QStringLiteral("2026-03-04T12:00:00.000")}});
        f.run();
        const Rows rows = f.events(QStringLiteral("overdue"));
        QCOMPARE(rows.size(), overdue ? 1 : 0);
        if (overdue)
            QCOMPARE(str(rows[0], "body"), QStringLiteral("Сдача была 05.03, заказ не закрыт."));
    }

    void overdueIsNeverAlsoStale()
    {
        Fixture f;
        f.order({{QStringLiteral("deadline"), f.iso(kNow.addDays(-1))}, {QStringLiteral("createdAt"), f.iso(kNow.addDays(-10))}});
        f.run();
        QCOMPARE(f.events(QStringLiteral("overdue")).size(), 1);
        QCOMPARE(f.events(QStringLiteral("stale")).size(), 0);
    }

    void staleByLastActivity_data()
    {
        QTest::addColumn<int>("chatDaysAgo"); // -1: no chat
        QTest::addColumn<QString>("body");    // empty: no event
        QTest::newRow("no chat") << -1 << QStringLiteral("Ни сообщений, ни правок с 04.03. Клиент молчит?");
        QTest::newRow("chat 2 days ago") << 2 << QString();
        QTest::newRow("chat 8 days ago") << 8 << QStringLiteral("Ни сообщений, ни правок с 06.03. Клиент молчит?");
        QTest::newRow("chat before creation") << 15 << QStringLiteral("Ни сообщений, ни правок с 04.03. Клиент молчит?");
    }
    void staleByLastActivity()
    {
        QFETCH(int, chatDaysAgo);
        QFETCH(QString, body);
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("createdAt"), f.iso(kNow.addDays(-10))}});
        if (chatDaysAgo >= 0)
            f.chat(id, kNow.addDays(-chatDaysAgo));
        f.run();
        const Rows rows = f.events(QStringLiteral("stale"));
        QCOMPARE(rows.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) {
            QCOMPARE(str(rows[0], "body"), body);
            QCOMPARE(str(rows[0], "dedupKey"), QStringLiteral("stale-%1-%2").arg(id).arg(f.week()));
        }
    }

    void latePayment_data()
    {
        QTest::addColumn<int>("plannedDaysAgo");
        QTest::addColumn<bool>("late");
        QTest::newRow("yesterday") << 1 << true;
        QTest::newRow("today") << 0 << false;
    }
    void latePayment()
    {
        QFETCH(int, plannedDaysAgo);
        QFETCH(bool, late);
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("clientName"), QStringLiteral("Ромашка")}, {QStringLiteral("amount"), QStringLiteral("30000")}});
        const qint64 pay = f.pay(id, 15000, {}, QDateTime(kNow.date().addDays(-plannedDaysAgo), QTime(9, 0)));
        f.run();
        const Rows rows = f.events(QStringLiteral("money"));
        QCOMPARE(rows.size(), late ? 1 : 0);
        if (late) {
            QCOMPARE(str(rows[0], "title"), QStringLiteral("Оплата просрочена: Ромашка («Логотип»)"));
            QCOMPARE(str(rows[0], "body"), QStringLiteral("Обещали 15 000 ₽ к 13.03, платёж не пришёл. Напомнить клиенту?"));
            QCOMPARE(str(rows[0], "dedupKey"), QStringLiteral("payoverdue-%1-%2").arg(pay).arg(f.week()));
        }
    }

    // Budget 100 000, fee 80 000, 50 000 paid: 80 000 − 50 000 × 80 000 / 100 000.
    void restAfterDelivery()
    {
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("status"), QStringLiteral("Сдан")},
                                   {QStringLiteral("amount"), QStringLiteral("100000")},
                                   {QStringLiteral("fee"), QStringLiteral("80000")},
                                   {QStringLiteral("deadline"), f.iso(kNow.addDays(-3))},
                                   {QStringLiteral("createdAt"), f.iso(kNow.addDays(-30))}});
        f.pay(id, 50000, kNow.addDays(-2));
        f.run();
        const Rows rows = f.events();
        QCOMPARE(rows.size(), 1); // done: no overdue, no stale
        QCOMPARE(str(rows[0], "type"), QStringLiteral("money"));
        QCOMPARE(str(rows[0], "title"), QStringLiteral("Заказ сдан, оплата не закрыта: «Логотип»"));
        QCOMPARE(str(rows[0], "body"), QStringLiteral("Осталось получить 40 000 ₽."));
        QCOMPARE(str(rows[0], "dedupKey"), QStringLiteral("payrest-%1-%2").arg(id).arg(f.week()));
    }

    void paidInFullLeavesNoRest()
    {
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("status"), QStringLiteral("Завершено")}, {QStringLiteral("amount"), QStringLiteral("0.3")}});
        f.pay(id, 0.1, kNow.addDays(-2));
        f.pay(id, 0.2, kNow.addDays(-2));
        f.run();
        QCOMPARE(f.events().size(), 0);
    }

    void cancelledGivesNothing()
    {
        Fixture f;
        const qint64 id = f.order({{QStringLiteral("status"), QStringLiteral("Отменён")},
                                   {QStringLiteral("deadline"), f.iso(kNow.addDays(-3))},
                                   {QStringLiteral("amount"), QStringLiteral("10000")},
                                   {QStringLiteral("taxPercent"), QStringLiteral("6")},
                                   {QStringLiteral("createdAt"), f.iso(kNow.addDays(-30))}});
        f.pay(id, 5000, {}, kNow.addDays(-5));
        f.pay(id, 5000, QDateTime(QDate(2026, 2, 10), QTime(12, 0)));
        f.clock->set(QDateTime(QDate(2026, 3, 21), QTime(12, 0)));
        f.run();
        QCOMPARE(f.events().size(), 0);
    }

    void taxLine_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("percent"); // the order's own; empty: the client's by the regime
        QTest::addColumn<QDate>("paidOn");
        QTest::addColumn<QString>("body");    // empty: no tax event
        QTest::addColumn<QString>("key");
        const QString npd = QStringLiteral("≈%1 с полученного (по проценту заказов). НПД платится до 28-го.");
        // Budget 100 000, fee 50 000, 40 000 paid last month: the income share is 20 000.
        QTest::newRow("19th") << QDate(2026, 3, 19) << "npd" << "6" << QDate(2026, 2, 10) << QString() << QString();
        QTest::newRow("20th") << QDate(2026, 3, 20) << "npd" << "6" << QDate(2026, 2, 10) << npd.arg(QStringLiteral("1 200 ₽"))
                              << QStringLiteral("tax-2026-03");
        QTest::newRow("paid this month") << QDate(2026, 3, 20) << "npd" << "6" << QDate(2026, 3, 2) << QString() << QString();
        QTest::newRow("January: December counts") << QDate(2026, 1, 25) << "npd" << "6" << QDate(2025, 12, 30)
                                                  << npd.arg(QStringLiteral("1 200 ₽")) << QStringLiteral("tax-2026-01");
        QTest::newRow("usn6: the whole sum") << QDate(2026, 3, 20) << "usn6" << "6" << QDate(2026, 2, 10)
                                             << npd.arg(QStringLiteral("2 400 ₽")) << QStringLiteral("tax-2026-03");
        QTest::newRow("none") << QDate(2026, 3, 20) << "none" << "6" << QDate(2026, 2, 10) << QString() << QString();
        QTest::newRow("npd, a person") << QDate(2026, 3, 20) << "npd" << "" << QDate(2026, 2, 10)
                                       << npd.arg(QStringLiteral("800 ₽")) << QStringLiteral("tax-2026-03");
    }
    void taxLine()
    {
        QFETCH(QDate, today);
        QFETCH(QString, mode);
        QFETCH(QString, percent);
        QFETCH(QDate, paidOn);
        QFETCH(QString, body);
        QFETCH(QString, key);
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("taxMode"), mode);
        f.clock->set(QDateTime(today, QTime(12, 0)));
        const qint64 id = f.order({{QStringLiteral("status"), QStringLiteral("В работе")},
                                   {QStringLiteral("amount"), QStringLiteral("100000")},
                                   {QStringLiteral("fee"), QStringLiteral("50000")},
                                   {QStringLiteral("taxPercent"), percent},
                                   {QStringLiteral("createdAt"), f.iso(QDateTime(today, QTime(11, 0)))}});
        f.pay(id, 40000, QDateTime(paidOn, QTime(12, 0)));
        f.run();
        const Rows rows = f.events(QStringLiteral("money"));
        QCOMPARE(rows.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) {
            QCOMPARE(str(rows[0], "title"), QStringLiteral("Отложите на налог за прошлый месяц"));
            QCOMPARE(str(rows[0], "body"), body);
            QCOMPARE(str(rows[0], "dedupKey"), key);
            QCOMPARE(str(rows[0], "refType"), QString());
            QCOMPARE(rows[0].value(QStringLiteral("refId")).toLongLong(), 0);
        }
    }

    // A run that finds every signal filed writes nothing, so it keeps every
    // screen's cached reads; the filed tax line included.
    void filedTaxLineWritesNothing()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("taxMode"), QStringLiteral("npd"));
        f.clock->set(QDateTime(QDate(2026, 3, 21), QTime(12, 0)));
        const qint64 id = f.order({{QStringLiteral("amount"), QStringLiteral("20000")}, {QStringLiteral("taxPercent"), QStringLiteral("6")}});
        f.pay(id, 20000, QDateTime(QDate(2026, 2, 10), QTime(12, 0)));
        f.run();
        QCOMPARE(f.events(QStringLiteral("money")).size(), 1);
        (void)listOrders(*openDb()); // a screen's read, kept until the next write
        f.run();
        const qint64 misses = QueryCache::instance().misses();
        (void)listOrders(*openDb());
        QCOMPARE(QueryCache::instance().misses(), misses);
        QCOMPARE(f.events(QStringLiteral("money")).size(), 1);
    }

    // A company client pays the regime's company rate.
    void companyClientRate()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("taxMode"), QStringLiteral("npd"));
        openDb()->insert(QStringLiteral("clients"), {{QStringLiteral("id"), newRecordId()},
                                                     {QStringLiteral("name"), QStringLiteral(" ООО Ромашка ")},
                                                     {QStringLiteral("company"), QStringLiteral("Ромашка")},
                                                     {QStringLiteral("createdAt"), f.iso(kNow.addDays(-40))}});
        f.clock->set(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        const qint64 id = f.order({{QStringLiteral("clientName"), QStringLiteral("ооо ромашка")},
                                   {QStringLiteral("amount"), QStringLiteral("20000")},
                                   {QStringLiteral("createdAt"), f.iso(kNow)}});
        f.pay(id, 20000, QDateTime(QDate(2026, 2, 10), QTime(12, 0)));
        f.run();
        const Rows rows = f.events(QStringLiteral("money"));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(str(rows[0], "body").startsWith(QStringLiteral("≈1 200 ₽")), qPrintable(str(rows[0], "body")));
    }

    // Stored times are read by their day where it settles the rule and
    // parsed near the boundary or in any other form; the outcome is the
    // moment's either way (now: 14.03 12:00).
    void storedTimeForms_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type"); // the event it gives
        QTest::addColumn<bool>("filed");
        const QString dl = QStringLiteral("deadline"), cr = QStringLiteral("createdAt"), pl = QStringLiteral("plannedAt");
        const QString overdue = QStringLiteral("overdue"), stale = QStringLiteral("stale"), money = QStringLiteral("money");
        QTest::newRow("deadline two days back") << dl << "2026-03-12T12:00:00.000" << overdue << true;
        QTest::newRow("deadline two days on") << dl << "2026-03-16T09:00:00.000" << overdue << false;
        QTest::newRow("deadline last night") << dl << "2026-03-13T23:59:59" << overdue << true;
        QTest::newRow("deadline a moment ago") << dl << "2026-03-14T11:59:59.999" << overdue << true;
        QTest::newRow("deadline in a moment") << dl << "2026-03-14T12:00:01.000" << overdue << false;
        QTest::newRow("date-only today") << dl << "2026-03-14" << overdue << true;
        QTest::newRow("date-only tomorrow") << dl << "2026-03-15" << overdue << false;
        QTest::newRow("date-only two days back") << dl << "2026-03-12" << overdue << true;
        QTest::newRow("deadline with spaces") << dl << " 2026-03-11T12:00:00.000 " << overdue << true;
        QTest::newRow("deadline with a space") << dl << "2026-03-11 12:00:00" << overdue << true;
        QTest::newRow("deadline in UTC") << dl << "2026-03-10T12:00:00Z" << overdue << true;
        QTest::newRow("deadline with microseconds") << dl << "2026-03-10T12:00:00.000123" << overdue << true;
        QTest::newRow("no such day") << dl << "2026-02-30T10:00:00.000" << overdue << false;
        QTest::newRow("24:00, the next midnight") << dl << "2026-03-10T24:00:00.000" << overdue << true;
        QTest::newRow("year zero") << dl << "0000-03-10T10:00:00.000" << overdue << false;
        QTest::newRow("created five days ago") << cr << "2026-03-09T00:00:00.000" << stale << false;
        QTest::newRow("created a second short of a week") << cr << "2026-03-07T12:00:01.000" << stale << false;
        QTest::newRow("created a week ago") << cr << "2026-03-07T12:00:00.000" << stale << true;
        QTest::newRow("created eight days ago") << cr << "2026-03-06" << stale << true;
        QTest::newRow("created nine days ago") << cr << "2026-03-05T23:00:00.000" << stale << true;
        QTest::newRow("created in the future") << cr << "2026-04-01T10:00:00.000" << stale << false;
        QTest::newRow("created in UTC") << cr << "2026-03-01T10:00:00Z" << stale << true;
        QTest::newRow("planned last night") << pl << "2026-03-13T23:59:59.000" << money << true;
        QTest::newRow("planned at midnight") << pl << "2026-03-14T00:00:00.000" << money << false;
        QTest::newRow("planned yesterday, date only") << pl << "2026-03-13" << money << true;
        QTest::newRow("planned long ago") << pl << "2025-12-01T10:00:00" << money << true;
        QTest::newRow("planned junk") << pl << "скоро" << money << false;
    }
    void storedTimeForms()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(bool, filed);
        Fixture f;
        Row order{{QStringLiteral("createdAt"), f.iso(kNow.addDays(-1))}};
        if (column != QLatin1String("plannedAt"))
            order.insert(column, text);
        const qint64 id = f.order(order);
        if (column == QLatin1String("plannedAt")) {
            const qint64 pay = f.pay(id, 1000, {});
            openDb()->rawUpdate(QStringLiteral("UPDATE payments SET plannedAt = ? WHERE id = ?"), {text, pay});
        }
        f.run();
        QCOMPARE(f.events(type).size(), filed ? 1 : 0);
        QCOMPARE(f.events().size(), filed ? 1 : 0);
    }

    // Bad rows are skipped, not the whole run.
    void junkRowsAreSkipped()
    {
        Fixture f;
        f.order({{QStringLiteral("deadline"), QStringLiteral("когда-нибудь")}, {QStringLiteral("createdAt"), QStringLiteral("вчера")}});
        f.order({{QStringLiteral("amount"), QStringLiteral("NaN")}, {QStringLiteral("fee"), QStringLiteral("1e308")},
                 {QStringLiteral("status"), QStringLiteral("Сдан")}});
        f.order({{QStringLiteral("title"), QStringLiteral("Баннер")}, {QStringLiteral("deadline"), f.iso(kNow.addDays(-2))}});
        f.run();
        const Rows rows = f.events();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(str(rows[0], "title"), QStringLiteral("«Баннер»"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSignalsGenerator)
#include "tst_signalsgenerator.moc"
