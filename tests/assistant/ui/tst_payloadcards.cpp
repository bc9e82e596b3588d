// Card payloads as the message list reads them: which card, which texts,
// whether a tap opens a record, and the bounded decode cache.
#include "../../common/testmain.h"
#include "assistant/ui/payloadcards.h"
#include "assistant/ui/thinkingclock.h"
#include "platform/clock.h"

#include <QTest>

using namespace tarvolen;

class TestPayloadCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cards_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("expected"); // fields that must read so
        QTest::addColumn<qint64>("openId");        // -1: no tap

        QTest::newRow("list is no card") << "[]" << "" << QVariantMap{} << qint64(-1);
        QTest::newRow("unknown card") << R"({"card":"task","id":3})" << "" << QVariantMap{} << qint64(-1);
        QTest::newRow("broken json") << R"({"card":"order",)" << "" << QVariantMap{} << qint64(-1);
        QTest::newRow("no card key") << R"({"id":3})" << "" << QVariantMap{} << qint64(-1);
        QTest::newRow("order")
            << R"({"card":"order","id":12,"client":"НеоСфера","title":"Съёмка","amount":"50 000 ₽","status":"В работе","datetime":"2026-12-20T14:30","deadline":"2026-12-25","code":"ORD-12"})"
            << "order"
            << QVariantMap{{"client", "НеоСфера"}, {"title", "Съёмка"}, {"amount", "50 000 ₽"}, {"status", "В работе"},
                           {"start", "2026-12-20T14:30"}, {"deadline", "2026-12-25"}, {"code", "ORD-12"}}
            << qint64(12);
        QTest::newRow("order without status reads Новые")
            << R"({"card":"order","id":1})" << "order" << QVariantMap{{"status", "Новые"}, {"client", ""}} << qint64(1);
        QTest::newRow("order with null status reads Новые")
            << R"({"card":"order","status":null})" << "order" << QVariantMap{{"status", "Новые"}} << qint64(-1);
        QTest::newRow("order with empty status keeps it empty")
            << R"({"card":"order","id":2,"status":""})" << "order" << QVariantMap{{"status", ""}} << qint64(2);
        QTest::newRow("id as text is not tappable")
            << R"({"card":"order","id":"12"})" << "order" << QVariantMap{} << qint64(-1);
        QTest::newRow("fractional id is not tappable")
            << R"({"card":"client","id":1.5,"name":"Анна"})" << "client" << QVariantMap{{"name", "Анна"}} << qint64(-1);
        QTest::newRow("numbers read as their text")
            << R"({"card":"order","amount":50000,"title":true})" << "order"
            << QVariantMap{{"amount", "50000"}, {"title", "true"}} << qint64(-1);
        QTest::newRow("client")
            << R"({"card":"client","id":7,"name":"Анна","subtitle":"ООО Ромашка","phone":"+7 900 000-00-00","code":"CLI-7"})"
            << "client"
            << QVariantMap{{"name", "Анна"}, {"subtitle", "ООО Ромашка"}, {"phone", "+7 900 000-00-00"}, {"code", "CLI-7"}}
            << qint64(7);
        QTest::newRow("expense without flag is positive")
            << R"({"card":"expense","taskId":4,"taskTitle":"Съёмка","lines":[{"title":"Такси","amount":"800 ₽"},5,{"amount":"100 ₽"}],"total":"900 ₽","profit":"49 100 ₽"})"
            << "expense"
            << QVariantMap{{"taskTitle", "Съёмка"}, {"total", "900 ₽"}, {"profit", "49 100 ₽"}, {"profitPositive", true},
                           {"lines", QVariantList{QVariantMap{{"title", "Такси"}, {"amount", "800 ₽"}},
                                                  QVariantMap{{"title", ""}, {"amount", "100 ₽"}}}}}
            << qint64(4);
        QTest::newRow("expense with false flag is negative")
            << R"({"card":"expense","profitPositive":false,"profit":"-100 ₽"})" << "expense"
            << QVariantMap{{"profitPositive", false}, {"lines", QVariantList{}}} << qint64(-1);
        QTest::newRow("only a JSON false is negative")
            << R"({"card":"expense","profitPositive":"false"})" << "expense" << QVariantMap{{"profitPositive", true}}
            << qint64(-1);
        QTest::newRow("lines that are no list draw none")
            << R"({"card":"expense","lines":{"title":"Такси"},"taskId":"4"})" << "expense"
            << QVariantMap{{"lines", QVariantList{}}} << qint64(-1);
    }
    void cards()
    {
        QFETCH(QString, payload);
        QFETCH(QString, kind);
        QFETCH(QVariantMap, expected);
        QFETCH(qint64, openId);
        PayloadCardCache cache;
        const PayloadCard card = cache.card(payload);
        QCOMPARE(card.kindName(), kind);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(card.fields.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + card.fields.value(it.key()).toString()));
        QCOMPARE(card.openId.value_or(-1), openId);
    }

    // Above 300 entries the cache is emptied whole before the next one; a
    // payload seen again is not added twice.
    void cacheEmptiesPastItsLimit()
    {
        PayloadCardCache cache;
        const auto payload = [](int i) { return QStringLiteral(R"({"card":"order","id":%1})").arg(i); };
        for (int i = 0; i <= PayloadCardCache::kLimit; ++i)
            QVERIFY(cache.decode(payload(i)));
        QCOMPARE(cache.size(), PayloadCardCache::kLimit + 1);
        QVERIFY(cache.decode(payload(0)));
        QCOMPARE(cache.size(), PayloadCardCache::kLimit + 1);
        QVERIFY(cache.decode(payload(9999)));
        QCOMPARE(cache.size(), 1);
        // What was emptied decodes again, to the same card.
        QCOMPARE(cache.card(payload(5)).openId.value_or(-1), qint64(5));
        // What fails to decode is never cached.
        QVERIFY(!cache.decode(QStringLiteral("[]")));
        QCOMPARE(cache.size(), 2);
    }

    void thinkingSeconds_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("label");
        QTest::newRow("start") << qint64(0) << QString();
        QTest::newRow("4.9 s") << qint64(4999) << QString();
        QTest::newRow("5 s") << qint64(5000) << QStringLiteral("5 с");
        QTest::newRow("6.9 s") << qint64(6999) << QStringLiteral("6 с");
        QTest::newRow("2 min") << qint64(120000) << QStringLiteral("120 с");
    }
    void thinkingSeconds()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, label);
        QCOMPARE(ThinkingClock::labelFor(elapsedMs), label);
    }

    // The bubble counts from its own creation, not from any earlier moment.
    void thinkingClockCountsFromItsCreation()
    {
        auto *clock = new FakeClock;
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        clock->advanceMs(60000);
        ThinkingClock bubble;
        QCOMPARE(bubble.label(), QString());
        clock->advanceMs(4000);
        bubble.tick();
        QCOMPARE(bubble.label(), QString());
        clock->advanceMs(1000);
        bubble.tick();
        QCOMPARE(bubble.label(), QStringLiteral("5 с"));
        Clock::setInstance(nullptr);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPayloadCards)
#include "tst_payloadcards.moc"
