#include "../common/testenv.h"
#include "../common/testmain.h"
#include "tax/taxsettings.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestTaxSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWhenNothingIsStored()
    {
        TestEnv env;
        const TaxSettings s = loadTaxSettings();
        QCOMPARE(s, TaxSettings{});
        QCOMPARE(s.status, QStringLiteral("self"));
        QCOMPARE(s.mode, QStringLiteral("npd"));
        QCOMPARE(s.npdDeduction, 10000.0);
        QVERIFY(!s.contributionsPaidSet);
    }

    void storedTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("npdDeduction");
        QTest::addColumn<double>("contribPaid");
        QTest::addColumn<bool>("paidSet");

        QTest::newRow("empty mode") << "taxMode" << "" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("empty status") << "taxStatus" << "" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("ip") << "taxStatus" << "ip" << "ip" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("paid 12000.0") << "taxContribPaid" << "12000.0" << "self" << "npd" << 10000.0 << 12000.0 << true;
        QTest::newRow("paid 0") << "taxContribPaid" << "0" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("deduction garbage") << "taxNpdDeduction" << "много" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("deduction comma") << "taxNpdDeduction" << "2500,5" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("deduction nan") << "taxNpdDeduction" << "nan" << "self" << "npd" << 10000.0 << 0.0 << false;
        QTest::newRow("deduction 2500.5") << "taxNpdDeduction" << " 2500.5 " << "self" << "npd" << 2500.5 << 0.0 << false;
        QTest::newRow("deduction 0") << "taxNpdDeduction" << "0.0" << "self" << "npd" << 0.0 << 0.0 << false;
    }

    void storedTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(QString, mode);
        QFETCH(double, npdDeduction);
        QFETCH(double, contribPaid);
        QFETCH(bool, paidSet);
        TestEnv env;
        Prefs::instance().setValue(key, text);
        const TaxSettings s = loadTaxSettings();
        QCOMPARE(s.status, status);
        QCOMPARE(s.mode, mode);
        QCOMPARE(s.npdDeduction, npdDeduction);
        QCOMPARE(s.contributionsPaid, contribPaid);
        QCOMPARE(s.contributionsPaidSet, paidSet);
    }

    void saveWritesDecimalTextsAndTheSetupFlag()
    {
        TestEnv env;
        TaxSettings s;
        s.status = "ip";
        s.mode = "usn6";
        s.regionRate = 1;
        s.npdDeduction = 10000;
        s.patentCost = 2500.46;
        s.contributionsPaid = 12000;
        s.desiredIncome = 150000;
        s.billableHours = 0.1;
        saveTaxSettings(s);

        // Re-read the file itself, so the texts are what another reader sees.
        QSettings ini(env.filePath("prefs.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("taxMode").toString(), QStringLiteral("usn6"));
        QCOMPARE(ini.value("taxRegionRate").toString(), QStringLiteral("1.0"));
        QCOMPARE(ini.value("taxNpdDeduction").toString(), QStringLiteral("10000.0"));
        QCOMPARE(ini.value("taxPatentCost").toString(), QStringLiteral("2500.46"));
        QCOMPARE(ini.value("taxBillableHours").toString(), QStringLiteral("0.1"));
        QVERIFY(Prefs::instance().boolean("taxSetupDone"));

        TaxSettings expected = s;
        expected.contributionsPaidSet = true; // derived on load
        QCOMPARE(loadTaxSettings(), expected);
    }

    void decimalTexts()
    {
        QCOMPARE(decimalText(10000), QStringLiteral("10000.0"));
        QCOMPARE(decimalText(0), QStringLiteral("0.0"));
        QCOMPARE(decimalText(-3), QStringLiteral("-3.0"));
        QCOMPARE(decimalText(2500.46), QStringLiteral("2500.46"));
        QCOMPARE(decimalText(qInf()), QStringLiteral("0.0"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTaxSettings)
#include "tst_taxsettings.moc"
