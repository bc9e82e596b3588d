#include "ui/moneyformat.h"

#include <QTest>

using namespace tarvolen;

class TestMoneyFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatMoney_data();
    void formatMoney();
    void parseAmount_data();
    void parseAmount();
    void parseAmountOfStoredValues_data();
    void parseAmountOfStoredValues();
    void roundTrip();
};

void TestMoneyFormat::formatMoney_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("compact");
    QTest::newRow("zero") << 0.0 << "0 ₽" << "—";
    QTest::newRow("small negative keeps its minus") << -0.4 << "-0 ₽" << "—";
    QTest::newRow("half rounds up") << 999.5 << "1 000 ₽" << "1000";
    QTest::newRow("1499") << 1499.0 << "1 499 ₽" << "1 тыс";
    QTest::newRow("1500") << 1500.0 << "1 500 ₽" << "2 тыс";
    QTest::newRow("negative thousands") << -2500.0 << "-2 500 ₽" << "-3 тыс";
    QTest::newRow("just under a million") << 999999.0 << "999 999 ₽" << "1000 тыс";
    QTest::newRow("million shows a zero decimal") << 1000000.0 << "1 000 000 ₽" << "1,0 млн";
    QTest::newRow("half a tenth rounds up") << 2450000.0 << "2 450 000 ₽" << "2,5 млн";
    QTest::newRow("rounds to ten keeps a decimal") << 9960000.0 << "9 960 000 ₽" << "10,0 млн";
    QTest::newRow("ten millions and more are whole") << 12400000.0 << "12 400 000 ₽" << "12 млн";
    QTest::newRow("fraction") << 1234567.6 << "1 234 568 ₽" << "1,2 млн";
    QTest::newRow("below one rouble") << 0.99 << "1 ₽" << "—";
    QTest::newRow("three digits") << 500.0 << "500 ₽" << "500";
    QTest::newRow("negative half") << -1.5 << "-2 ₽" << "-2";
    QTest::newRow("billions") << 3456789012.0 << "3 456 789 012 ₽" << "3457 млн";
}

void TestMoneyFormat::formatMoney()
{
    QFETCH(double, amount);
    QFETCH(QString, money);
    QFETCH(QString, compact);
    const QString got = tarvolen::formatMoney(amount);
    QCOMPARE(got, money);
    // Grouping is a plain space, never QLocale's no-break space.
    QVERIFY(!got.contains(QChar(0x00A0)));
    QCOMPARE(tarvolen::formatCompact(amount), compact);
}

void TestMoneyFormat::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    const QString nb(QChar(0x00A0));
    QTest::newRow("plain") << "50000" << 50000.0;
    QTest::newRow("grouped with space and sign") << "50 000 ₽" << 50000.0;
    QTest::newRow("grouped with no-break space") << QString("50" + nb + "000" + nb + "₽") << 50000.0;
    QTest::newRow("grouped with decimal comma") << "1 234,56" << 1234.56;
    QTest::newRow("decimal comma") << "1,5" << 1.5;
    QTest::newRow("thousands comma") << "1,500" << 1500.0;
    QTest::newRow("thousands dot") << "1.500" << 1500.0;
    QTest::newRow("thousands comma two digits lead") << "12,345" << 12345.0;
    QTest::newRow("four decimals") << "1,2345" << 1.2345;
    QTest::newRow("dotted groups") << "1.234.567" << 1234567.0;
    QTest::newRow("comma groups dot decimal") << "1,234,567.89" << 1234567.89;
    QTest::newRow("dot groups comma decimal") << "1.234.567,89" << 1234567.89;
    QTest::newRow("grouped one decimal") << "7 000,5" << 7000.5;
    QTest::newRow("minus") << "-500" << -500.0;
    QTest::newRow("minus sign with space") << "− 500" << -500.0;
    QTest::newRow("minus after words is not a sign") << "Итого -500" << 500.0;
    QTest::newRow("grouped number wins over earlier plain") << "3 заказа по 10 000" << 10000.0;
    QTest::newRow("unit word") << "2.5 млн" << 2.5;
    QTest::newRow("grouped decimal cut at two digits") << "10 000.123" << 10000.12;
    QTest::newRow("no digits") << "нет суммы" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // A separator before three digits is a thousands mark only after a real leading group.
    QTest::newRow("four digits before three decimals") << "9999.875" << 9999.875;
    QTest::newRow("lone zero before three decimals") << "0.125" << 0.125;
    QTest::newRow("lone zero comma") << "0,500" << 0.5;
    QTest::newRow("leading zero group") << "012,345" << 12.345;
    QTest::newRow("three digits lead") << "999,999" << 999999.0;
    QTest::newRow("digits glued to a long run are not grouped") << "12345 678" << 12345.0;
    QTest::newRow("group space before text") << "Сумма: 1 500 руб." << 1500.0;
    QTest::newRow("minus with no-break space") << QString("-" + nb + "1 000") << -1000.0;
    QTest::newRow("tab between groups") << "2\t000" << 2000.0;
    QTest::newRow("trailing separator ignored") << "150." << 150.0;
    QTest::newRow("leading separator ignored") << ".75" << 75.0;
    QTest::newRow("too long to read") << QString(400, QLatin1Char('9')) << 0.0;
}

void TestMoneyFormat::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QCOMPARE(tarvolen::parseAmount(text), amount);
}

void TestMoneyFormat::parseAmountOfStoredValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("amount");
    QTest::newRow("missing") << QVariant() << 0.0;
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << 0.0;
    QTest::newRow("double whole") << QVariant(1500.0) << 1500.0;
    QTest::newRow("double fraction") << QVariant(0.125) << 0.125;
    QTest::newRow("double with four integer digits") << QVariant(2500.375) << 2500.375;
    QTest::newRow("integer") << QVariant(qint64(42)) << 42.0;
    QTest::newRow("negative double") << QVariant(-250.5) << -250.5;
    QTest::newRow("text") << QVariant(QStringLiteral("7 000,5")) << 7000.5;
}

void TestMoneyFormat::parseAmountOfStoredValues()
{
    QFETCH(QVariant, value);
    QFETCH(double, amount);
    QCOMPARE(tarvolen::parseAmount(value), amount);
}

void TestMoneyFormat::roundTrip()
{
    // What the screens write must read back as the same whole amount.
    for (double v : {0.0, 7.0, 999.0, 1000.0, 12345.0, 1000000.0, 987654321.0, -4500.0})
        QCOMPARE(tarvolen::parseAmount(tarvolen::formatMoney(v)), v);
}

QTEST_GUILESS_MAIN(TestMoneyFormat)
#include "tst_moneyformat.moc"
