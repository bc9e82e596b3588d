#include "../common/testmain.h"
#include "money/businessadvice.h"
#include "money/clientmoney.h"

#include <QTest>

using namespace tarvolen;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

Row order(qint64 id, const QVariant &clientId, const QVariant &clientName, const QString &amount, const QString &fee,
          const QString &status = "В работе")
{
    return Row{{"id", id}, {"clientId", clientId}, {"clientName", clientName}, {"amount", amount}, {"fee", fee}, {"status", status}};
}

Row client(qint64 id, const QString &name) { return Row{{"id", id}, {"name", name}}; }

} // namespace

class TestClientAdvice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexKeepsAnOrderWithOneClient_data()
    {
        QTest::addColumn<QVariant>("clientId");
        QTest::addColumn<QVariant>("clientName");
        QTest::addColumn<QString>("where");
        QTest::newRow("id 0, no name") << QVariant(0) << QVariant("") << "without";
        QTest::newRow("negative id") << QVariant(-4) << QVariant() << "without";
        QTest::newRow("text id") << QVariant("7") << QVariant("  ") << "without";
        QTest::newRow("name only") << QVariant() << QVariant("  Иван ") << "name:иван";
        QTest::newRow("id and name") << QVariant(7) << QVariant("Иван") << "id:7";
    }

    void indexKeepsAnOrderWithOneClient()
    {
        QFETCH(QVariant, clientId);
        QFETCH(QVariant, clientName);
        QFETCH(QString, where);
        const OrdersByClient index = indexOrdersByClient({order(1, clientId, clientName, "100", "")});
        const int places = index.withoutClient.size() + index.byName.size() + index.byClientId.size();
        QCOMPARE(places, 1);
        if (where == "without")
            QCOMPARE(ordersWithoutClient(index).size(), 1);
        else if (where.startsWith("name:"))
            QVERIFY(index.byName.contains(where.mid(5)));
        else
            QVERIFY(index.byClientId.contains(where.mid(3).toLongLong()));
    }

    void sameNameClientsDoNotShareOrders()
    {
        // Order 1 is linked to client 7; order 2 only names "Иван".
        const Rows orders{order(1, 7, "Иван", "10000", ""), order(2, QVariant(), "Иван", "5000", "")};
        const OrdersByClient index = indexOrdersByClient(orders);
        const Row linked = client(7, "Иван");
        const Row other = client(8, "иван");
        QCOMPARE(ordersOfClient(index, linked).size(), 1);
        QCOMPARE(ordersOfClient(index, linked).first().value("id").toLongLong(), qint64(1));
        QCOMPARE(ordersOfClient(index, other).size(), 1);
        QCOMPARE(ordersOfClient(index, other).first().value("id").toLongLong(), qint64(2));
        QCOMPARE(clientMoneyOf(index, linked, kNow).income + clientMoneyOf(index, other, kNow).income, 15000.0);

        // Two clients of one name reach the same name-only orders: totals count them once.
        const Rows twins{client(8, "Иван"), client(9, " иван ")};
        const OrdersByClient nameOnly = indexOrdersByClient({order(2, QVariant(), "Иван", "5000", "")});
        QCOMPARE(totalClientMoney(nameOnly, twins, kNow).income, 5000.0);
        QCOMPARE(totalClientMoney(nameOnly, twins, kNow).orderCount, qint64(1));
    }

    void clientMoneyFigures()
    {
        PaymentsByOrder payments;
        payments[1] = {Row{{"amount", "25000"}, {"paidAt", "2026-03-01T10:00:00"}, {"plannedAt", "2026-02-25"}}};
        payments[3] = {Row{{"amount", "1000"}, {"plannedAt", "2026-03-13T18:00:00"}},
                       Row{{"amount", "1000"}, {"plannedAt", "2026-03-15"}}};
        const Rows orders{
            order(1, 5, "", "50000", "30000"),                       // income 30 000, 15 000 of it received
            order(2, 5, "", "40000", "", "Завершено"),               // done without rows: paid in full
            order(3, 5, "", "8000", "8000"),                         // a promise from yesterday
            order(4, 5, "", "90000", "", "Отменено, но готово было"), // done words win: counted as done
            order(5, 5, "", "70000", "", "Отменено"),                // nothing at all
        };
        const ClientMoney m = computeClientMoney(orders, payments, kNow);
        QCOMPARE(m.orderCount, qint64(4));
        QCOMPARE(m.activeCount, qint64(2));
        QCOMPARE(m.income, 30000.0 + 40000.0 + 8000.0 + 90000.0);
        QCOMPARE(m.received, 15000.0 + 40000.0 + 0.0 + 90000.0);
        QCOMPARE(m.owed, 15000.0 + 8000.0);
        QCOMPARE(m.maxOverdueDays, 1);
        QVERIFY(m.feeMissing);
        QCOMPARE(m.avgPayDelayDays, 4.0);
        QCOMPARE(computeClientMoney({}, {}, kNow).income, 0.0);
    }

    void analysis_data()
    {
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expenses");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("marginAdvice");
        QTest::newRow("nothing") << 0.0 << 0.0
                                 << "Пока мало данных — заведи первые заказы, и здесь появится живой анализ дела." << "";
        QTest::newRow("only expenses") << 0.0 << 5000.0 << "Пока только расходы 5 000 ₽ — заведи доходные заказы." << "";
        QTest::newRow("thin") << 100000.0 << 85000.0 << "Чистыми 15 000 ₽ — маржа 15% с дохода 100 000 ₽."
                              << "Маржа тонкая — 15%. Смотри, куда утекают расходы, и заложи её в цену.";
        QTest::newRow("strong") << 100000.0 << 40000.0 << "Чистыми 60 000 ₽ — маржа 60% с дохода 100 000 ₽."
                                << "Крепкая маржа 60% — дело здоровое. Есть запас, чтобы расти.";
        QTest::newRow("middle") << 100000.0 << 60000.0 << "Чистыми 40 000 ₽ — маржа 40% с дохода 100 000 ₽." << "";
        QTest::newRow("loss") << 100000.0 << 120000.0 << "Дело в минусе: чистыми -20 000 ₽ при доходе 100 000 ₽."
                              << "Дело в минусе: расходы больше доходов на 20 000 ₽. Подними цены или срежь издержки.";
    }

    void analysis()
    {
        QFETCH(double, income);
        QFETCH(double, expenses);
        QFETCH(QString, summary);
        QFETCH(QString, marginAdvice);
        BusinessSnapshot s;
        s.income = income;
        s.expenses = expenses;
        const BusinessAnalysis a = analyzeBusiness(s);
        QCOMPARE(a.summary, summary);
        QString margin;
        for (const Advice &adv : a.advice)
            if (adv.topic == AdviceTopic::Margin)
                margin = adv.text;
        QCOMPARE(margin, marginAdvice);
    }

    void adviceIsCappedBySeverity()
    {
        BusinessSnapshot s;
        s.income = 100000;
        s.expenses = 90000; // thin margin: warn
        s.moneyInWork = 50000;
        s.activeCount = 2;
        s.monthlyInflow = 10000;
        s.monthlyOutflow = 20000; // tight: warn
        s.rows = {{"А", "Ромашка", 50000, 60000}, {"Б", "Ромашка", 1000, 5000}, {"В", "Иван", 0, 100}};
        const BusinessAnalysis a = analyzeBusiness(s);
        QCOMPARE(a.advice.size(), 5);
        QCOMPARE(a.advice[0].tone, AdviceTone::Bad);
        QVERIFY(a.advice[0].text.startsWith("«А» в минусе на 10 000 ₽"));
        QCOMPARE(a.advice[1].tone, AdviceTone::Bad);
        QVERIFY(a.advice[1].text.startsWith("«Б» в минусе на 4 000 ₽"));
        QCOMPARE(a.advice[2].topic, AdviceTopic::Margin);
        QCOMPARE(a.advice[3].topic, AdviceTopic::Client); // 51%
        QCOMPARE(a.advice[4].topic, AdviceTopic::Flow);
    }

    void clientConcentrationThreshold()
    {
        BusinessSnapshot s;
        s.income = 100000;
        s.expenses = 70000;
        s.rows = {{"А", "Ромашка", 40000, 0}};
        QVERIFY(analyzeBusiness(s).advice.isEmpty());
        s.rows = {{"А", "Ромашка", 41000, 0}};
        QCOMPARE(analyzeBusiness(s).advice.size(), 1);
        QCOMPARE(analyzeBusiness(s).advice.first().text,
                 QStringLiteral("«Ромашка» даёт 41% дохода — подстрахуйся другими клиентами, чтобы не зависеть от одного."));
    }

    void focusAndRate()
    {
        QVERIFY(!adviseOnFocusAndRate(WorkTimeStats{}));
        auto text = [](WorkTimeStats t) { return adviseOnFocusAndRate(t)->text; };
        QVERIFY(text({3600, 1, 1, "Сайт", 2000}).startsWith("«Сайт» ≈ 2 000 ₽/час"));
        QVERIFY(text({3600, 10, 2, "", 0}).startsWith("Наработал 1 ч по заказам"));
        QCOMPARE(adviseOnFocusAndRate({3600, 10, 12, "", 0})->tone, AdviceTone::Warn);
        QVERIFY(text({3600, 10, 12, "", 0}).contains("(глубина 0%)"));
        QCOMPARE(adviseOnFocusAndRate({3600, 20, 3, "", 0})->tone, AdviceTone::Good);
    }

    void shareAndSteps()
    {
        QCOMPARE(formatShare(0.853), QStringLiteral("85%"));
        QCOMPARE(formatShare(-0.2), QStringLiteral("0%"));
        QCOMPARE(formatShare(1.7), QStringLiteral("100%"));
        QVERIFY(!describeNextSteps({}));
        QCOMPARE(*describeNextSteps({"Сдать"}), QStringLiteral("Остался последний шаг: «Сдать»."));
        QStringList many(22, "шаг");
        many[0] = "Снять";
        many[1] = "Смонтировать";
        QCOMPARE(*describeNextSteps(many), QStringLiteral("Начни с «Снять», потом «Смонтировать». 22 шага до сдачи."));
        QCOMPARE(stepCountText(11), QStringLiteral("11 шагов"));
        QCOMPARE(stepCountText(21), QStringLiteral("21 шаг"));
        QCOMPARE(stepCountText(5), QStringLiteral("5 шагов"));
        QCOMPARE(stepCountText(112), QStringLiteral("112 шагов"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestClientAdvice)
#include "tst_clientadvice.moc"
