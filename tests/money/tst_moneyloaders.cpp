#include "../common/testmain.h"
#include "fixture.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "money/moneyloaders.h"
#include "tax/taxsettings.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestMoneyLoaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void financeRows()
    {
        const Rows orders{
            Row{{"id", 1}, {"title", "Сайт"}, {"amount", "50000"}, {"fee", "0"}, {"status", "В работе"}, {"clientName", "Иван"}},
            Row{{"id", 2}, {"amount", "90000"}, {"status", "Отменено"}},
            Row{{"id", 3}, {"title", "Пусто"}, {"status", "В работе"}},
            Row{{"id", 4}, {"title", "Только расход"}, {"status", "В работе"}},
        };
        ExpenseSplitByOrder split;
        split[1] = {1000, 7000};
        split[2] = {0, 500};
        split[4] = {300, 2000};
        const Rows rows = buildMoneyPageRows(orders, split);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("income").toDouble(), 50000.0);
        QCOMPARE(rows[0].value("expense").toDouble(), 7000.0);
        QCOMPARE(rows[0].value("profit").toDouble(), 43000.0);
        QCOMPARE(rows[0].value("client").toString(), QStringLiteral("Иван"));
        QCOMPARE(rows[1].value("title").toString(), QStringLiteral("Только расход"));
        QCOMPARE(rows[1].value("profit").toDouble(), -2000.0);
        QCOMPARE(rows[1].value("client").toString(), QString());
        QCOMPARE(ordersById(orders).size(), 4);
    }

    void taxPercentText_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("own");
        QTest::addColumn<qint64>("clientId");
        QTest::addColumn<QString>("text");
        QTest::newRow("own text kept") << "npd" << " 7.5 " << qint64(1) << "7.5";
        QTest::newRow("npd company") << "npd" << "" << qint64(1) << "6";
        QTest::newRow("npd person") << "npd" << "" << qint64(2) << "4";
        QTest::newRow("npd no client") << "npd" << "" << qint64(0) << "4";
        QTest::newRow("missing client") << "npd" << "" << qint64(99) << "4";
        QTest::newRow("usn6") << "usn6" << "" << qint64(1) << "6";
        QTest::newRow("none") << "none" << "" << qint64(1) << "";
        QTest::newRow("psn") << "psn" << "" << qint64(1) << "";
    }

    void taxPercentText()
    {
        QFETCH(QString, mode);
        QFETCH(QString, own);
        QFETCH(qint64, clientId);
        QFETCH(QString, text);
        TestEnv env;
        auto db = openDb();
        addClient(*db, 1, "Ромашка", "ООО Ромашка");
        addClient(*db, 2, "Иван");
        TaxSettings s;
        s.mode = mode;
        saveTaxSettings(s);
        QCOMPARE(await(resolveOrderTaxPercentText(Row{{"taxPercent", own}}, clientId)), text);
    }

    // The titles of one data state are read once; any change, announced or
    // not, gives the titles as they now stand.
    void keptTitlesFollowTheirInputs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing") << "none" << "Сайт";
        QTest::newRow("an announced change") << "announced" << "Лендинг";
        QTest::newRow("a write not yet announced") << "write" << "Лендинг";
    }
    void keptTitlesFollowTheirInputs()
    {
        QFETCH(QString, change);
        QFETCH(QString, title);
        TestEnv env;
        auto db = openDb();
        addOrder(*db, 1, "Сайт", "50000", "0", "В работе", "Иван");
        addOrder(*db, 2, QString(), "9000", "0", "В работе", "Пётр");
        notifyDataChanged();
        const QHash<qint64, QString> before = await(loadOrderTitles());
        QCOMPARE(before.value(1), QStringLiteral("Сайт"));
        QVERIFY(before.contains(2));
        QCOMPARE(before.value(2), QString());
        if (change != QLatin1String("none")) {
            db->update(QStringLiteral("notes"), Row{{"title", QStringLiteral("Лендинг")}}, QStringLiteral("id = ?"), {1});
            if (change == QLatin1String("announced"))
                notifyDataChanged();
        }
        const qint64 reads = QueryCache::instance().hits() + QueryCache::instance().misses();
        const QHash<qint64, QString> after = await(loadOrderTitles());
        QCOMPARE(QueryCache::instance().hits() + QueryCache::instance().misses() != reads, change != QLatin1String("none"));
        QCOMPARE(after.value(1), title);
        QCOMPARE(after.size(), 2);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestMoneyLoaders)
#include "tst_moneyloaders.moc"
