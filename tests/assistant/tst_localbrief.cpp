// A brief read on this computer when no language model answers: the title,
// the client, the sums, the dates, the phone and the source, each read where
// it stands in the brief.
#include "../common/testmain.h"
#include "assistant/understanding/localbrief.h"
#include "assistant/understanding/numberwords.h"

#include <QTest>

using namespace tarvolen;

namespace {

// A Wednesday.
const QDate kToday(2026, 12, 2);

} // namespace

class TestLocalBrief : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheBrief_data()
    {
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("source");

        QTest::newRow("client after для, a weekday deadline")
            << "заказ для Ивана Петрова логотип 50000 до пятницы" << "Логотип" << "Иван Петров" << "50000" << ""
            << "" << "2026-12-04T00:00:00.000" << "" << "";
        QTest::newRow("phone and the channel in their own parts")
            << "Съёмка каталога для Олега Смирнова, бюджет 100 000, 89991234567, пришёл с сайта" << "Съёмка каталога"
            << "Олег Смирнов" << "100000" << "" << "" << "" << "89991234567" << "Сайт";
        QTest::newRow("a time beside the sum is no part of it")
            << "Свадебная съёмка 27 декабря в 11, 50к, гонорар 20 000" << "Свадебная съёмка" << "" << "50000" << "20000"
            << "2026-12-27T11:00:00.000" << "" << "" << "";
        QTest::newRow("a name that opens the brief; the work «сайт» is no channel")
            << "Иван Петров, сайт для кофейни 120 тыс, срок 25.12" << "Сайт для кофейни" << "Иван Петров" << "120000"
            << "" << "" << "2026-12-25T00:00:00.000" << "" << "";
        QTest::newRow("a female name, a start in a week, a recommendation")
            << "Фотосессия для Марии Ивановой через неделю, 15000, знакомые посоветовали" << "Фотосессия"
            << "Мария Иванова" << "15000" << "" << "2026-12-09T00:00:00.000" << "" << "" << "Сарафан";
        QTest::newRow("start and delivery, the fee said apart, a spaced phone")
            << "монтаж клипа от Андрея, с 10.01 по 20.01, 80 000, мне 30 000, тел +7 912 345-67-89, из инсты"
            << "Монтаж клипа" << "Андрей" << "80000" << "30000" << "2027-01-10T00:00:00.000"
            << "2027-01-20T00:00:00.000" << "+79123456789" << "Instagram";
        QTest::newRow("a lower-case word after для is no client")
            << "Логотип для кофейни Бриз" << "Логотип для кофейни Бриз" << "" << "" << "" << "" << "" << "" << "";
        QTest::newRow("a decimal sum in millions, a time after tomorrow")
            << "корпоратив завтра в 19:00, бюджет 1,5 млн" << "Корпоратив" << "" << "1500000" << ""
            << "2026-12-03T19:00:00.000" << "" << "" << "";
        // The example the assistant's own greeting gives.
        QTest::newRow("a company in CamelCase, grouped thousands")
            << "Съёмка для НеоСферы, 50 000, сдать в пятницу" << "Съёмка" << "НеоСфера" << "50000" << "" << ""
            << "2026-12-04T00:00:00.000" << "" << "";
        QTest::newRow("kopecks after grouped thousands")
            << "Съёмка для НеоСферы, 50 000,50, сдать в пятницу" << "Съёмка" << "НеоСфера" << "50000.50" << "" << ""
            << "2026-12-04T00:00:00.000" << "" << "";
        QTest::newRow("a past day of the month is next month's")
            << "видео для Никиты к 1-му, 30000 с авито" << "Видео" << "Никита" << "30000" << "" << ""
            << "2027-01-01T00:00:00.000" << "" << "Avito";
        // Sums in words, out of the title.
        QTest::newRow("tens and thousands in words, a next weekday")
            << "Сайт-визитка за сорок пять тысяч в следующий вторник для Ирины" << "Сайт-визитка" << "Ирина" << "45000" << ""
            << "2026-12-08T00:00:00.000" << "" << "" << "";
        QTest::newRow("a slang fifty thousand")
            << "Монтаж свадебного ролика для Олега, полтинник, до 20 декабря" << "Монтаж свадебного ролика" << "Олег" << "50000"
            << "" << "" << "2026-12-20T00:00:00.000" << "" << "";
        QTest::newRow("one and a half thousand")
            << "Обработка 10 фото для Ани, полторы тысячи" << "Обработка 10 фото" << "Аня" << "1500" << "" << "" << "" << "" << "";
        // The title is the job, not the words left after the fields are cut out.
        QTest::newRow("a company with its form is the client, the rest of the brief is not the title")
            << "Презентация для ООО Ромашка, 30 000, остальное после сдачи" << "Презентация" << "ООО Ромашка" << "30000" << ""
            << "" << "" << "" << "";
        QTest::newRow("an item's ordinal is no part of the title")
            << "Первый — сайт для автосервиса Мотор, 90 000, до 20 декабря" << "Сайт для автосервиса Мотор" << "" << "90000" << ""
            << "" << "2026-12-20T00:00:00.000" << "" << "";
        QTest::newRow("a count the job is made of stays in the title")
            << "Банкет на 50 человек для Светланы Орловой, 200 000, 26 декабря" << "Банкет на 50 человек" << "Светлана Орлова"
            << "200000" << "" << "2026-12-26T00:00:00.000" << "" << "" << "";
        // Clients that are companies, or people named by their role.
        QTest::newRow("a company in guillemets after клиент")
            << "Фирменный стиль, клиент ООО «Вектор», 120 000, до 15.01" << "Фирменный стиль" << "ООО «Вектор»" << "120000"
            << "" << "" << "2027-01-15T00:00:00.000" << "" << "";
        QTest::newRow("a sole trader, a prepayment already in is not the sum")
            << "Упаковка для чая, клиент ИП Смирнов, двадцать пять тысяч, предоплата 10 тысяч уже пришла, сдать 30.12"
            << "Упаковка для чая" << "ИП Смирнов" << "25000" << "" << "" << "2026-12-30T00:00:00.000" << "" << "";
        QTest::newRow("an organisation named in guillemets")
            << "Вёрстка книги для издательства «Сказка», 60 000, к 25-му" << "Вёрстка книги" << "Издательство «Сказка»" << "60000"
            << "" << "" << "2026-12-25T00:00:00.000" << "" << "";
        QTest::newRow("a person named by their role")
            << "Монтаж видео для блогера Кати, 12 500 ₽, начать завтра в 10:00, сдать через неделю" << "Монтаж видео" << "Катя"
            << "12500" << "" << "2026-12-03T10:00:00.000" << "2026-12-09T00:00:00.000" << "" << "";
        QTest::newRow("the client named, the café stays in the job")
            << "Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34. Сумма 45 000, предоплата 50%, сдать к 20-му"
            << "Логотип для кофейни «Зерно»" << "Мария Петрова" << "45000" << "" << "" << "2026-12-20T00:00:00.000" << "+79165551234" << "";
        QTest::newRow("a day without a preposition and its hour")
            << "Съёмка выпускного 20-го в 15:00, 25 000, для Лены" << "Съёмка выпускного" << "Лена" << "25000" << ""
            << "2026-12-20T15:00:00.000" << "" << "" << "";
    }
    void readsTheBrief()
    {
        QFETCH(QString, brief);
        const LocalBrief b = readBriefLocally(brief, kToday);
        QTEST(b.title, "title");
        QTEST(b.client, "client");
        QTEST(b.amount, "amount");
        QTEST(b.fee, "fee");
        QTEST(b.datetime, "start");
        QTEST(b.deadline, "deadline");
        QTEST(b.phone, "phone");
        QTEST(b.source, "source");
    }

    // An e-mail and the stages of a brief are read into their own fields.
    void readsTheEmailAndTheStages()
    {
        const LocalBrief listed = readBriefLocally(
            QStringLiteral("Презентация для Юлии Романовой, 40 000, почта yulia.r+work@mail.ru. Этапы: структура, дизайн слайдов, правки"),
            kToday);
        QCOMPARE(listed.email, QStringLiteral("yulia.r+work@mail.ru"));
        QCOMPARE(listed.client, QStringLiteral("Юлия Романова"));
        QCOMPARE(listed.title, QStringLiteral("Презентация"));
        QStringList titles;
        for (const LocalBrief::Stage &st : listed.stages)
            titles << st.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("Структура"), QStringLiteral("Дизайн слайдов"), QStringLiteral("Правки")}));

        const LocalBrief numbered = readBriefLocally(
            QStringLiteral("Лендинг для Максима, 60 000, этап 1 — прототип до 22 декабря, этап 2 — дизайн до 28 декабря, этап 3 — вёрстка"),
            kToday);
        QCOMPARE(numbered.title, QStringLiteral("Лендинг"));
        QCOMPARE(numbered.amount, QStringLiteral("60000"));
        QCOMPARE(numbered.stages.size(), 3);
        QCOMPARE(numbered.stages.at(0).title, QStringLiteral("Прототип"));
        QCOMPARE(numbered.stages.at(0).datetime, QStringLiteral("2026-12-22T00:00:00.000"));
        QCOMPARE(numbered.stages.at(1).title, QStringLiteral("Дизайн"));
        QCOMPARE(numbered.stages.at(2).title, QStringLiteral("Вёрстка"));
        QCOMPARE(numbered.stages.at(2).datetime, QString());
        QCOMPARE(numbered.deadline, QString()); // the stages' dates are not the order's
    }

    // A prepayment said in the brief is the order's planned or received
    // payment, never its sum, and no longer a line of its details.
    void readsThePrepayment_data()
    {
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("prepay");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("paid");
        QTest::newRow("a share") << "Логотип для Марии Петровой, 45 000, предоплата 50%, сдать к 20-му" << "45000" << "" << "50" << false;
        QTest::newRow("an advance as a share") << "Свадебная съёмка для Ирины, 15 августа, 80 000 ₽, аванс 30%" << "80000" << ""
                                               << "30" << false;
        QTest::newRow("a share with a space") << "Сайт для ООО «Вектор», 120 000, предоплата 40 %" << "120000" << "" << "40" << false;
        QTest::newRow("money already in") << "Упаковка для чая, клиент ИП Смирнов, двадцать пять тысяч, предоплата 10 тысяч уже пришла"
                                          << "25000" << "10000" << "" << true;
        QTest::newRow("money in without the word") << "Баннер для Олега Кима, 9 000, 3 000 уже пришли" << "9000" << "3000" << ""
                                                   << true;
        QTest::newRow("a sum still to come") << "Сайт для ООО «Вектор», 120 000, предоплата 40 000" << "120000" << "40000" << ""
                                             << false;
        QTest::newRow("a share received") << "Фотосессия для Анны Ким, 20 000, аванс 50% получил" << "20000" << "" << "50" << true;
        QTest::newRow("a deposit paid in") << "Банкет для Ольги Смирновой, 60 000, задаток 10 000 внесла" << "60000" << "10000" << ""
                                           << true;
        QTest::newRow("a short thousand") << "Лендинг для Пети, 30к, аванс 10к" << "30000" << "10000" << "" << false;
        QTest::newRow("a share in a word") << "Сайт для Анны Ким, 100 000, аванс 40 процентов" << "100000" << "" << "40" << false;
        QTest::newRow("a sum in, the verb with ё") << "Логотип для Ивана Орлова, 30 000, задаток 5 000 пришёл" << "30000" << "5000"
                                                  << "" << true;
        QTest::newRow("none") << "Логотип для Марии Петровой, 45 000" << "45000" << "" << "" << false;
        QTest::newRow("no share above the whole") << "Логотип для Марии Петровой, 45 000, предоплата 150%" << "45000" << "" << ""
                                                  << false;
    }
    void readsThePrepayment()
    {
        QFETCH(QString, brief);
        QFETCH(QString, prepay);
        QFETCH(QString, percent);
        QFETCH(bool, paid);
        const LocalBrief b = readBriefLocally(brief, kToday);
        QTEST(b.amount, "amount");
        QCOMPARE(b.prepay, prepay);
        QCOMPARE(b.prepayPercent, percent);
        QCOMPARE(b.prepayPaid, paid);
        QCOMPARE(b.details, QString());
        // The intent carries it in the add_payment words: the sum or the share, and whether it is in.
        const JsonNode intent = localTaskIntent(b);
        QCOMPARE(fieldText(intent, QStringLiteral("prepay")), prepay);
        QCOMPARE(fieldText(intent, QStringLiteral("prepayPercent")), percent);
        QCOMPARE(fieldText(intent, QStringLiteral("prepayPaid")),
                 prepay.isEmpty() && percent.isEmpty() ? QString() : QString(paid ? "true" : "false"));
    }

    void spellsMoneyWords_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("read");
        QTest::newRow("tens and a scale") << "сорок пять тысяч" << "45000 ₽";
        QTest::newRow("hundreds and units") << "сто двадцать пять тысяч" << "125000 ₽";
        QTest::newRow("thousands and hundreds") << "пять тысяч пятьсот рублей" << "5500 рублей";
        QTest::newRow("a half") << "полторы тысячи" << "1500 ₽";
        QTest::newRow("a half million") << "полтора миллиона" << "1500000 ₽";
        QTest::newRow("slang fifty") << "за полтинник" << "за 50000 ₽";
        QTest::newRow("slang hundred") << "сотка" << "100000 ₽";
        QTest::newRow("slang thousands") << "три косаря" << "3000 ₽";
        QTest::newRow("a bare thousand") << "тысяча" << "1000 ₽";
        QTest::newRow("with a currency") << "двести рублей" << "200 рублей";
        QTest::newRow("after a money word") << "бюджет восемьсот" << "бюджет 800";
        QTest::newRow("a count stays") << "два заказа" << "два заказа";
        QTest::newRow("days stay") << "за две недели" << "за две недели";
        QTest::newRow("a date word stays") << "через три дня" << "через три дня";
    }
    void spellsMoneyWords()
    {
        QFETCH(QString, said);
        QTEST(spellMoneyWords(said), "read");
    }

    void namesBackFromGenitive_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("name");
        QTest::newRow("male") << "Ивана Петрова" << "Иван Петров";
        QTest::newRow("female") << "Марии Ивановой" << "Мария Иванова";
        QTest::newRow("-ский") << "Олега Чайковского" << "Олег Чайковский";
        QTest::newRow("-ей, -ий, -ь") << "Андрея Дмитрия Игоря" << "Андрей Дмитрий Игорь";
        QTest::newRow("-а after к") << "Ольги" << "Ольга";
        QTest::newRow("-ы") << "Анны Смирновой" << "Анна Смирнова";
        QTest::newRow("fleeting vowel") << "Павла" << "Павел";
        QTest::newRow("-и of a name in -я") << "Кати" << "Катя";
        QTest::newRow("nominative consonant stays") << "Олег" << "Олег";
    }
    void namesBackFromGenitive()
    {
        QFETCH(QString, said);
        QTEST(nameFromGenitive(said), "name");
    }

    void briefOrOtherCommand_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("brief");
        QTest::newRow("a new order") << "заказ для Ивана Петрова логотип 50000 до пятницы" << true;
        QTest::newRow("a sum and the channel") << "Съёмка каталога 100 000 ₽, пришёл с сайта" << true;
        QTest::newRow("no order word, no sum") << "как дела с деньгами" << false;
        QTest::newRow("a deletion") << "удали заказ Логотип" << false;
        QTest::newRow("a change of sum") << "смени сумму по заказу Логотип на 60000" << false;
        QTest::newRow("a payment") << "клиент Олег заплатил 5000 по заказу" << false;
        QTest::newRow("a prepayment in") << "по заказу Логотип пришла предоплата 10 000 руб" << false;
        QTest::newRow("an expense added") << "добавь расход 500 руб по заказу Логотип" << false;
    }
    void briefOrOtherCommand()
    {
        QFETCH(QString, message);
        QTEST(isBriefToReadHere(message), "brief");
    }

    void intentCarriesWhatWasRead()
    {
        const JsonNode intent = localTaskIntent(readBriefLocally(QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы"), kToday));
        QVERIFY(isLocalIntent(intent));
        QCOMPARE(intent.toJson(),
                 QStringLiteral(R"({"intent":"task","title":"Логотип","deadline":"2026-12-04T00:00:00.000","client":"Иван Петров",)"
                                R"("amount":"50000","_local":"true"})"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestLocalBrief)
#include "tst_localbrief.moc"
