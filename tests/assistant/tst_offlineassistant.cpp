// The assistant of a build without a backend, and of one whose backend does
// not answer: no request leaves without an address, the reply says what works
// here, and a brief still becomes a draft card read on this computer, whose
// confirmation writes the client and the order.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/draftflow.h"
#include "assistant/understanding/intenthandlers.h"
#include "assistant/understanding/navigation.h"
#include "assistant/understanding/orderedit.h"
#include "assistant/understanding/pipeline.h"
#include "data/databaseservice.h"
#include "diagnostics/telemetry.h"
#include "platform/prefs.h"
#include "personal/personaltasks.h"
#include "assistant/conversation/jsonloose.h"
#include "ui/format/moneyformat.h"
#include "orders/financeright.h"

#include <QScopeGuard>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

namespace {

// A Wednesday: «до пятницы» is 4 December.
const QDateTime kNow(QDate(2026, 12, 2), QTime(10, 0));
const QString kDoneWhenBrief = QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы");
const QString kAskPhoneAndSource = QStringLiteral(
    "Чтобы создать заказ, не хватает: номер телефона, источник, откуда пришёл.\nНапиши недостающее одним сообщением. "
    "Источник один из: Avito, Instagram, Telegram, Сарафан, Сайт, Реклама, Повторный, Другое.");

Rows rowsOf(const QString &table)
{
    auto db = await(DatabaseService::instance().getDatabase());
    return db->rawQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"));
}

QStringList queuedEventNames()
{
    auto db = await(DatabaseService::instance().getDatabase());
    QStringList out;
    try {
        for (const Row &r : db->query(QStringLiteral("telemetry_queue"), {}, {}, {}, QStringLiteral("id ASC")))
            out << r.value(QStringLiteral("event")).toString();
    } catch (const DbError &) {
        // no event was ever queued, so the table was never made
    }
    return out;
}

} // namespace

class TestOfflineAssistant : public QObject, public test::AssistantRig
{
    Q_OBJECT

    // The build's own setting: no backend address.
    void noBackend() { AiProxyClient::instance().setBaseUrl(QString()); }

private Q_SLOTS:
    // The stages and handlers as the app installs them.
    void init()
    {
        QVERIFY(start(300, [](PipelineTable &t) {
            installOrderEditHandlers(t);
            installRecordIntentHandlers(t);
            installOrderDrafts(t);
            installNavigationCommands(t);
            t.createTaskWithReminder = [](JsonNode intent, QString message) -> QCoro::Task<qint64> {
                Row fields;
                for (const char *key : {"type", "category", "title", "datetime"})
                    if (const QString value = fieldText(intent, QString::fromLatin1(key)); !value.isEmpty())
                        fields.insert(QString::fromLatin1(key), value);
                const qint64 id = co_await createTaskWithReminder(fields, message);
                co_return id;
            };
        }, kNow));
    }
    void cleanup() { stop(); }

    void withoutABackendNothingIsSent_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("a question") << "как дела с деньгами";
        QTest::newRow("an edit of a record") << "удали заказ Логотип";
        QTest::newRow("a team change") << "назначь Олега монтажёром на Логотип";
    }
    void withoutABackendNothingIsSent()
    {
        QFETCH(QString, message);
        noBackend();
        m_state->start(); // the warm-up would be the first request
        send(message);
        QVERIFY(lastBot().startsWith(QStringLiteral("В этой сборке нет языковой модели")));
        QVERIFY(lastBot().contains(QStringLiteral("«заказ для Ивана Петрова логотип 50000 до пятницы»")));
        QVERIFY(!lastBot().contains(QStringLiteral("интернет")));
        QVERIFY(m_state->inputText().isEmpty()); // a retry cannot help, so nothing is handed back
        QVERIFY(!m_state->busy());
        QVERIFY(!m_state->draftPending());
        QVERIFY(m_state->draftAwaitingFields.isEmpty());
        QVERIFY(!queuedEventNames().contains(QStringLiteral("ai_fail")));
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void briefBecomesADraftAndAnOrderWithoutABackend()
    {
        noBackend();
        send(kDoneWhenBrief);
        QCOMPARE(lastBot(), kAskPhoneAndSource);
        const QVariantMap waiting = m_state->draftAwaitingFields;
        QCOMPARE(waiting.value("fio").toString(), QStringLiteral("Иван Петров"));
        QCOMPARE(waiting.value("amount").toString(), QStringLiteral("50000"));
        QCOMPARE(waiting.value("deadline").toString(), QStringLiteral("2026-12-04T00:00:00.000"));
        QCOMPARE(waiting.value("title").toString(), QStringLiteral("Логотип"));
        QCOMPARE(waiting.value("raw").toString(), kDoneWhenBrief);

        send(QStringLiteral("89991234567, по рекомендации"));
        QCOMPARE(lastBot(), QStringLiteral("Собрал черновик заказа. Проверьте и подтвердите."));
        QVERIFY(m_state->draftPending());
        const QVariantMap card = m_state->draftCard();
        QCOMPARE(card.value("client").toString(), QStringLiteral("Иван Петров"));
        QCOMPARE(card.value("amount").toString(), QStringLiteral("50 000 ₽"));
        QCOMPARE(card.value("deadline").toString(), QStringLiteral("2026-12-04T00:00:00.000"));
        QCOMPARE(card.value("note").toString(), QStringLiteral("Прочитал без языковой модели — проверьте поля."));

        // Kept across a restart, its line included.
        newState();
        m_state->start();
        QTRY_VERIFY(m_state->draftPending());
        QVERIFY(!m_state->draftCard().value("note").toString().isEmpty());

        await(confirmPendingDraft(*m_state));
        QVERIFY(!m_state->draftPending());
        const Rows clients = rowsOf(QStringLiteral("clients"));
        QCOMPARE(clients.size(), 1);
        QCOMPARE(clients.first().value("name").toString(), QStringLiteral("Иван Петров"));
        QCOMPARE(clients.first().value("phone").toString(), QStringLiteral("89991234567"));
        QCOMPARE(clients.first().value("notes").toString(), QStringLiteral("источник: Сарафан"));
        const Rows orders = rowsOf(QStringLiteral("notes"));
        QCOMPARE(orders.size(), 1);
        const Row &o = orders.first();
        QCOMPARE(o.value("title").toString(), QStringLiteral("Логотип"));
        QCOMPARE(o.value("clientId").toLongLong(), clients.first().value("id").toLongLong());
        QCOMPARE(o.value("clientName").toString(), QStringLiteral("Иван Петров"));
        QCOMPARE(o.value("amount").toString(), QStringLiteral("50000"));
        QCOMPARE(o.value("deadline").toString(), QStringLiteral("2026-12-04T00:00:00.000"));
        QCOMPARE(o.value("status").toString(), QStringLiteral("Новые"));
        QCOMPARE(o.value("body").toString(), kDoneWhenBrief);
        // The ordinary questions after a creation are answered here too.
        QVERIFY(lastBot().startsWith(QStringLiteral("Локацию не указал.")));
        send(QStringLiteral("гонорар 30000"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("fee").toString(), QStringLiteral("30000"));
        QCOMPARE(m_server->requests().size(), 0);
    }

    // A prepayment said in a brief is shown on the draft card and written with
    // the order as its payment: a share waited for, or money already in; the
    // undo takes it back, and without the finance right the order goes in alone.
    void aPrepaymentInTheBriefIsTheOrdersPayment_data()
    {
        QTest::addColumn<QString>("brief");
        QTest::addColumn<bool>("financeRight");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("amount"); // of the payment row, empty for none
        QTest::addColumn<bool>("paid");
        QTest::newRow("a share waited for")
            << "Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34, сарафан. Сумма 45 000, "
               "предоплата 50%, сдать к 20-му"
            << true << formatMoney(22500) + QStringLiteral(" (50%), ждём") << "22500.0" << false;
        QTest::newRow("money already in")
            << "Упаковка для чая, клиент Олег Смирнов, +7 900 222-33-44, Avito, двадцать пять тысяч, предоплата 10 тысяч уже "
               "пришла, сдать 30.12"
            << true << formatMoney(10000) + QStringLiteral(", получена") << "10000.0" << true;
        QTest::newRow("a member without the finance right")
            << "Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34, сарафан. Сумма 45 000, "
               "предоплата 50%, сдать к 20-му"
            << false << formatMoney(22500) + QStringLiteral(" (50%), ждём") << "" << false;
    }
    void aPrepaymentInTheBriefIsTheOrdersPayment()
    {
        QFETCH(QString, brief);
        QFETCH(bool, financeRight);
        QFETCH(QString, amount);
        QFETCH(bool, paid);
        noBackend();
        send(brief);
        QVERIFY2(m_state->draftPending(), qPrintable(lastBot()));
        QTEST(m_state->draftCard().value("prepay").toString(), "card");
        // The wire goes back to what the program started with: an empty one refuses.
        const auto restore = qScopeGuard([previous = financeRightCheck()] { financeRightCheck() = previous; });
        if (!financeRight)
            financeRightCheck() = [] { return false; };
        await(confirmPendingDraft(*m_state));
        const Rows orders = rowsOf(QStringLiteral("notes"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value("orderDetails").toString(), QString());
        const Rows payments = rowsOf(QStringLiteral("payments"));
        QCOMPARE(payments.size(), amount.isEmpty() ? 0 : 1);
        if (amount.isEmpty())
            return;
        const Row &p = payments.first();
        QCOMPARE(p.value("taskId").toLongLong(), orders.first().value("id").toLongLong());
        QCOMPARE(p.value("amount").toString(), amount);
        QCOMPARE(p.value("kind").toString(), QStringLiteral("prepay"));
        QCOMPARE(p.value("paidAt").isNull(), !paid);
        QCOMPARE(m_server->requests().size(), 0);
        undo();
        QCOMPARE(rowsOf(QStringLiteral("payments")).size(), 0);
    }

    // The screen goes while its confirm waits for the database (held by an
    // encryption switch, say): the confirm ends without touching the gone
    // screen, nothing is written, and the draft waits for the next screen.
    void aConfirmWhoseScreenWentWritesNothingAndKeepsTheDraft()
    {
        noBackend();
        send(QStringLiteral("Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34, сарафан. "
                            "Сумма 45 000, сдать к 20-му"));
        QVERIFY2(m_state->draftPending(), qPrintable(lastBot()));
        await(DatabaseService::instance().beginMaintenance());
        m_state->confirmDraft();
        QTest::qWait(20);
        m_state.reset();
        DatabaseService::instance().endMaintenance();
        QTest::qWait(100);
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 0);
        newState();
        m_state->start();
        QTRY_VERIFY(m_state->draftPending());
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
    }

    // A second brief while the first waits for its fields starts its own
    // draft; the answer completes the newest, and the older one waits again.
    void anAnswerCompletesTheDraftItAnswers()
    {
        noBackend();
        send(QStringLiteral("Монтаж видео для блогера Кати, 12 500 ₽, начать завтра в 10:00, сдать через неделю"));
        QCOMPARE(m_state->draftAwaitingFields.value("fio").toString(), QStringLiteral("Катя"));
        QCOMPARE(m_state->draftAwaitingFields.value("amount").toString(), QStringLiteral("12500"));
        send(QStringLiteral("Упаковка для чая, клиент ИП Смирнов, двадцать пять тысяч, предоплата 10 тысяч уже пришла, сдать 30.12"));
        QVERIFY2(lastBot().startsWith(QStringLiteral("Чтобы создать заказ «Упаковка для чая», не хватает: номер телефона, источник")),
                 qPrintable(lastBot()));
        QCOMPARE(m_state->parkedDrafts.size(), 1);
        send(QStringLiteral("+7 900 222-33-44, Avito"));
        QVERIFY(m_state->draftPending());
        const QVariantMap card = m_state->pendingDraft();
        QCOMPARE(card.value("fio").toString(), QStringLiteral("ИП Смирнов"));
        QCOMPARE(card.value("title").toString(), QStringLiteral("Упаковка для чая"));
        QCOMPARE(card.value("amount").toString(), QStringLiteral("25000"));
        QCOMPARE(card.value("deadline").toString(), QStringLiteral("2026-12-30T00:00:00.000"));
        QCOMPARE(card.value("datetime").toString(), QString());
        QCOMPARE(card.value("phone").toString(), QStringLiteral("+79002223344"));
        // The first brief waits again, untouched, and says so.
        QCOMPARE(m_state->draftAwaitingFields.value("title").toString(), QStringLiteral("Монтаж видео"));
        QCOMPARE(m_state->draftAwaitingFields.value("phone").toString(), QString());
        QVERIFY2(lastBot().startsWith(QStringLiteral("Ещё ждёт заказ «Монтаж видео»")), qPrintable(lastBot()));
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("amount").toString(), QStringLiteral("25000"));
    }

    // The place asked after a creation is not taken from the next brief.
    void aNewBriefIsNeverThePreviousOrdersAddress()
    {
        noBackend();
        send(QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000, 89991234567, пришёл с сайта"));
        await(confirmPendingDraft(*m_state));
        QVERIFY(!m_state->orderFollowUp.isEmpty());
        send(QStringLiteral("Заказ: баннер для студии, клиент Олег Ким, +7 916 555-00-11, 9 000, сдать 24 декабря"));
        const Rows orders = rowsOf(QStringLiteral("notes"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value("location").toString(), QString());
        QVERIFY(m_state->orderFollowUp.isEmpty());
        const QVariantMap waiting = m_state->draftAwaitingFields;
        QCOMPARE(waiting.value("fio").toString(), QStringLiteral("Олег Ким"));
        QCOMPARE(waiting.value("amount").toString(), QStringLiteral("9000"));
        QCOMPARE(waiting.value("deadline").toString(), QStringLiteral("2026-12-24T00:00:00.000"));
        QCOMPARE(waiting.value("title").toString(), QStringLiteral("Баннер для студии"));
    }

    // «нет, не 40, а 45 тысяч» changes the waiting draft, and after a
    // creation the last order through the sum's own question.
    void aCorrectionChangesTheDraftOrTheLastOrder()
    {
        noBackend();
        send(QStringLiteral("Логотип для Ивана Петрова, 40 000, до пятницы"));
        send(QStringLiteral("нет, не 40, а 45 тысяч"));
        QVERIFY2(bots(2).contains(QStringLiteral("Сумма «Логотип»: 40 000 ₽ → 45 000 ₽.")), qPrintable(bots(2).join('|')));
        QCOMPARE(m_state->draftAwaitingFields.value("amount").toString(), QStringLiteral("45000"));
        QCOMPARE(m_state->draftAwaitingFields.value("title").toString(), QStringLiteral("Логотип"));
        QCOMPARE(m_state->draftAwaitingFields.value("deadline").toString(), QStringLiteral("2026-12-04T00:00:00.000"));
        QVERIFY(m_state->parkedDrafts.isEmpty());
        // A payment is a command of its own: it fills nothing in the waiting draft.
        const QVariantMap waiting = m_state->draftAwaitingFields;
        send(QStringLiteral("Получил оплату 15000 от Марии Петровой за логотип"));
        QCOMPARE(m_state->draftAwaitingFields, waiting);
        m_state->clearConfirmation();
        send(QStringLiteral("89991234567, сарафан"));
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("amount").toString(), QStringLiteral("45000"));

        send(QStringLiteral("ой, не 45, а 50 тысяч"));
        QVERIFY(m_state->hasConfirmation());
        m_state->confirmPending();
        QTRY_VERIFY(m_state->hasConfirmation());
        QVERIFY2(m_state->confirmationQuestion().contains(QStringLiteral("Сумма «Логотип»: 45 000 ₽ → 50 000 ₽. Записать?")),
                 qPrintable(m_state->confirmationQuestion()));
        m_state->confirmPending();
        QTRY_COMPARE(rowsOf(QStringLiteral("notes")).first().value("amount").toString(), QStringLiteral("50000"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
        QCOMPARE(m_server->requests().size(), 0);
    }

    // Two orders in one message are offered as two, offline too.
    void twoOrdersInOneMessageAreSplitOffline()
    {
        noBackend();
        send(QStringLiteral("Два заказа: баннер для Олега за 8000 к пятнице и визитки для Светы за 3500 к понедельнику"));
        QVERIFY(m_state->hasConfirmation());
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Разнести на 2 дела?"));
        m_state->confirmPending();
        QTRY_COMPARE(rowsOf(QStringLiteral("notes")).size(), 2);
        const Rows orders = rowsOf(QStringLiteral("notes"));
        QSet<QString> got;
        for (const Row &o : orders)
            got << o.value("clientName").toString() + QLatin1Char('|') + o.value("amount").toString() + QLatin1Char('|')
                       + o.value("deadline").toString() + QLatin1Char('|') + o.value("title").toString();
        QCOMPARE(got, (QSet<QString>{QStringLiteral("Олег|8000|2026-12-04T00:00:00.000|Баннер"),
                                     QStringLiteral("Света|3500|2026-12-07T00:00:00.000|Визитки")}));
        QCOMPARE(m_server->requests().size(), 0);
    }

    // Without a model the common records are read here into the cards the
    // model's intents get, marked as read here, and written on yes.
    void recordsAreReadIntoTheSameCardsOffline()
    {
        noBackend();
        send(QStringLiteral("Логотип для Марии Петровой, 45 000, до пятницы, +7 916 555-12-34, сарафан"));
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
        const auto yes = [this](const QString &message, const QString &question) -> QString {
            send(message);
            if (!m_state->hasConfirmation())
                return QStringLiteral("no card for ") + message + QStringLiteral(": ") + lastBot();
            if (!m_state->confirmationQuestion().startsWith(question))
                return QStringLiteral("asked ") + m_state->confirmationQuestion();
            if (!m_state->confirmationDetails().contains(QStringLiteral("прочитал без языковой модели")))
                return QStringLiteral("unmarked ") + m_state->confirmationDetails();
            m_state->confirmPending();
            QTest::qWait(100);
            return QString();
        };
        QCOMPARE(yes(QStringLiteral("Получил оплату 15000 от Марии Петровой за логотип"), QStringLiteral("Отметить оплату 15 000 ₽")), QString());
        QTRY_COMPARE(rowsOf(QStringLiteral("payments")).size(), 1);
        QCOMPARE(parseAmount(rowsOf(QStringLiteral("payments")).first().value("amount").toString()), 15000.0);
        QCOMPARE(yes(QStringLiteral("Потратил 2 400 на шрифты для заказа Логотип"), QStringLiteral("Записать расход 2 400 ₽")), QString());
        QTRY_COMPARE(rowsOf(QStringLiteral("expenses")).size(), 1);
        QCOMPARE(yes(QStringLiteral("Новый клиент Дмитрий Орлов, телефон 8 (903) 123-45-67, почта orlov@mail.ru"),
                     QStringLiteral("Завести клиента Дмитрий Орлов")),
                 QString());
        QTRY_COMPARE(rowsOf(QStringLiteral("clients")).size(), 2);
        QCOMPARE(yes(QStringLiteral("Напомни позвонить Марии в пятницу в 15:00"), QStringLiteral("Записать: Позвонить Марии")), QString());
        QTRY_COMPARE(rowsOf(QStringLiteral("notes")).size(), 2);
        const Row note = rowsOf(QStringLiteral("notes")).last();
        QCOMPARE(note.value("title").toString(), QStringLiteral("Позвонить Марии"));
        QCOMPARE(note.value("datetime").toString(), QStringLiteral("2026-12-04T15:00:00.000"));
        // What no reader takes gets the honest reply and writes nothing.
        send(QStringLiteral("назначь Олега монтажёром на Логотип"));
        QVERIFY(lastBot().startsWith(QStringLiteral("В этой сборке нет языковой модели")));
        QCOMPARE(m_server->requests().size(), 0);
    }

    void cancelledLocalDraftWritesNothing()
    {
        noBackend();
        send(QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000, 89991234567, пришёл с сайта"));
        QVERIFY(m_state->draftPending());
        await(cancelPendingDraft(*m_state));
        QCOMPARE(lastBot(), QStringLiteral("Отменил черновик, ничего не создал."));
        QVERIFY(!Prefs::instance().contains(kPendingDraftKey));
        QVERIFY(rowsOf(QStringLiteral("notes")).isEmpty());
        QVERIFY(rowsOf(QStringLiteral("clients")).isEmpty());
    }

    void unreachableBackendReadsABriefHere()
    {
        for (int i = 0; i < 3; ++i)
            m_server->enqueue(ScriptedReply::dropped());
        send(kDoneWhenBrief);
        QCOMPARE(m_server->requests().size(), 3); // the router's attempts, then the reading here
        QCOMPARE(lastBot(), kAskPhoneAndSource);
        QCOMPARE(m_state->draftAwaitingFields.value("fio").toString(), QStringLiteral("Иван Петров"));
        QCOMPARE(m_state->draftAwaitingFields.value(kReadLocallyKey).toString(), QStringLiteral("1"));
        QVERIFY(m_state->inputText().isEmpty());
    }

    void unreachableBackendKeepsItsReplyForTheRest()
    {
        for (int i = 0; i < 3; ++i)
            m_server->enqueue(ScriptedReply::dropped());
        const QString question = QStringLiteral("как дела с деньгами");
        send(question);
        QVERIFY(lastBot().startsWith(QStringLiteral("Не дотянулся до сервера ИИ")));
        QCOMPARE(m_state->inputText(), question);
    }

    void modelAnswerIsNotMarkedLocal()
    {
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(
            R"({"intent":"task","client":"Иван Петров","title":"Логотип","amount":"50000","contact":"89991234567","source":"Сарафан"})")));
        send(kDoneWhenBrief);
        QVERIFY(m_state->draftPending());
        QCOMPARE(m_state->draftCard().value("note").toString(), QString());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOfflineAssistant)
#include "tst_offlineassistant.moc"
