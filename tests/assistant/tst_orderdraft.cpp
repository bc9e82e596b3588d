// The rules of an order draft: what a task intent gives, what an answer fills,
// how a stored draft reads back, the role slots, the start plan, the fee and
// place answers and the local split of several orders.
#include "../common/testmain.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/understanding/multibrief.h"
#include "assistant/understanding/ordercreation.h"
#include "assistant/understanding/orderdraft.h"

#include "ui/format/moneyformat.h"

#include <QTest>

using namespace tarvolen;

namespace {

JsonNode intentOf(const QString &json) { return *parseJsonObjectLoose(json); }

QVariantMap baseDraft(const QString &fio, const QString &phone, const QString &source, const QString &amount)
{
    return {{QStringLiteral("fio"), fio},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("source"), source},
            {QStringLiteral("amount"), amount}};
}

} // namespace

class TestOrderDraft : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void draftFromIntent()
    {
        const JsonNode intent = intentOf(QStringLiteral(
            R"({"intent":"task","client":"Авито","amount":"слов нет","taxPercent":"6","source":"с авито",)"
            R"("expenses":[{"category":"Налоги","amount":"600"},{"category":"Аренда","title":"Зал","amount":"5 000"}],)"
            R"("salaryRoles":"2 грузчика","subtasks":["Бриф",{"title":" Съёмка ","offsetDays":"2"},{"title":""}]})"));
        const QVariantMap d = draftFromTaskIntent(intent, QStringLiteral("бриф"));
        QCOMPARE(d.value("fio").toString(), QString()); // a channel is no name
        QCOMPARE(d.value("amount").toString(), QString()); // no number: asked for, never stored
        QCOMPARE(d.value("source").toString(), QStringLiteral("Avito"));
        QCOMPARE(d.value("priority").toString(), QStringLiteral("обычный"));
        const QVariantList expenses = d.value("expenses").toList();
        QCOMPARE(expenses.size(), 1); // the tax item goes with a tax percent
        QCOMPARE(expenses.first().toMap().value("amount").toString(), QStringLiteral("5 000"));
        QCOMPARE(d.value("salaryRoles").toList(), QVariantList{QStringLiteral("2 грузчика")});
        const QVariantList stages = d.value("subtasks").toList();
        QCOMPARE(stages.size(), 2);
        QCOMPARE(stages.at(1).toMap().value("title").toString(), QStringLiteral("Съёмка"));
        QCOMPARE(stages.at(1).toMap().value("offsetDays").toInt(), 2);
        QCOMPARE(d.value("raw").toString(), QStringLiteral("бриф"));
        QCOMPARE(listMissingDraftFields(d), (QStringList{QStringLiteral("ФИО клиента"), QStringLiteral("номер телефона"),
                                                          QStringLiteral("сумму заказа")}));
    }

    void missingFields_data()
    {
        QTest::addColumn<QVariantMap>("draft");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("name and sum") << baseDraft("Олег", "", "", "5000")
                                      << QStringList{"номер телефона", "источник, откуда пришёл"};
        QVariantMap noClient = baseDraft("", "", "", "");
        noClient.insert("noClient", "1");
        QTest::newRow("no client") << noClient << QStringList{"сумму заказа"};
        QTest::newRow("complete") << baseDraft("Олег", "89991234567", "Сайт", "5000") << QStringList{};
    }
    void missingFields()
    {
        QFETCH(QVariantMap, draft);
        QFETCH(QStringList, missing);
        QCOMPARE(listMissingDraftFields(draft), missing);
    }

    void answersFillTheDraft_data()
    {
        QTest::addColumn<QVariantMap>("draft");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("noClient");
        const QVariantMap empty = baseDraft("", "", "", "");
        const QVariantMap named = baseDraft("Олег", "89990000000", "Сайт", "");
        QTest::newRow("no client and sum") << empty << "без клиента, 50 000" << true << "" << "" << "50000" << "1";
        QTest::newRow("50к") << named << "50к" << true << "Олег" << "89990000000" << "50000" << "";
        QTest::newRow("50 тыс") << named << "50 тыс" << true << "Олег" << "89990000000" << "50000" << "";
        QTest::newRow("1,5 млн") << named << "1,5 млн" << true << "Олег" << "89990000000" << "1500000" << "";
        QTest::newRow("a date's day is no sum") << empty << "Иван, съёмка 25 декабря" << true << "Иван" << "" << "" << "";
        QTest::newRow("date then sum") << named << "25.12 за 40000" << true << "Олег" << "89990000000" << "40000" << "";
        QTest::newRow("phone ends at its 11th digit")
            << empty << "Иван 89991234567 50000" << true << "Иван" << "89991234567" << "50000" << "";
        QTest::newRow("bracketed phone is no sum")
            << empty << "+7 (999) 123-45-67" << true << "" << "+79991234567" << "" << "";
        QTest::newRow("nine digits are no phone") << named << "123456789" << true << "Олег" << "89990000000" << "123456789" << "";
        QTest::newRow("full name kept") << empty << "Павлов Сергей Иванович, Авито" << true << "Павлов Сергей Иванович" << "" << "" << "";
        QTest::newRow("unrelated") << named << "а какой сегодня курс?" << false << "Олег" << "89990000000" << "" << "";
    }
    void answersFillTheDraft()
    {
        QFETCH(QVariantMap, draft);
        QFETCH(QString, reply);
        QFETCH(bool, filled);
        QFETCH(QString, fio);
        QFETCH(QString, phone);
        QFETCH(QString, amount);
        QFETCH(QString, noClient);
        QCOMPARE(fillDraftFromReply(draft, reply), filled);
        QCOMPARE(draft.value("fio").toString(), fio);
        QCOMPARE(draft.value("phone").toString(), phone);
        QCOMPARE(draft.value("amount").toString(), amount);
        QCOMPARE(draft.value("noClient").toString(), noClient);
    }

    // The sum in an answer with several figures: a count, a day, an hour beside it.
    void amountAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");
        QTest::newRow("a count before the budget") << "корпоратив на 120 человек, бюджет 1,5 млн" << 1500000.0;
        QTest::newRow("an hour beside the sum") << "съёмка 27 декабря в 11, 50к" << 50000.0;
        QTest::newRow("an hour with a colon") << "27.12 в 11:00, 50 000" << 50000.0;
        QTest::newRow("days before the sum") << "3 дня съёмки за 90000" << 90000.0;
        QTest::newRow("guests then a plain sum") << "свадьба, 80 гостей, 300000" << 300000.0;
        QTest::newRow("roubles named") << "2 локации, 45 000 руб" << 45000.0;
        QTest::newRow("the first money-said figure") << "50к и 5000 на такси" << 50000.0;
        QTest::newRow("grouped thousands") << "1 500 000" << 1500000.0;
        QTest::newRow("grouped thousands with kopecks") << "50 000,50" << 50000.5;
        QTest::newRow("grouped thousands with kopecks by a dot") << "1 200 000.75 руб" << 1200000.75;
        QTest::newRow("a comma after grouped thousands ends the figure") << "50 000, сдать в 11" << 50000.0;
        QTest::newRow("a bare figure") << "90" << 90.0;
        QTest::newRow("a short date form") << "к 25-му, 40 тыс" << 40000.0;
        QTest::newRow("only a count") << "на 120 человек" << 0.0;
        QTest::newRow("only an hour") << "в 11" << 0.0;
    }
    void amountAnswers()
    {
        QFETCH(QString, text);
        QFETCH(double, amount);
        QCOMPARE(readAmountAnswer(text), amount);
    }

    // While the fee and the place are asked, a street with its house is the place.
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::newRow("town, street and house") << "Москва, Тверская 12" << true;
        QTest::newRow("street and house") << "Тверская 12" << true;
        QTest::newRow("house with a building") << "Ленина 5к2" << true;
        QTest::newRow("street word") << "ул. Ленина 5" << true;
        QTest::newRow("town word") << "Москва, пр-т Мира, д 3" << true;
        QTest::newRow("a fee word") << "гонорар 90" << false;
        QTest::newRow("a capitalised fee word") << "Гонорар 12" << false;
        QTest::newRow("about a figure") << "Примерно 12" << false;
        QTest::newRow("thousands after a word") << "Наличными 12 тыс" << false;
        QTest::newRow("a bare figure") << "12" << false;
        QTest::newRow("all mine") << "всё моё" << false;
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QCOMPARE(looksLikeAddress(text), address);
    }

    void names_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("after words") << "это будет Олег" << "Олег";
        QTest::newRow("stem at the start is a keyword") << "Клиентка Мария" << "Мария";
        QTest::newRow("stem at the start of a word") << "Работников" << "";
        QTest::newRow("a surname with a stem inside") << "Заработнов" << "Заработнов";
        QTest::newRow("a comma ends the name") << "Анна, Пётр" << "Анна";
        QTest::newRow("lead source word") << "Авито" << "";
        QTest::newRow("none") << "ничего не знаю" << "";
    }
    void names()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(extractNameFromReply(text), name);
    }

    void cancelReplies()
    {
        QVERIFY(isDraftCancelReply(QStringLiteral("  потом")));
        QVERIFY(!isDraftCancelReply(QStringLiteral("давай потом")));
        QVERIFY(isNoClientReply(QStringLiteral("это для себя")));
    }

    void storedDraftRoundTrip()
    {
        QVariantMap d = draftFromTaskIntent(intentOf(QStringLiteral(
            R"({"client":"Олег","amount":"50000","subtasks":[{"title":"Бриф","offsetDays":3}],"clientFacts":["любит кофе"]})")),
                                            QStringLiteral("бриф"));
        const QString text = encodePendingDraft(d);
        QVERIFY(text.startsWith(QStringLiteral(R"({"kind":"order","data":{"fio":"Олег","phone":"","amount":"50000",)")));
        QVERIFY(text.contains(QStringLiteral(R"("subtasks":[{"title":"Бриф","datetime":"","priority":"обычный","offsetDays":3}])")));
        const std::optional<DecodedDraft> back = decodePendingDraft(text);
        QVERIFY(back);
        QCOMPARE(back->kind, QStringLiteral("order"));
        QCOMPARE(back->data.value("subtasks").toList().first().toMap().value("offsetDays").toLongLong(), 3);
        QCOMPARE(encodePendingDraft(back->data), text);
        QVERIFY(!decodePendingDraft(QStringLiteral("{\"kind\":\"order\",\"data\":")));
        QVERIFY(!decodePendingDraft(QStringLiteral("[1,2]")));
        QVERIFY(!decodePendingDraft(QStringLiteral("{\"data\":\"x\"}")));
        QCOMPARE(decodePendingDraft(QStringLiteral("{\"data\":{\"fio\":\"A\"}}"))->kind, QStringLiteral("order"));
    }

    void sheetRows()
    {
        QVariantMap d = baseDraft("Олег", "", "", "50000");
        d.insert("fee", "30000");
        d.insert("datetime", "2026-12-20T00:00:00");
        d.insert("deadline", "2026-12-20T14:30");
        d.insert("taxPercent", "6.5");
        QStringList labels;
        QStringList values;
        for (const QVariantMap &r : draftSheetRows(d)) {
            labels << r.value("label").toString();
            values << r.value("value").toString();
        }
        QCOMPARE(labels, (QStringList{"Клиент", "Бюджет клиента", "Наш гонорар", "Дата начала", "Дедлайн сдачи", "Налог"}));
        QCOMPARE(values.at(3), QStringLiteral("20.12.2026"));
        QCOMPARE(values.at(4), QStringLiteral("20.12.2026 14:30"));
        QCOMPARE(values.at(5), QStringLiteral("6% (посчитается от суммы)"));
        d.remove("fee");
        QVERIFY(draftSheetRows(d).at(1).value("label") == QStringLiteral("Сумма"));
    }

    // The prepayment of a draft: a share of the sum or a sum, waited for or
    // already in, read from the intent and shown as the sum it comes to.
    void prepayment_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a share of the sum") << R"({"intent":"task","amount":"45000","prepayPercent":"50"})" << 22500.0
                                            << formatMoney(22500) + QStringLiteral(" (50%), ждём");
        QTest::newRow("a share before the sum is known") << R"({"intent":"task","prepayPercent":"30"})" << 0.0
                                                         << QStringLiteral("30% от суммы, ждём");
        QTest::newRow("a sum already in") << R"({"intent":"task","amount":"25000","prepay":"10000","prepayPaid":"true"})"
                                          << 10000.0 << formatMoney(10000) + QStringLiteral(", получена");
        QTest::newRow("a sum said in thousands") << R"({"intent":"task","amount":"25000","prepay":"10"})" << 10000.0
                                                 << formatMoney(10000) + QStringLiteral(", ждём");
        QTest::newRow("a share as a number") << R"({"intent":"task","amount":"80000","prepayPercent":30})" << 24000.0
                                             << formatMoney(24000) + QStringLiteral(" (30%), ждём");
        QTest::newRow("no share above the whole") << R"({"intent":"task","amount":"45000","prepayPercent":"150"})" << 0.0
                                                  << QString();
        QTest::newRow("none") << R"({"intent":"task","amount":"45000"})" << 0.0 << QString();
    }
    void prepayment()
    {
        QFETCH(QString, json);
        QFETCH(double, sum);
        QFETCH(QString, shown);
        const QVariantMap d = draftFromTaskIntent(intentOf(json), QStringLiteral("бриф"));
        QCOMPARE(draftPrepayAmount(d), sum);
        QCOMPARE(draftPrepayText(d), shown);
        QString row;
        for (const QVariantMap &r : draftSheetRows(d))
            if (r.value("label") == QStringLiteral("Предоплата"))
                row = r.value("value").toString();
        QCOMPARE(row, shown);
        // The prepayment alone is no draft.
        QVariantMap only{{"prepayPercent", "50"}};
        QVERIFY(isDraftEmpty(only));
    }

    void roles_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("slots");
        QTest::newRow("counted and single") << QStringList{"2 грузчика", "водитель"}
                                            << QStringList{"Грузчик 1", "Грузчик 2", "Водитель"};
        QTest::newRow("number word") << QStringList{"три официанта"} << QStringList{"Официант 1", "Официант 2", "Официант 3"};
        QTest::newRow("plural by ending") << QStringList{"2 монтажёры"} << QStringList{"Монтажёр 1", "Монтажёр 2"};
        QTest::newRow("same label twice") << QStringList{"оператор", "оператор"} << QStringList{"Оператор 1", "Оператор 2"};
        QTest::newRow("clamped") << QStringList{"25 человек"} << QStringList{"25 человек"};
    }
    void roles()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, slots);
        QCOMPARE(expandSalaryRoles(roles), slots);
    }

    void startPlan()
    {
        const QList<QVariantMap> stages{{{"title", "Монтаж"}},
                                        {{"title", "Съёмка"}, {"datetime", "2026-12-10T10:00:00"}},
                                        {{"title", "Бриф"}, {"offsetDays", 9}},
                                        {{"title", "Сдача"}}};
        QCOMPARE(buildStartPlan(stages, QStringLiteral("2026-12-15")),
                 QStringLiteral("▶️ С чего начать:\n1. Бриф — до 06.12\n2. Съёмка — до 10.12\n3. Монтаж"));
        QCOMPARE(buildStartPlan({}, QString()), QString());
    }

    void feeAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fee");
        QTest::newRow("number") << "90" << "90";
        QTest::newRow("thousands") << "гонорар 25 тыс" << "25000";
        QTest::newRow("all") << "всё моё" << "all";
        QTest::newRow("long sentence without fee words") << "созвонимся через 2 дня наверное" << "";
        QTest::newRow("an hour beside the fee") << "в 11, 50к" << "50000";
        QTest::newRow("fee in millions") << "гонорар 1,2 млн" << "1200000";
    }
    void feeAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, fee);
        QCOMPARE(readFeeAnswer(answer), fee);
    }

    void placeAnswers()
    {
        QCOMPARE(readLocationAnswer(QStringLiteral("Адрес: на Тверской 7")), QStringLiteral("Тверской 7"));
        QCOMPARE(readLocationAnswer(QStringLiteral("12, 5")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("где это?")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("гонорар 90")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("всё моё")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("бюджет 120 тыс")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("потратил 3000 на такси")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("вчера пришло 50")), QString());
        QCOMPARE(readLocationAnswer(QStringLiteral("Кафе Берёза, 2 этаж")), QStringLiteral("Кафе Берёза, 2 этаж"));
        QCOMPARE(readLocationAnswer(QStringLiteral("Москва, Тверская 12")), QStringLiteral("Москва, Тверская 12"));
    }

    void wholeWordNames()
    {
        QVERIFY(!nameHoldsWords(QStringLiteral("Иванов Пётр"), QStringLiteral("Иван")));
        QVERIFY(nameHoldsWords(QStringLiteral("Иван Петров"), QStringLiteral("иван")));
        QVERIFY(nameHoldsWords(QStringLiteral("ООО «Ёлка»"), QStringLiteral("елка")));
        QVERIFY(!nameHoldsWords(QStringLiteral("Иван"), QString()));
    }

    void localSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("pieces");
        QTest::newRow("ordinals with money")
            << "Первый проект — лендинг для кафе, бюджет 90000. Второй — логотип, 40000 к пятнице" << true << 2;
        QTest::newRow("stage list") << "План работ:\n1) бриф и созвон, 5000\n2) прототип страниц\n3) вёрстка и запуск, 90000" << false << 3;
        QTest::newRow("no order pieces") << "1) позвонить маме вечером\n2) купить хлеба и молока" << false << 2;
        QTest::newRow("one short item") << "1) лендинг для кафе за 90000\n2) лого" << false << 0;
        QTest::newRow("customer is no ordinal") << "Первый заказчик — Олег, 50000. Второй заказчик — Анна, 40000" << false << 0;
    }
    void localSplit()
    {
        QFETCH(QString, text);
        QFETCH(bool, multi);
        QFETCH(int, pieces);
        QCOMPARE(looksLikeMultiBrief(text), multi);
        QCOMPARE(localSplitPieces(text).size(), pieces);
    }

    void splitSummary()
    {
        QCOMPARE(summarizeSplitItem(QStringLiteral("  Второй —   логотип, 40000")), QStringLiteral("Второй — логотип"));
        QCOMPARE(summarizeSplitItem(QString(41, QLatin1Char('a'))), QString(39, QLatin1Char('a')) + QStringLiteral("…"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderDraft)
#include "tst_orderdraft.moc"
