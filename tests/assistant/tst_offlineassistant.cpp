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
#include "assistant/understanding/pipeline.h"
#include "diagnostics/telemetry.h"
#include "platform/prefs.h"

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
    void init() { QVERIFY(start(300, installOrderDrafts, kNow)); }
    void cleanup() { stop(); }

    void withoutABackendNothingIsSent_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("a question") << "как дела с деньгами";
        QTest::newRow("an edit of a record") << "удали заказ Логотип";
        QTest::newRow("a payment") << "клиент Олег заплатил 5000 по заказу";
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
