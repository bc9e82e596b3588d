#include "../common/testenv.h"

#include "../common/testmain.h"
#include "documents/legaldocuments.h"
#include "documents/requisites.h"
#include "documents/ui/legalviewstate.h"
#include "platform/prefs.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

class TestRequisites : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void parseBankDetails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("corr");
        QTest::newRow("empty") << "   " << "" << "" << "";
        QTest::newRow("name, code, account after к/с")
            << "ПАО Сбербанк, БИК 044525225, к/с 30101810400000000225" << "ПАО Сбербанк" << "044525225" << "30101810400000000225";
        QTest::newRow("labels in other spellings")
            << "Тинькофф; корр. счёт 30101810145250000974; бик 044525974" << "Тинькофф" << "044525974" << "30101810145250000974";
        QTest::newRow("корр сч and upper case") << "АО Банк КОРР СЧЕТА 30101810100000000001 БИК 041234567"
                                                 << "АО Банк" << "041234567" << "30101810100000000001";
        QTest::newRow("21 digits are neither") << "Банк 301018104000000002251" << "Банк 301018104000000002251" << "" << "";
        QTest::newRow("9 digits glued to letters") << "Банк044525225р" << "Банк р" << "044525225" << "";
        QTest::newRow("10 digits are no code") << "Банк 0445252251" << "Банк 0445252251" << "" << "";
        QTest::newRow("only the first code") << "Банк 044525225 044525226" << "Банк 044525226" << "044525225" << "";
        QTest::newRow("no number: labels still go") << "Альфа-Банк, к/с" << "Альфа-Банк" << "" << "";
    }
    void parseBankDetails()
    {
        QFETCH(QString, text);
        const BankDetails d = tarvolen::parseBankDetails(text);
        QTEST(d.bank, "bank");
        QTEST(d.bik, "bik");
        QTEST(d.corrAccount, "corr");
    }

    void splitBankFieldOnce_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("corr");
        const QString line = QStringLiteral("ПАО Сбербанк БИК 044525225 к/с 30101810400000000225");
        QTest::newRow("splits into empty fields") << QVariantMap{{"bank", line}} << "ПАО Сбербанк" << "044525225"
                                                 << "30101810400000000225";
        QTest::newRow("a filled bik is kept") << QVariantMap{{"bank", line}, {"bik", "999999999"}} << "ПАО Сбербанк"
                                             << "999999999" << "30101810400000000225";
        QTest::newRow("a filled corrAccount is kept")
            << QVariantMap{{"bank", line}, {"corrAccount", "30101810000000000000"}} << "ПАО Сбербанк" << "044525225"
            << "30101810000000000000";
        QTest::newRow("nothing found leaves bank as it was") << QVariantMap{{"bank", "  Альфа-Банк, к/с "}}
                                                             << "  Альфа-Банк, к/с " << "" << "";
        QTest::newRow("no bank at all") << QVariantMap{} << "" << "" << "";
        QTest::newRow("already done") << QVariantMap{{"bank", line}, {"bankSplitDone", true}} << line << "" << "";
    }
    void splitBankFieldOnce()
    {
        QFETCH(QVariantMap, stored);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            Prefs::instance().setValue(it.key(), it.value());
        const QMap<QString, QString> loaded = loadRequisites();
        QTEST(loaded.value("bank"), "bank");
        QTEST(loaded.value("bik"), "bik");
        QTEST(loaded.value("corrAccount"), "corr");
        QVERIFY(Prefs::instance().boolean(kBankSplitDonePref));
    }

    void aSecondLoadLeavesALaterBankAlone()
    {
        Prefs::instance().setValue("bank", "Банк БИК 044525225");
        loadRequisites();
        QCOMPARE(Prefs::instance().string("bank"), QStringLiteral("Банк"));
        // The user types a full line again afterwards: it is theirs now.
        saveRequisite("bank", "Другой банк 044525999");
        QCOMPARE(loadRequisites().value("bank"), QStringLiteral("Другой банк 044525999"));
        QCOMPARE(Prefs::instance().string("bik"), QStringLiteral("044525225"));
    }

    void loadAnswersAllKeysInOrder()
    {
        Prefs::instance().setValue("inn", " 7701 ");
        const QMap<QString, QString> loaded = loadRequisites();
        QCOMPARE(loaded.keys().size(), 17);
        QCOMPARE(loaded.value("inn"), QStringLiteral(" 7701 ")); // kept exactly
        QCOMPARE(loaded.value("contract"), QString());
    }

    void aRequisiteThatIsNotTextFailsTheLoad()
    {
        Prefs::instance().setValue("phone", QStringList{"a", "b"});
        QVERIFY_THROWS_EXCEPTION(RequisiteReadError, loadRequisites());
    }

    void saveFullNameParts_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("three parts") << QStringList{"Иванова", "Анна", "Петровна"} << "Иванова Анна Петровна"
                                     << QStringList{"Иванова", "Анна", "Петровна"};
        QTest::newRow("spaces trimmed") << QStringList{"  Иванова ", " Анна", ""} << "Иванова Анна"
                                        << QStringList{"Иванова", "Анна", ""};
        QTest::newRow("empty first name: patronymic becomes the first")
            << QStringList{"Иванова", "", "Петровна"} << "Иванова Петровна" << QStringList{"Иванова", "Петровна", ""};
        QTest::newRow("only a first name") << QStringList{"", "Анна", ""} << "Анна" << QStringList{"", "Анна", ""};
        QTest::newRow("only a last name reads as a first name") << QStringList{"Иванова", "", ""} << "Иванова"
                                                                << QStringList{"", "Иванова", ""};
        QTest::newRow("a two-word patronymic") << QStringList{"Ли", "Анна", "Мария Ким"} << "Ли Анна Мария Ким"
                                               << QStringList{"Ли", "Анна", "Мария Ким"};
        QTest::newRow("all empty") << QStringList{"", " ", ""} << "" << QStringList{"", "", ""};
    }
    void saveFullNameParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QStringList, stored);
        tarvolen::saveFullNameParts(parts[0], parts[1], parts[2]);
        QTEST(Prefs::instance().string("fio"), "fio");
        QCOMPARE(Prefs::instance().string("nameLast"), stored[0]);
        QCOMPARE(Prefs::instance().string("nameFirst"), stored[1]);
        QCOMPARE(Prefs::instance().string("namePatronymic"), stored[2]);
    }

    void greetingNameFallsBackToTheFullName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("name");
        QTest::newRow("first name") << " Анна " << "Иванова Мария" << "Анна";
        QTest::newRow("from fio") << "" << "Иванова Мария Петровна" << "Мария";
        QTest::newRow("single word") << "" << "Мария" << "Мария";
        QTest::newRow("nothing") << "" << "  " << "";
    }
    void greetingNameFallsBackToTheFullName()
    {
        QFETCH(QString, first);
        QFETCH(QString, fio);
        Prefs::instance().setValue("nameFirst", first);
        Prefs::instance().setValue("fio", fio);
        QTEST(loadGreetingName(), "name");
    }

    void hintsOnlyWhereTheFormShowsThem()
    {
        QCOMPARE(requisiteHint("bik"), QStringLiteral("9 цифр"));
        for (const char *k : {"nameLast", "nameFirst", "namePatronymic", "company", "taxSystem"})
            QVERIFY2(requisiteHint(QString::fromLatin1(k)).isEmpty(), k);
    }

    void legalEditionDateIsDayFirst() { QCOMPARE(legalEditionDate(), QStringLiteral("02.08.2026")); }

    void legalDocumentsInOrder()
    {
        const QList<LegalDocument> docs = legalDocuments();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0].title, QStringLiteral("Политика конфиденциальности"));
        QCOMPARE(docs[0].sections.size(), 11);
        QCOMPARE(docs[0].sections[1].heading, QStringLiteral("Главный принцип: база живёт у вас"));
        QCOMPARE(docs[1].title, QStringLiteral("Согласие на обработку данных"));
        QCOMPARE(docs[1].sections.size(), 6);
        QVERIFY(docs[1].siteLink.isEmpty());
        QVERIFY(docs[0].intro.startsWith(QStringLiteral("Редакция от 02.08.2026. ")));
        for (const LegalDocument &d : docs)
            for (const LegalSection &s : d.sections) {
                QVERIFY2(!s.body.isEmpty(), qPrintable(s.heading));
                QVERIFY2(!s.body.contains(QLatin1Char('{')), qPrintable(s.heading)); // every placeholder filled
            }
        QCOMPARE(LegalDocs::tileLine("privacy"),
                 QStringLiteral("11 разделов · Что уходит с вашего устройства, куда и зачем"));
        QCOMPARE(LegalDocs::tileLine("consent"), QStringLiteral("6 разделов · Даётся один раз при создании учётной записи"));
    }

    void operatorLine_data()
    {
        QTest::addColumn<QStringList>("op");
        QTest::addColumn<QString>("line");
        const QString npd = QStringLiteral("плательщик налога на профессиональный доход (422-ФЗ)");
        QTest::newRow("all set") << QStringList{"Самозанятый", "Иванов И. И.", "770100000000", "г. Москва"}
                                 << "Самозанятый Иванов И. И. · ИНН 770100000000 · " + npd + " · г. Москва";
        QTest::newRow("nothing set") << QStringList{"", "", "", ""} << npd;
        QTest::newRow("no tax number") << QStringList{"", "Иванов", "", "Тверь"} << "Иванов · " + npd + " · Тверь";
    }
    void operatorLine()
    {
        QFETCH(QStringList, op);
        QTEST(legalOperatorLine({op[0], op[1], op[2], op[3], {}}), "line");
    }

    void currentSectionWhileScrolling_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QVariantList>("tops");
        QTest::addColumn<int>("current");
        QTest::newRow("top of the list") << QVariantList{300.0, 500.0, 700.0} << 0;
        QTest::newRow("fifth passes the line") << QVariantList{-900.0, -700.0, -400.0, -100.0, 119.0, 400.0} << 4;
        QTest::newRow("exactly on the line is not above it") << QVariantList{-900.0, -700.0, -400.0, -100.0, 120.0} << 3;
        QTest::newRow("cards not built are skipped") << QVariantList{nan, nan, 50.0, nan} << 2;
        QTest::newRow("none built") << QVariantList{nan, nan} << 0;
    }
    void currentSectionWhileScrolling()
    {
        QFETCH(QVariantList, tops);
        QTEST(LegalDocumentState::sectionAt(tops), "current");
    }

    void wideFrom1140()
    {
        QVERIFY(LegalDocumentState::wide(1140));
        QVERIFY(!LegalDocumentState::wide(1139));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestRequisites)
#include "tst_requisites.moc"
