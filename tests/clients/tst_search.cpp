#include "../common/testmain.h"
#include "clients/completeness.h"
#include "clients/search.h"

#include <QTest>

using namespace tarvolen;

class TestSearch : public QObject
{
    Q_OBJECT

    const QString key = searchKey({QStringLiteral("Иван Петров"), QString(), QStringLiteral("ООО Ёлка")},
                                  {QStringLiteral("8 (999) 123-45-67")});

private Q_SLOTS:
    void normalizedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs of spaces, ё") << QStringLiteral("  Ёлкин   ПЁТР ") << "елкин петр";
        QTest::newRow("null") << QString() << "";
        QTest::newRow("tabs, line breaks, no-break space")
            << QStringLiteral("Анна\t\nМария\u00a0Котова") << "анна мария котова";
        QTest::newRow("latin kept") << QStringLiteral("ООО Design") << "ооо design";
    }
    void normalizedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizeText(text), expected);
    }

    void phones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("leading 8") << QStringLiteral("8 (999) 123-45-67") << "79991234567";
        QTest::newRow("+7") << QStringLiteral("+7 999 123 45 67") << "79991234567";
        QTest::newRow("ten digits") << QStringLiteral("999 123 45 67") << "79991234567";
        QTest::newRow("short") << QStringLiteral("123-45") << "12345";
        QTest::newRow("dash alone") << QStringLiteral("-") << "";
        QTest::newRow("eleven from another code") << QStringLiteral("+3 999 123 45 67") << "39991234567";
        QTest::newRow("non-ascii digits dropped") << QStringLiteral("٣٣٣") << "";
    }
    void phones()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(normalizePhone(text), normalized);
    }

    void variants_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QStringList>("variants");
        QTest::newRow("8999") << "8999" << QStringList{"8999", "7999"};
        QTest::newRow("full 7") << "79991234567" << QStringList{"79991234567", "89991234567"};
        QTest::newRow("912") << "912" << QStringList{"912", "7912"};
        QTest::newRow("91 too short") << "91" << QStringList{"91"};
        QTest::newRow("8 alone") << "8" << QStringList{"8", "7"};
        QTest::newRow("other") << "5551" << QStringList{"5551"};
    }
    void variants()
    {
        QFETCH(QString, digits);
        QFETCH(QStringList, variants);
        QCOMPARE(phoneVariants(digits), variants);
    }

    void keys()
    {
        QCOMPARE(key, QStringLiteral("иван петров ооо елка 79991234567 89991234567"));
        QCOMPARE(searchKey({QStringLiteral("Иван Петров"), QString(), QStringLiteral("ООО Ёлка")}),
                 QStringLiteral("иван петров ооо елка"));
        QCOMPARE(searchKey({}, {QStringLiteral("8 (999) 123-45-67")}), QStringLiteral("79991234567 89991234567"));
        QCOMPARE(searchKey({QStringLiteral("  ")}, {QStringLiteral("нет")}), QString());
    }

    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("surname") << QStringLiteral("Петров") << true;
        QTest::newRow("words in any order, ё") << QStringLiteral("петров ёлка") << true;
        QTest::newRow("part of a word") << QStringLiteral("ива") << true;
        QTest::newRow("one word missing") << QStringLiteral("петров сидоров") << false;
        QTest::newRow("variant 7999") << QStringLiteral("8999") << true;
        QTest::newRow("+7 and brackets") << QStringLiteral("+7 (999) 123") << true;
        QTest::newRow("tail of the number") << QStringLiteral("45-67") << true;
        QTest::newRow("brackets only") << QStringLiteral("()") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << true;
        QTest::newRow("other number") << QStringLiteral("8 (912) 000") << false;
        QTest::newRow("upper case word") << QStringLiteral("ООО") << true;
    }
    void matching()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(matchesQuery(key, query), matches);
    }

    void phoneQueryMatchesDigitsInTheText()
    {
        QVERIFY(matchesQuery(searchKey({QStringLiteral("заказ 2024")}), QStringLiteral("2024")));
    }

    void base36_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("negative") << qint64(-5) << "0";
        QTest::newRow("1") << qint64(1) << "1";
        QTest::newRow("35") << qint64(35) << "Z";
        QTest::newRow("36") << qint64(36) << "10";
        QTest::newRow("1234") << qint64(1234) << "YA";
        QTest::newRow("46656") << qint64(46656) << "1000";
        QTest::newRow("six digits kept") << qint64(2176782335) << "ZZZZZZ";
        QTest::newRow("seven digits cut to five") << qint64(2176782336) << "00000";
        QTest::newRow("record id") << qint64(1851470643323456) << "DH9A8";
    }
    void base36()
    {
        QFETCH(qint64, id);
        QFETCH(QString, code);
        QCOMPARE(base36Code(id), code);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariant>("createdAt");
        QTest::addColumn<QString>("code");
        const QVariant created(QStringLiteral("2026-03-05T10:00:00"));
        QTest::newRow("client") << "CLI" << QVariant(qint64(1234)) << created << "CLI-260305-0YA";
        QTest::newRow("padded") << "ORD" << QVariant(qint64(1)) << created << "ORD-260305-001";
        QTest::newRow("int id") << "TM" << QVariant(int(36)) << created << "TM-260305-010";
        QTest::newRow("bad date") << "CLI" << QVariant(qint64(1)) << QVariant(QStringLiteral("вчера")) << "CLI-000000-001";
        QTest::newRow("no date") << "CLI" << QVariant(qint64(1)) << QVariant() << "CLI-000000-001";
        QTest::newRow("text id") << "CLI" << QVariant(QStringLiteral("abc")) << created << "CLI-260305-abc";
        QTest::newRow("long id") << "ORD" << QVariant(qint64(1851470643323456)) << created << "ORD-260305-DH9A8";
        // A row that went through QML carries its id as a JS number.
        QTest::newRow("id as whole double") << "CLI" << QVariant(1851470643323456.0) << created << "CLI-260305-DH9A8";
        QTest::newRow("small id as double") << "CLI" << QVariant(1234.0) << created << "CLI-260305-0YA";
        QTest::newRow("fractional double stays text") << "CLI" << QVariant(12.5) << created << "CLI-260305-12.5";
        QTest::newRow("unsigned id") << "ORD" << QVariant(qulonglong(1234)) << created << "ORD-260305-0YA";
        QTest::newRow("digits as text stay text") << "CLI" << QVariant(QStringLiteral("1234")) << created << "CLI-260305-1234";
        QTest::newRow("no id") << "CLI" << QVariant() << created << "CLI-260305-";
    }
    void codes()
    {
        QFETCH(QString, prefix);
        QFETCH(QVariant, id);
        QFETCH(QVariant, createdAt);
        QFETCH(QString, code);
        Row row{{QStringLiteral("id"), id}};
        if (createdAt.isValid())
            row.insert(QStringLiteral("createdAt"), createdAt);
        QCOMPARE(recordCode(prefix, row), code);
    }

    void completeness_data()
    {
        QTest::addColumn<Row>("client");
        QTest::addColumn<QStringList>("missing");
        const QString summary = QStringLiteral("краткая выжимка (кто это / что за проект)");
        const Row full{{"name", QStringLiteral("Иван")}, {"phone", QStringLiteral("+79991234567")},
                       {"email", QStringLiteral("i@example.ru")}, {"notes", QStringLiteral("дизайн сайта")}};
        QTest::newRow("name only") << Row{{"name", QStringLiteral("Иван")}}
                                   << QStringList{QStringLiteral("телефон"), QStringLiteral("email"), summary};
        QTest::newRow("complete without company") << full << QStringList{};
        Row blank = full;
        blank.insert("phone", QStringLiteral("   "));
        blank.insert("name", QVariant());
        QTest::newRow("spaces and null are blank") << blank << QStringList{QStringLiteral("ФИО"), QStringLiteral("телефон")};
        Row number = full;
        number.insert("phone", 89991234567LL);
        QTest::newRow("number counts by its text") << number << QStringList{};
        Row legacy = full;
        legacy.insert("notes", QStringLiteral("создан автоматически из задачи"));
        QTest::newRow("legacy note is filled") << legacy << QStringList{};
        QTest::newRow("empty row") << Row{} << QStringList{QStringLiteral("ФИО"), QStringLiteral("телефон"),
                                                            QStringLiteral("email"), summary};
    }
    void completeness()
    {
        QFETCH(Row, client);
        QFETCH(QStringList, missing);
        QCOMPARE(missingClientFields(client), missing);
        QCOMPARE(isClientComplete(client), missing.isEmpty());
        QCOMPARE(clientGapsText(client).isEmpty(), missing.isEmpty());
    }

    void gapsSentence()
    {
        QCOMPARE(clientGapsText({{QStringLiteral("name"), QStringLiteral("Иван")}}),
                 QStringLiteral("Данные клиента неполные. Не хватает: телефон, email, "
                                "краткая выжимка (кто это / что за проект)."));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
