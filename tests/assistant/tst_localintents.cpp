// The offline understanding of the intents other than a brief: each written
// form read into the intent the model's router would give. The expected
// fields were fixed from the intents' descriptions before the readers ran.
#include "../common/testmain.h"
#include "assistant/understanding/localintents.h"
#include "assistant/understanding/messagekind.h"

#include <QTest>

using namespace tarvolen;

namespace {

// A Wednesday; the last order's budget is 40 000.
const LocalContext kContext{QDate(2026, 12, 2), true, 40000};

// The value under a dotted path («items.0.amount»), as its text.
QString valueAt(const JsonNode &root, const QString &path)
{
    const JsonNode *node = &root;
    for (const QString &step : path.split(QLatin1Char('.'))) {
        bool index = false;
        const int i = step.toInt(&index);
        if (index && node->isArray()) {
            if (i >= node->items.size())
                return QStringLiteral("<none>");
            node = &node->items.at(i);
        } else {
            node = node->member(step);
            if (!node)
                return QStringLiteral("<none>");
        }
    }
    return node->toText();
}

} // namespace

class TestLocalIntents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheIntent_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("intent"); // "" when no reader takes it
        QTest::addColumn<QString>("fields"); // «path=value» pairs joined by «; »

        // Money from the client: received or promised.
        QTest::newRow("received, from a client, for a job") << "Получил оплату 15000 от Марии Петровой за логотип" << "add_payment"
                                                            << "amount=15000; paid=true; taskRef=Мария Петрова";
        QTest::newRow("a client sent it") << "Мария перевела 10 000 за сайт" << "add_payment" << "amount=10000; paid=true; taskRef=Мария";
        QTest::newRow("a prepayment on a named order") << "Пришла предоплата 20 тысяч по заказу Лендинг" << "add_payment"
                                                       << "amount=20000; kind=prepay; paid=true; taskRef=Лендинг";
        QTest::newRow("promised by a day") << "Олег обещал заплатить 30000 в пятницу" << "add_payment"
                                           << "amount=30000; paid=false; datetime=2026-12-04T00:00:00.000; taskRef=Олег";
        QTest::newRow("the client paid") << "клиент Олег заплатил 5000 по заказу" << "add_payment" << "amount=5000; taskRef=Олег";
        QTest::newRow("paid in full") << "Оплата по логотипу пришла целиком" << "add_payment" << "whole=true; taskRef=логотип";
        // Our own spending.
        QTest::newRow("spent on an order") << "Потратил 2 400 на шрифты для заказа Прана" << "expense"
                                           << "taskRef=Прана; items.0.amount=2400; items.0.title=Шрифты; items.0.category=Прочее";
        QTest::newRow("a monthly subscription") << "Купил подписку на Фигму, 1500 рублей в месяц" << "expense"
                                                << "business=true; items.0.amount=1500; items.0.title=Подписка на Фигму";
        QTest::newRow("rent paid for an order") << "Заплатил за аренду зала 6000 по заказу Свадьба" << "expense"
                                                << "taskRef=Свадьба; items.0.category=Аренда; items.0.amount=6000";
        QTest::newRow("an expense word and a taxi") << "расход на такси 800" << "expense"
                                                    << "items.0.category=Транспорт; items.0.amount=800; items.0.title=Такси";
        // A client without an order.
        QTest::newRow("a new client with contacts") << "Новый клиент Дмитрий Орлов, телефон 8 (903) 123-45-67, почта orlov@mail.ru"
                                                    << "add_client" << "name=Дмитрий Орлов; phone=89031234567; email=orlov@mail.ru";
        QTest::newRow("a company as a client") << "Добавь клиента ООО «Вектор», +7 495 111-22-33" << "add_client"
                                               << "name=ООО «Вектор»; phone=+74951112233";
        // Reminders and tasks with a time.
        QTest::newRow("a reminder with a day and an hour") << "Напомни позвонить Марии в пятницу в 15:00" << "note"
                                                           << "type=напоминание; title=Позвонить Марии; datetime=2026-12-04T15:00:00.000";
        QTest::newRow("the time before the task") << "Напомни завтра в 10 отправить счёт Олегу" << "note"
                                                  << "title=Отправить счёт Олегу; datetime=2026-12-03T10:00:00.000";
        QTest::newRow("a task by a day") << "Задача: купить картридж до пятницы" << "note"
                                         << "type=задача; title=Купить картридж; datetime=2026-12-04T00:00:00.000";
        QTest::newRow("an hour alone is today") << "напомни в 18:00 забрать технику" << "note"
                                                << "title=Забрать технику; datetime=2026-12-02T18:00:00.000";
        // Changes of an existing order.
        QTest::newRow("a deadline moved") << "перенеси срок по Лендингу на 25 декабря" << "update_task"
                                          << "taskRef=Лендинг; fields.deadline=2026-12-25T00:00:00.000";
        QTest::newRow("a new sum") << "смени сумму по НеоСфере на 60000" << "update_task" << "taskRef=НеоСфера; fields.amount=60000";
        QTest::newRow("a status") << "статус Логотип — выполнен" << "update_task" << "taskRef=Логотип; fields.status=выполнен";
        QTest::newRow("another client") << "переведи заказ Логотип на клиента Олег Ким" << "update_task"
                                        << "taskRef=Логотип; fields.client=Олег Ким";
        QTest::newRow("a correction of the last order") << "нет, не 40, а 45 тысяч" << "update_task" << "fields.amount=45000";
        QTest::newRow("a correction of the date") << "нет, не к пятнице, а к понедельнику" << "update_task"
                                                  << "fields.deadline=2026-12-07T00:00:00.000";
        QTest::newRow("a correction the other way round") << "сумма 50 тысяч, а не 40" << "update_task" << "fields.amount=50000";
        // Stages of an existing order.
        QTest::newRow("stages added") << "Добавь этапы в Лендинг: прототип, дизайн, вёрстка" << "add_subtask"
                                      << "taskRef=Лендинг; subtasks.0.title=Прототип; subtasks.1.title=Дизайн; subtasks.2.title=Вёрстка";
        // A brief is still a brief; the rest is not read here.
        QTest::newRow("a job with its sum after надо is an order") << "Надо сделать баннер для Олега, 5000, к пятнице" << "task"
                                                                 << "client=Олег; amount=5000";
        QTest::newRow("a brief") << "заказ для Ивана Петрова логотип 50000 до пятницы" << "task" << "client=Иван Петров; amount=50000";
        QTest::newRow("a question") << "как дела с деньгами" << "" << "";
        QTest::newRow("a deletion") << "удали заказ Логотип" << "" << "";
    }
    void readsTheIntent()
    {
        QFETCH(QString, message);
        QFETCH(QString, intent);
        QFETCH(QString, fields);
        const std::optional<JsonNode> read = readIntentLocally(message, kContext);
        if (intent.isEmpty()) {
            QVERIFY2(!read, qPrintable(read ? read->toJson() : QString()));
            return;
        }
        QVERIFY(read);
        const QString json = read->toJson();
        QCOMPARE(valueAt(*read, QStringLiteral("intent")), intent);
        QCOMPARE(valueAt(*read, QStringLiteral("_local")), QStringLiteral("true"));
        for (const QString &pair : fields.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            QVERIFY2(valueAt(*read, pair.left(eq)) == pair.mid(eq + 1),
                     qPrintable(pair.left(eq) + QStringLiteral(": ") + valueAt(*read, pair.left(eq)) + QStringLiteral(" in ") + json));
        }
    }

    // What a message is, with a draft waiting for its fields and a follow-up open.
    void classifiesTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        const int answer = int(MessageKind::Answer), brief = int(MessageKind::Brief), correction = int(MessageKind::Correction),
                  command = int(MessageKind::Command), question = int(MessageKind::Question), talk = int(MessageKind::SmallTalk);
        QTest::newRow("a phone and a channel") << "+7 900 222-33-44, Avito" << answer;
        QTest::newRow("a name, a phone, a channel") << "Иван Петров, 89991234567, сарафан" << answer;
        QTest::newRow("a bare name, a sum and a date") << "Катя, 25000, к пятнице" << answer;
        QTest::newRow("a fee") << "гонорар 20000" << answer;
        QTest::newRow("an address") << "ул. Ленина 5" << answer;
        QTest::newRow("a cancel") << "отмена" << answer;
        QTest::newRow("a job with a client, a sum and a date") << "Упаковка для чая, клиент ИП Смирнов, 25 000, сдать 30.12" << brief;
        QTest::newRow("an order word first") << "Заказ: баннер для студии, клиент Олег Ким, +7 916 555-00-11, 9 000, сдать 24 декабря" << brief;
        QTest::newRow("two orders") << "Два заказа: баннер для Олега за 8000 к пятнице и визитки для Светы за 3500 к понедельнику" << brief;
        QTest::newRow("a correction") << "нет, не 40, а 45 тысяч" << correction;
        QTest::newRow("a correction the other way round") << "сумма 45 тысяч, а не 40" << correction;
        QTest::newRow("a question") << "а сколько я заработал за месяц?" << question;
        QTest::newRow("navigation") << "открой финансы" << command;
        QTest::newRow("a payment") << "Получил оплату 15000 от Марии Петровой" << command;
        QTest::newRow("a reminder") << "Напомни позвонить Марии в пятницу в 15:00" << command;
        QTest::newRow("thanks") << "спасибо" << talk;
    }
    void classifiesTheMessage()
    {
        QFETCH(QString, message);
        QTEST(int(classifyMessage(message, OpenQuestions{true, true}, kContext.today)), "kind");
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestLocalIntents)
#include "tst_localintents.moc"
