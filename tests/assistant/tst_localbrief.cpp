// A brief read on this computer when no language model answers: the title,
// the client, the sums, the dates, the phone and the source, each read where
// it stands in the brief.
#include "../common/testmain.h"
#include "assistant/understanding/localbrief.h"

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
