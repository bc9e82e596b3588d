// Finding the order a sentence names, and the field readers the intent
// handlers share: tables over the pure rules, lookups over a real database.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/orderrefs.h"
#include "orders/orderstore.h"

#include <QTest>

using namespace tarvolen;
using tarvolen::test::await;

namespace {

Row orderRow(qint64 id, const QString &client, const QString &title, const QString &status = QStringLiteral("В работе"),
             const QString &project = {})
{
    return Row{{QStringLiteral("id"), id},
               {QStringLiteral("clientName"), client},
               {QStringLiteral("title"), title},
               {QStringLiteral("status"), status},
               {QStringLiteral("project"), project}};
}

JsonNode json(const QString &text) { return parseJson(text); }

void addOrder(qint64 id, const QString &client, const QString &title, const QString &status)
{
    auto db = test::openDb();
    db->insert(QStringLiteral("notes"), Row{{"id", id},
                                            {"type", QStringLiteral("задача")},
                                            {"title", title},
                                            {"body", QString()},
                                            {"status", status},
                                            {"clientName", client},
                                            {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
}

} // namespace

class TestOrderRefs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void orderRefWords_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("matches");
        QTest::newRow("whole surname") << "Иванов Пётр" << "Съёмка" << "Иванов" << true;
        QTest::newRow("part of a surname") << "Иванов Пётр" << "Съёмка" << "Иван" << false;
        QTest::newRow("ё as е, any case") << "Иванов Пётр" << "Съёмка" << "петр СЪЕМКА" << true;
        QTest::newRow("every word must be there") << "Иванов" << "Съёмка" << "Иванов свадьба" << false;
        QTest::newRow("title word") << "" << "Лендинг НеоСфера" << "неосфера" << true;
        QTest::newRow("punctuation around words") << "Анна-Мария" << "Фото, студия" << "мария студия" << true;
        QTest::newRow("phone-like digits as a word") << "" << "Заказ 89001234567" << "+7 900 123-45-67" << true;
        QTest::newRow("blank reference") << "Иванов" << "Съёмка" << "   " << false;
    }
    void orderRefWords()
    {
        QFETCH(QString, client);
        QFETCH(QString, title);
        QFETCH(QString, reference);
        QFETCH(bool, matches);
        QCOMPARE(matchesOrderRef(orderRow(1, client, title), reference), matches);
    }

    void activeOrderBeatsNewerFinished_data()
    {
        QTest::addColumn<QString>("finishedStatus");
        QTest::newRow("canonical") << "Завершено";
        QTest::newRow("lower case") << "завершена";
        QTest::newRow("cancelled") << "отменена";
        QTest::newRow("folds as done") << "готово";
    }
    void activeOrderBeatsNewerFinished()
    {
        QFETCH(QString, finishedStatus);
        // Newest id first, as listOrders reads them.
        const Rows orders{orderRow(3, "Петров", "Съёмка", finishedStatus), orderRow(2, "Иванов", "Монтаж", finishedStatus),
                          orderRow(1, "Петров", "Фото", QStringLiteral("активна"))};
        QCOMPARE(matchActiveOrderByRef(orders, "Петров")->value("id").toLongLong(), 1);
        // No open one: the newest of any status.
        QCOMPARE(matchActiveOrderByRef(orders, "Иванов")->value("id").toLongLong(), 2);
        QCOMPARE(matchOrderByRef(orders, "Петров")->value("id").toLongLong(), 3);
        QVERIFY(!matchActiveOrderByRef(orders, "Сидоров"));
    }

    void namedReferenceNeverFallsBack()
    {
        test::TestEnv env;
        addOrder(10, QStringLiteral("Иванов"), QStringLiteral("Съёмка"), QStringLiteral("В работе"));
        addOrder(11, QStringLiteral("Сидоров"), QStringLiteral("Фото"), QStringLiteral("В работе"));
        AssistantScreenState state;
        state.lastOrderId = 11;
        state.lastClientName = QStringLiteral("Сидоров");
        // A name that matches nothing stays not found.
        QVERIFY(!await(resolveOrder(state, QStringLiteral("Петров"))));
        // A part of a name is no match either.
        QVERIFY(!await(resolveOrder(state, QStringLiteral("Иван"))));
        QCOMPARE(await(resolveOrder(state, QStringLiteral("Иванов")))->value("id").toLongLong(), 10);
        // Only the empty reference falls back: last order, then the last client's order.
        QCOMPARE(await(resolveOrder(state, QString()))->value("id").toLongLong(), 11);
        state.lastOrderId = 999;
        QCOMPARE(await(resolveOrder(state, QStringLiteral(" ")))->value("id").toLongLong(), 11);
        state.lastClientName = QStringLiteral("Иванов");
        QCOMPARE(await(resolveOrder(state, QString()))->value("id").toLongLong(), 10);
        state.lastClientName.clear();
        QVERIFY(!await(resolveOrder(state, QString())));

        // The database form reads live orders only.
        auto db = test::openDb();
        db->update(QStringLiteral("notes"), Row{{"deletedAt", QStringLiteral("2026-01-03T10:00:00.000")}},
                   QStringLiteral("id = ?"), {10});
        QVERIFY(!findActiveOrderByRef(*db, QStringLiteral("Иванов")));
        QCOMPARE(findActiveOrderByRef(*db, QStringLiteral("фото"))->value("id").toLongLong(), 11);
    }

    void notFoundReply_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("reply");
        QTest::newRow("named") << "Петров" << "Не нашёл заказ по «Петров» — по какому проекту правим платёж?";
        QTest::newRow("empty") << "" << "Не нашёл заказ — по какому проекту правим платёж?";
    }
    void notFoundReply()
    {
        QFETCH(QString, reference);
        QFETCH(QString, reply);
        test::TestEnv env;
        AssistantScreenState state;
        QVERIFY(!await(replyOrderNotFound(state, Row{{"id", 1}}, reference, QStringLiteral("правим платёж"))));
        QVERIFY(state.store().conversation().isEmpty());
        QVERIFY(await(replyOrderNotFound(state, std::nullopt, reference, QStringLiteral("правим платёж"))));
        QCOMPARE(state.store().conversation().first().text, reply);
    }

    void unnamedReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("pronoun in the message") << "" << "удали её" << true;
        QTest::newRow("five words, no pronoun") << "" << "удали заказ Иванова по сайту" << false;
        QTest::newRow("two words") << "" << "удали заказ" << true;
        QTest::newRow("name the user never said") << "Иванов" << "удали это всё" << true;
        QTest::newRow("name said in another case") << "Иванов" << "удали Иванова" << false;
        QTest::newRow("entity word reference") << "этот заказ" << "удали заказ" << true;
        QTest::newRow("only short words") << "ИП" << "удали ИП" << true;
    }
    void unnamedReference()
    {
        QFETCH(QString, reference);
        QFETCH(QString, message);
        QFETCH(bool, unnamed);
        QCOMPARE(isUnnamedReference(reference, message), unnamed);
    }

    void leadSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::newRow("tg channel") << "Мой ТГ канал" << "Telegram";
        QTest::newRow("tg alone") << "тг" << "Telegram";
        QTest::newRow("friends") << "друзья посоветовали" << "Сарафан";
        QTest::newRow("avito first") << "с авито через сайт" << "Avito";
        QTest::newRow("ads") << "таргет" << "Реклама";
        QTest::newRow("returning") << "постоянный клиент" << "Повторный";
        QTest::newRow("a name") << "Иван" << "";
        QTest::newRow("empty") << "" << "";
    }
    void leadSource()
    {
        QFETCH(QString, text);
        QFETCH(QString, source);
        QCOMPARE(detectLeadSource(text), source);
    }

    void clientName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("source word") << "Авито" << false;
        QTest::newRow("phone") << "+7 (900) 123-45-67" << false;
        QTest::newRow("one letter") << " И " << false;
        QTest::newRow("name") << "Ольга" << true;
        QTest::newRow("company") << "ООО Цифра" << true;
    }
    void clientName()
    {
        QFETCH(QString, text);
        QFETCH(bool, plausible);
        QCOMPARE(looksLikeClientName(text), plausible);
    }

    void expenseItems()
    {
        const JsonNode v = json(QStringLiteral(
            R"([{"title":" Аренда ","amount":"5 000","payer":"Заказчик"},{"title":"x","amount":"0"},)"
            R"({"title":"y","amount":"только слова"},{"category":"","title":"Такси","amount":1200},"строка",)"
            R"({"category":null,"title":"Грим","amount":"-300"},{"category":"Реквизит","amount":"700 ₽"}])"));
        const QList<ExpenseItem> items = parseExpenseItems(&v);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].category, QStringLiteral("Прочее"));
        QCOMPARE(items[0].title, QStringLiteral("Аренда"));
        QCOMPARE(items[0].amount, QStringLiteral("5 000"));
        QCOMPARE(items[0].payer, QStringLiteral("client"));
        QCOMPARE(items[1].category, QString());
        QCOMPARE(items[1].amount, QStringLiteral("1200"));
        QCOMPARE(items[1].payer, QString());
        QCOMPARE(items[2].category, QStringLiteral("Реквизит"));
        QCOMPARE(items[2].title, QString());
        const JsonNode notList = json(QStringLiteral(R"({"amount":"5"})"));
        QVERIFY(parseExpenseItems(&notList).isEmpty());
        QVERIFY(parseExpenseItems(nullptr).isEmpty());
    }

    void textList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("list") << R"([" дизайнер ","",3,"монтажёр"])" << QStringList{"дизайнер", "3", "монтажёр"};
        QTest::newRow("text") << R"(" оператор ")" << QStringList{"оператор"};
        QTest::newRow("blank text") << R"("  ")" << QStringList{};
        QTest::newRow("number") << "5" << QStringList{};
        QTest::newRow("object") << R"({"a":"b"})" << QStringList{};
    }
    void textList()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, list);
        const JsonNode v = json(value);
        QCOMPARE(parseTextList(&v), list);
    }

    void salaryRoles()
    {
        QCOMPARE(salaryRolesReply({QStringLiteral(" Команда "), QStringLiteral("ребята")}),
                 QStringLiteral("Зарплаты команды суммой не указаны. Напиши кому и сколько одним сообщением (например: "
                                "дизайнер 8000, подрядчик 10000), добавлю в расход по заказу."));
        QCOMPARE(salaryRolesReply({QStringLiteral("дизайнер"), QStringLiteral("команде"), QStringLiteral(" оператор")}),
                 QStringLiteral("Отметил роли на заказе: дизайнер, оператор. Когда определишься с оплатой, пришли суммы "
                                "одним сообщением (например: дизайнер 8000, подрядчик 10000), добавлю в расход."));
    }

    void pickRowsByMatch()
    {
        const Rows rows{Row{{"title", "Аренда зала"}, {"amount", "5000"}}, Row{{"title", "Такси"}},
                        Row{{"title", "Аренда света"}}};
        QCOMPARE(pickRows(rows, QString(), {QStringLiteral("title")}).size(), 1);
        QCOMPARE(pickRows(rows, QString(), {QStringLiteral("title")}).first().value("title").toString(), QStringLiteral("Аренда зала"));
        QCOMPARE(pickRows(rows, QStringLiteral("аренда"), {QStringLiteral("title")}).size(), 2);
        QCOMPARE(pickRows(rows, QStringLiteral("такси"), {QStringLiteral("title"), QStringLiteral("missing")}).size(), 1);
        QVERIFY(pickRows({}, QString(), {QStringLiteral("title")}).isEmpty());
    }

    void moneyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "50000" << true << 50000.0;
        QTest::newRow("grouped with sign") << "50 000 ₽" << true << 50000.0;
        QTest::newRow("к") << "50к" << true << 50000.0;
        QTest::newRow("тыс") << "50 тыс" << true << 50000.0;
        QTest::newRow("тысяч") << "12 тысяч рублей" << true << 12000.0;
        QTest::newRow("млн with comma") << "1,5 млн" << true << 1500000.0;
        QTest::newRow("a word after a digit is no unit") << "3 камеры" << true << 3.0;
        QTest::newRow("zero is a number") << "0" << true << 0.0;
        QTest::newRow("no digit") << "пятьдесят" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void moneyText()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        const std::optional<double> got = readMoneyText(text);
        QCOMPARE(got.has_value(), read);
        if (read)
            QCOMPARE(*got, value);
    }

    void intentDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::newRow("date and time") << "2026-07-25T10:00:00" << true;
        QTest::newRow("bare date") << " 2026-07-25 " << true;
        QTest::newRow("words") << "25 июля" << false;
        QTest::newRow("empty") << "" << false;
    }
    void intentDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QCOMPARE(readIntentDate(text).has_value(), parses);
    }

    void feeThousands_data()
    {
        QTest::addColumn<double>("fee");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("written");
        QTest::newRow("fits 1.5 budgets") << 90.0 << 120000.0 << 90000.0;
        QTest::newRow("exactly 1.5 budgets") << 90.0 << 60000.0 << 90000.0;
        QTest::newRow("over 1.5 budgets") << 90.0 << 50000.0 << 90.0;
        QTest::newRow("1000 or more") << 1000.0 << 5000000.0 << 1000.0;
        QTest::newRow("no budget") << 90.0 << 0.0 << 90.0;
        QTest::newRow("zero fee") << 0.0 << 120000.0 << 0.0;
    }
    void feeThousands()
    {
        QFETCH(double, fee);
        QFETCH(double, budget);
        QFETCH(double, written);
        QCOMPARE(applyFeeThousands(fee, budget), written);
    }

    void amountAdd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("budget");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("newBudget");
        QTest::newRow("raise") << "50000" << 30000.0 << true << 80000.0;
        QTest::newRow("minus sign, floored at 0") << "-50000" << 30000.0 << true << 0.0;
        QTest::newRow("минус word") << "минус 5000" << 30000.0 << true << 25000.0;
        QTest::newRow("Минус capitalised") << "Минус 5 тыс" << 30000.0 << true << 25000.0;
        QTest::newRow("units") << "+20к" << 30000.0 << true << 50000.0;
        QTest::newRow("no number") << "побольше" << 30000.0 << false << 30000.0;
        QTest::newRow("zero") << "0" << 30000.0 << false << 30000.0;
    }
    void amountAdd()
    {
        QFETCH(QString, text);
        QFETCH(double, budget);
        QFETCH(bool, read);
        QFETCH(double, newBudget);
        const std::optional<double> d = readAmountAdd(text);
        QCOMPARE(d.has_value(), read);
        QCOMPARE(d ? addToBudget(budget, *d) : budget, newBudget);
    }

    void editStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("активна stays") << "активна" << "активна";
        QTest::newRow("закрыли stays") << "закрыли" << "закрыли";
        QTest::newRow("заказ закрыт") << "заказ закрыт" << "Завершено";
        QTest::newRow("завершена") << "завершена" << "Завершено";
        QTest::newRow("review") << "на проверке у клиента" << "На проверке";
        QTest::newRow("to work") << "в работу" << "В работе";
        QTest::newRow("cancelled") << "Отменили" << "Отменено";
        QTest::newRow("new") << "новый" << "Новые";
        QTest::newRow("done wins over cancelled") << "готов, не отменяем" << "Завершено";
    }
    void editStatus()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(foldEditStatus(text), written);
    }

    void plural_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("word");
        QTest::newRow("1") << 1 << "напоминание";
        QTest::newRow("11") << 11 << "напоминаний";
        QTest::newRow("21") << 21 << "напоминание";
        QTest::newRow("3") << 3 << "напоминания";
        QTest::newRow("13") << 13 << "напоминаний";
        QTest::newRow("5") << 5 << "напоминаний";
    }
    void plural()
    {
        QFETCH(int, n);
        QFETCH(QString, word);
        QCOMPARE(pluralWord(n, QStringLiteral("напоминание"), QStringLiteral("напоминания"), QStringLiteral("напоминаний")), word);
    }

    void mentionsAndLabels()
    {
        QCOMPARE(describeMention({QStringLiteral("task"), 1, QStringLiteral("Съёмка")}), QStringLiteral("заказ «Съёмка»"));
        QCOMPARE(describeMention({QStringLiteral("client"), 1, QStringLiteral("Иван")}), QStringLiteral("клиента Иван"));
        QCOMPARE(describeMention({QStringLiteral("other"), 1, QStringLiteral("X")}), QStringLiteral("X"));
        QCOMPARE(fieldLabel(orderFieldLabels(), QStringLiteral("deadline")), QStringLiteral("дедлайн"));
        QCOMPARE(fieldLabel(orderFieldLabels(), QStringLiteral("fee")), QStringLiteral("fee"));
        QCOMPARE(matchLeadSourceEntry(QStringLiteral(" instagram ")), QStringLiteral("Instagram"));
        QCOMPARE(matchLeadSourceEntry(QStringLiteral("ВКонтакте")), QString());
        QVERIFY(isSameDay(QDateTime(QDate(2026, 7, 5), QTime(0, 1)), QDateTime(QDate(2026, 7, 5), QTime(23, 59))));
        QVERIFY(!isSameDay(QDateTime(QDate(2026, 7, 5), QTime(0, 1)), QDateTime(QDate(2025, 7, 5), QTime(0, 1))));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderRefs)
#include "tst_orderrefs.moc"
