#include "../common/testmain.h"
#include "ui/format/moneyformat.h"

#include <QTest>
#include <cmath>

using namespace tarvolen;

class TestMoneyFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatMoney_data();
    void formatMoney();
    void negativeForms_data();
    void negativeForms();
    void parseAmount_data();
    void parseAmount();
    void everySpaceSeparatorGroups_data();
    void everySpaceSeparatorGroups();
    void blanks_data();
    void blanks();
    void parseAmountOfStoredValues_data();
    void parseAmountOfStoredValues();
    void roundTrip();
    void keepFiguresWhole_data();
    void keepFiguresWhole();
    void keptFiguresReadBack();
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

void TestMoneyFormat::negativeForms_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("signedText");
    QTest::newRow("outflow") << -3500.0 << "-3 500 ₽" << "-3 500 ₽";
    QTest::newRow("large outflow") << -30990.0 << "-30 990 ₽" << "-30 990 ₽";
    QTest::newRow("small outflow keeps its minus") << -0.4 << "-0 ₽" << "-0 ₽";
    QTest::newRow("negative zero has none") << -0.0 << "0 ₽" << "0 ₽";
    QTest::newRow("zero has no sign") << 0.0 << "0 ₽" << "0 ₽";
    QTest::newRow("inflow") << 5000.0 << "5 000 ₽" << "+5 000 ₽";
    QTest::newRow("small inflow keeps its plus") << 0.4 << "0 ₽" << "+0 ₽";
    QTest::newRow("not a number") << qQNaN() << "0 ₽" << "0 ₽";
    QTest::newRow("minus infinity") << -qInf() << "0 ₽" << "0 ₽";
}

// The one form of a signed amount: a hyphen-minus or a plus right before the digits.
void TestMoneyFormat::negativeForms()
{
    QFETCH(double, amount);
    QFETCH(QString, money);
    QFETCH(QString, signedText);
    QCOMPARE(tarvolen::formatMoney(amount), money);
    QCOMPARE(tarvolen::formatMoneySigned(amount), signedText);
    QVERIFY(!signedText.contains(QChar(0x2212)));
    QVERIFY(!signedText.startsWith(QLatin1String("- ")) && !signedText.startsWith(QLatin1String("+ ")));
    // A signed text reads back with its sign.
    if (std::isfinite(amount) && std::abs(amount) >= 1)
        QCOMPARE(tarvolen::parseAmount(signedText), amount);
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
    QTest::newRow("stored form") << "12000.0" << 12000.0;
    QTest::newRow("stored negative") << "-3000.0" << -3000.0;
    QTest::newRow("stored, two decimals") << "1999.99" << 1999.99;
    QTest::newRow("stored thousands dot with minus") << "-1.500" << -1500.0;
    QTest::newRow("leading zero dotted") << "012.345" << 12.345;
    QTest::newRow("dotted groups, no blanks") << "1.2.3" << 123.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("two minuses") << "--5" << 5.0;
    QTest::newRow("thirty-two digits") << QString(32, QLatin1Char('9')) << 1e32;
    QTest::newRow("thirty-three digits") << QString(33, QLatin1Char('9')) << 1e33;
    QTest::newRow("too long to read") << QString(400, QLatin1Char('9')) << 0.0;
}

void TestMoneyFormat::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QCOMPARE(tarvolen::parseAmount(text), amount);
}

namespace {
// Unicode's space separators (category Zs), written out here rather than
// taken from the library under test.
const QList<char16_t> kSpaceSeparators{0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                       0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
} // namespace

void TestMoneyFormat::everySpaceSeparatorGroups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    struct Form
    {
        const char *name;
        const char *text; // '_' stands for the blank under test
        double amount;
    };
    const Form forms[] = {{"bare", "50_000", 50000},
                          {"rouble sign", "50_000_₽", 50000},
                          {"three groups with decimals", "1_234_567,89", 1234567.89},
                          {"minus", "-_50_000", -50000},
                          {"minus sign", "−_3_500_₽", -3500},
                          {"in a sentence", "Итого:_1_500_руб.", 1500},
                          {"grouped wins over an earlier plain number", "3 заказа по_10_000", 10000},
                          {"copied with blanks around", "__7_615__", 7615}};
    for (char16_t blank : kSpaceSeparators)
        for (const Form &f : forms) {
            QString text = QString::fromUtf8(f.text);
            text.replace(QLatin1Char('_'), QChar(blank));
            QTest::addRow("U+%04X %s", unsigned(blank), f.name) << text << f.amount;
        }
    // The other blanks a regular expression's \s takes.
    for (char16_t blank : {u'\t', u'\n', u'\r', u'\v', u'\f', char16_t(0x2028), char16_t(0x2029), char16_t(0xFEFF)}) {
        QString text = QStringLiteral("50_000_₽");
        text.replace(QLatin1Char('_'), QChar(blank));
        QTest::addRow("U+%04X", unsigned(blank)) << text << 50000.0;
    }
    // Look-alikes that are not blanks keep the groups apart.
    QTest::newRow("zero-width space") << QString("50\u200B000") << 50.0;
    QTest::newRow("soft hyphen") << QString("50\u00AD000") << 50.0;
    QTest::newRow("word joiner") << QString("50\u2060000") << 50.0;
    QTest::newRow("two blanks are no group space") << QString("50\u202F\u2009000") << 50.0;
}

void TestMoneyFormat::everySpaceSeparatorGroups()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QCOMPARE(tarvolen::parseAmount(text), amount);
}

void TestMoneyFormat::blanks_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("blank");
    for (char16_t c : kSpaceSeparators)
        QTest::addRow("U+%04X", unsigned(c)) << int(c) << true;
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x2028, 0x2029, 0xFEFF})
        QTest::addRow("U+%04X", unsigned(c)) << c << true;
    for (int c : {0x00, 0x1F, 0x30, 0x61, 0x2D, 0x2C, 0x0085, 0x180E, 0x200B, 0x200C, 0x2060, 0x00AD, 0x2212, 0x20BD})
        QTest::addRow("U+%04X not", unsigned(c)) << c << false;
}

void TestMoneyFormat::blanks()
{
    QFETCH(int, code);
    QFETCH(bool, blank);
    QCOMPARE(tarvolen::isMoneyBlank(QChar(char16_t(code))), blank);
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

// "_" stands for the no-break space in the expected texts.
void TestMoneyFormat::keepFiguresWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped amount") << "Признано 1 104 340 ₽" << "Признано 1_104_340_₽";
    QTest::newRow("minus form") << "расходы больше доходов на -3 500 ₽." << "расходы больше доходов на -3_500_₽.";
    QTest::newRow("sign stays with the rouble") << "всего 500 ₽ за месяц" << "всего 500_₽ за месяц";
    QTest::newRow("count before words is left alone") << "3 заказа по 10 000 ₽" << "3 заказа по 10_000_₽";
    QTest::newRow("two figures in one sentence") << "12 400 000 ₽ из 43 900 ₽" << "12_400_000_₽ из 43_900_₽";
    QTest::newRow("a long run is no group") << "код 12345 678" << "код 12345 678";
    QTest::newRow("three digits then four") << "год 2026 1234" << "год 2026 1234";
    QTest::newRow("a year and a day") << "5 марта 2026, 14:05" << "5 марта 2026, 14:05";
    QTest::newRow("no figures") << "Дело в плюсе" << "Дело в плюсе";
    QTest::newRow("already whole") << "1_000_₽" << "1_000_₽";
    QTest::newRow("empty") << "" << "";
}

void TestMoneyFormat::keepFiguresWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QChar nb(0x00A0);
    text.replace(QLatin1Char('_'), nb);
    expected.replace(QLatin1Char('_'), nb);
    QCOMPARE(tarvolen::keepFiguresWhole(text), expected);
}

void TestMoneyFormat::keptFiguresReadBack()
{
    // A figure kept whole for a wrapping text still reads as the same amount,
    // and formatMoney itself keeps its plain spaces for stored texts.
    for (double v : {0.0, 999.0, 1000.0, 1104340.0, 987654321.0, -4500.0}) {
        const QString plain = tarvolen::formatMoney(v);
        QVERIFY2(!plain.contains(QChar(0x00A0)), qPrintable(plain));
        const QString whole = tarvolen::keepFiguresWhole(plain);
        QVERIFY2(!whole.contains(QLatin1Char(' ')), qPrintable(whole));
        QCOMPARE(tarvolen::parseAmount(whole), v);
    }
}

TARVOLEN_TEST_GUILESS_MAIN(TestMoneyFormat)
#include "tst_moneyformat.moc"
