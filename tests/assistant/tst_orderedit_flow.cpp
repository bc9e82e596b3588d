// Order edits by sentence over a real database, the language-model stand-in
// on 127.0.0.1 and the alarm planner on a fake notifier: each applied intent
// is one write, a planted failure leaves nothing of it, and its undo brings
// the business tables back as they were.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/orderedit.h"
#include "assistant/understanding/paymentactions.h"
#include "assistant/understanding/pipeline.h"
#include "assistant/understanding/stageintents.h"
#include "diagnostics/telemetry.h"
#include "money/orderfinance.h"
#include "orders/checklist.h"
#include "orders/orderstore.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"

#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

namespace {

const QDateTime kNow(QDate(2026, 7, 1), QTime(9, 0));

void addOrder(const Row &columns)
{
    Row row{{"type", QStringLiteral("задача")}, {"body", QString()}, {"createdAt", QStringLiteral("2026-06-01T10:00:00.000")}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    test::openDb()->insert(QStringLiteral("notes"), row);
}

QString stages(const QList<QVariantMap> &steps) { return encodeChecklist(steps); }

QVariantMap step(const QString &title, const QString &text, const QVariant &offsetDays = {}, const QString &datetime = {})
{
    return {{"text", text}, {"done", false}, {"title", title}, {"datetime", datetime}, {"priority", "обычный"},
            {"offsetDays", offsetDays}};
}

Row orderRow(qint64 id) { return *await(getOrder(id)); }

// The business tables, live rows, NULL read as "" (undo writes the empty text back).
QMap<QString, Rows> business()
{
    QMap<QString, Rows> out;
    auto db = test::openDb();
    for (const char *table : {"notes", "clients", "payments", "expenses", "task_assignees"}) {
        const QString t = QString::fromLatin1(table);
        const bool trash = t == QLatin1String("notes") || t == QLatin1String("clients");
        Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM ") + t + (trash ? QStringLiteral(" WHERE deletedAt IS NULL") : QString())
                                 + QStringLiteral(" ORDER BY id"));
        for (Row &r : rows)
            for (auto it = r.begin(); it != r.end(); ++it)
                if (it.value().isNull())
                    it.value() = QString();
        out.insert(t, rows);
    }
    return out;
}

int stageAlarmsPending(const FakeNotifier &n, qint64 orderId)
{
    int count = 0;
    for (const NotificationKey &k : n.pending.keys())
        if (k.record == orderId && k.kind == QLatin1String("stage"))
            ++count;
    return count;
}

} // namespace

class TestOrderEditFlow : public QObject, public test::AssistantRig
{
    Q_OBJECT

    void route(const QString &intentJson, const QString &message, bool confirm = true)
    {
        m_server->enqueue(ScriptedReply::answer(intentJson));
        send(message);
        if (confirm) {
            QVERIFY2(m_state->hasConfirmation(), qPrintable(lastBot()));
            send(QStringLiteral("да"));
        }
    }
    void apply(const QString &intentJson)
    {
        const JsonNode intent = parseJson(intentJson);
        const QString name = intent.member(QStringLiteral("intent"))->text;
        await(m_table->handler(name)(*m_state, intent, QString()));
    }

private Q_SLOTS:
    void init() { QVERIFY(start(2000, installOrderEditHandlers, kNow)); }
    void cleanup() { stop(); }

    void deadlineMoveMovesStagesAndItsUndoPutsThemBack()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "50000"}, {"status", "В работе"},
                  {"deadline", "2026-07-20T18:00:00"},
                  {"checklist", stages({step("Смета", "Смета — до 18.07", 2), step("Монтаж", "Монтаж — до 18.07"),
                                        step("Съёмка", "Съёмка — до 05.07", {}, "2026-07-05T14:00:00")})}});
        // An order whose client only starts with the same letters is never the one edited.
        addOrder({{"id", 2}, {"title", "Фото"}, {"clientName", "Иванова"}, {"status", "В работе"}});
        const QMap<QString, Rows> before = business();

        route(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"deadline":"2026-07-25T18:00:00"}})"),
              QStringLiteral("перенеси дедлайн Иванова на 25 июля"));
        const Row moved = orderRow(1);
        QCOMPARE(moved.value("deadline").toString(), QStringLiteral("2026-07-25T18:00:00"));
        const QList<QVariantMap> lines = decodeChecklist(moved.value("checklist").toString()).stages;
        QCOMPARE(lines[0].value("text").toString(), QStringLiteral("Смета — до 23.07"));
        QCOMPARE(lines[1].value("text").toString(), QStringLiteral("Монтаж — до 23.07"));
        QCOMPARE(lines[2].value("text").toString(), QStringLiteral("Съёмка — до 05.07"));
        QCOMPARE(orderRow(2).value("deadline").toString(), QString());
        QCOMPARE(lastBot(), QStringLiteral("🔔 Передвинул этапы под новый дедлайн: 3 напоминания."));
        QVERIFY(bots().join('\n').contains(QStringLiteral("Обновил: дедлайн 25 июля 2026, 18:00.")));
        QCOMPARE(stageAlarmsPending(*m_notifier, 1), 6); // each step and the day before it
        QCOMPARE(m_state->undoText(), QStringLiteral("Правка заказа «Съёмка» записана"));
        QCOMPARE(m_state->lastOrderId, 1);

        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул как было в «Съёмка»."));
        QCOMPARE(business(), before);
    }

    void stageAlarmsSwitchedOffAreNotAnnounced()
    {
        Prefs::instance().setValue(QStringLiteral("notif_stages"), false);
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"deadline", "2026-07-20T18:00:00"},
                  {"checklist", stages({step("Смета", "Смета — до 18.07", 2)})}});
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"deadline":"2026-07-25T18:00:00"}})"));
        QVERIFY(!bots().join('\n').contains(QStringLiteral("Передвинул")));
        QCOMPARE(stageAlarmsPending(*m_notifier, 1), 0);
        // The lines still move.
        QCOMPARE(decodeChecklist(orderRow(1).value("checklist").toString()).stages[0].value("text").toString(),
                 QStringLiteral("Смета — до 23.07"));
    }

    void unreadableDeadlineIsStoredWithoutAlarms()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"deadline", "2026-07-20T18:00:00"},
                  {"checklist", stages({step("Смета", "Смета — до 18.07", 2)})}});
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"deadline":"к пятнице"}})"));
        QCOMPARE(orderRow(1).value("deadline").toString(), QStringLiteral("к пятнице"));
        QVERIFY(m_notifier->pending.isEmpty());
        QVERIFY(!bots().join('\n').contains(QStringLiteral("🔔")));
    }

    void completedOrderPaidInFullOwesNothing()
    {
        // Budget 100 000 with a fee of 40 000: the client owes the whole budget.
        addOrder({{"id", 1}, {"title", "Свадьба"}, {"clientName", "Петров"}, {"amount", "100000"}, {"fee", "40000"},
                  {"status", "В работе"}});
        route(QStringLiteral(R"({"intent":"update_task","taskRef":"Петров","fields":{"status":"завершена"}})"),
              QStringLiteral("заказ Петрова завершён"));
        QCOMPARE(orderRow(1).value("status").toString(), QStringLiteral("Завершено"));
        QVERIFY(m_state->hasPaymentPrompt());
        QCOMPARE(m_state->paymentPrompt().value("rest").toDouble(), 100000.0);
        QCOMPARE(m_state->paymentPrompt().value("income").toDouble(), 40000.0);
        QCOMPARE(m_state->paymentPrompt().value("title").toString(), QStringLiteral("Свадьба"));
        const QMap<QString, Rows> before = business();

        await(markRemainderReceivedFromChat(*m_state));
        QVERIFY(!m_state->hasPaymentPrompt());
        const Rows payments = await(listOrderPayments(1));
        QCOMPARE(payments.size(), 1);
        QCOMPARE(paymentAmount(payments[0]), 100000.0);
        QCOMPARE(payments[0].value("kind").toString(), QStringLiteral("final"));
        QCOMPARE(computeClientRemainder(true, payments, 100000, 40000, kNow), 0.0);
        QCOMPARE(computeRemainingIncome(true, payments, 100000, 40000, kNow), 0.0);
        QCOMPARE(lastBot(), QStringLiteral("💰 Отметил: остаток 100 000 ₽ по «Свадьба» получен. Заказ оплачен целиком."));
        QCOMPARE(m_state->undoText(), QStringLiteral("Платёж 100 000 ₽ записан"));

        undo();
        QCOMPARE(lastBot(), QStringLiteral("Убрал платёж 100 000 ₽ по «Свадьба»."));
        QCOMPARE(business(), before);
    }

    void partPaymentAndNoPrompt()
    {
        addOrder({{"id", 1}, {"title", "Свадьба"}, {"clientName", "Петров"}, {"amount", "30000"}, {"status", "Завершено"}});
        // No prompt: nothing is written.
        await(recordOrderPaymentFromChat(*m_state, 10000));
        await(markRemainderReceivedFromChat(*m_state));
        QVERIFY(await(listOrderPayments(1)).isEmpty());

        const QVariantMap prompt{{"taskId", 1}, {"title", "Свадьба"}, {"rest", 30000.0}, {"income", 30000.0}};
        m_state->setPaymentPrompt(prompt);
        await(recordOrderPaymentFromChat(*m_state, 0));
        QVERIFY(m_state->hasPaymentPrompt());
        m_state->recordPartialPayment(10000);
        QTRY_COMPARE(await(listOrderPayments(1)).size(), 1);
        QCOMPARE(await(listOrderPayments(1)).first().value("kind").toString(), QStringLiteral("prepay"));
        QTRY_COMPARE(lastBot(), QStringLiteral("💰 Записал 10 000 ₽ по «Свадьба». Остаётся 20 000 ₽."));

        m_state->setPaymentPrompt(prompt);
        await(recordOrderPaymentFromChat(*m_state, 30000));
        const Rows newest = test::openDb()->rawQuery(QStringLiteral("SELECT kind FROM payments ORDER BY rowid DESC LIMIT 1"));
        QCOMPARE(newest.first().value("kind").toString(), QStringLiteral("final"));
        QCOMPARE(lastBot(), QStringLiteral("💰 Записал 30 000 ₽ по «Свадьба». Заказ оплачен целиком."));
    }

    void completingAPaidOrderAsksNothing()
    {
        addOrder({{"id", 1}, {"title", "Свадьба"}, {"clientName", "Петров"}, {"amount", "50000"}, {"status", "В работе"}});
        await(insertPayment(1, 50000, PaymentFields{QStringLiteral("final"), kNow.addDays(-1), {}, {}}));
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Петров","fields":{"status":"готово"}})"));
        QCOMPARE(orderRow(1).value("status").toString(), QStringLiteral("Завершено"));
        QVERIFY(!m_state->hasPaymentPrompt());
    }

    void failedPaymentWritesNothingAndKeepsThePrompt()
    {
        addOrder({{"id", 1}, {"title", "Свадьба"}, {"amount", "30000"}, {"status", "Завершено"}});
        plantFailure(QStringLiteral("payments"), QStringLiteral("INSERT"));
        m_state->setPaymentPrompt({{"taskId", 1}, {"title", "Свадьба"}, {"rest", 30000.0}, {"income", 30000.0}});
        QVERIFY_THROWS_EXCEPTION(DbError, await(markRemainderReceivedFromChat(*m_state)));
        QVERIFY(m_state->hasPaymentPrompt());
        QVERIFY(!m_state->hasUndo());
        QCOMPARE(test::openDb()->rawQuery(QStringLiteral("SELECT * FROM payments")).size(), 0);
    }

    void declinedMoveCreatesNoClient()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"project", "Иванов"}, {"status", "В работе"}});
        const QString move = QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"client":"Сидоров"}})");
        route(move, QStringLiteral("переведи заказ Иванова на Сидорова"));
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Перевести «Съёмка» на клиента Сидоров?"));
        QCOMPARE(lastBot(), QStringLiteral("Проверьте: Перевести «Съёмка» на клиента Сидоров?"));
        QVERIFY(test::openDb()->rawQuery(QStringLiteral("SELECT * FROM clients")).isEmpty());
        send(QStringLiteral("нет"));
        QVERIFY(test::openDb()->rawQuery(QStringLiteral("SELECT * FROM clients")).isEmpty());
        QCOMPARE(orderRow(1).value("clientName").toString(), QStringLiteral("Иванов"));

        const QMap<QString, Rows> before = business();
        route(move, QStringLiteral("переведи заказ Иванова на Сидорова"));
        send(QStringLiteral("да"));
        const Rows clients = test::openDb()->rawQuery(QStringLiteral("SELECT * FROM clients"));
        QCOMPARE(clients.size(), 1);
        QCOMPARE(clients[0].value("name").toString(), QStringLiteral("Сидоров"));
        const Row moved = orderRow(1);
        QCOMPARE(moved.value("clientId").toLongLong(), clients[0].value("id").toLongLong());
        QCOMPARE(moved.value("project").toString(), QStringLiteral("Сидоров"));
        undo();
        QCOMPARE(business(), before);
        QVERIFY(!test::openDb()->rawQuery(QStringLiteral("SELECT deletedAt FROM clients")).first().value("deletedAt").isNull());
    }

    void failedMoveLeavesNoClient()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"status", "В работе"}});
        plantFailure(QStringLiteral("notes"), QStringLiteral("UPDATE"));
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"client":"Сидоров"}})"),
              QStringLiteral("переведи заказ Иванова на Сидорова"));
        send(QStringLiteral("да"));
        QVERIFY(lastBot().startsWith(QStringLiteral("Что-то пошло не так")));
        QCOMPARE(business(), before);
        QVERIFY(!m_state->hasUndo());
    }

    void namedReferenceThatMatchesNothingChangesNothing()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "50000"}, {"status", "В работе"}});
        m_state->lastOrderId = 1;
        const QMap<QString, Rows> before = business();
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Петров","fields":{"amountAdd":"5000"}})"));
        QCOMPARE(lastBot(), QStringLiteral("Не нашёл заказ по «Петров», ничего не менял. Проверьте имя клиента или название."));
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Иван","fields":{"amountAdd":"5000"}})"));
        QCOMPARE(business(), before);
        // The empty reference is the last order.
        apply(QStringLiteral(R"({"intent":"update_task","fields":{"amountAdd":"5000"}})"));
        QCOMPARE(orderRow(1).value("amount").toString(), QStringLiteral("55000"));
    }

    void feeWithoutNumberKeepsTheFee()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "120000"}, {"fee", "30000"}});
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"fee":"как договорились"}})"));
        QCOMPARE(lastBot(), QStringLiteral("Не понял что именно изменить в задаче."));
        QCOMPARE(orderRow(1).value("fee").toString(), QStringLiteral("30000"));
        apply(QStringLiteral(R"({"intent":"update_task","taskRef":"Иванов","fields":{"fee":"90"}})"));
        QCOMPARE(orderRow(1).value("fee").toString(), QStringLiteral("90000"));
    }

    void twoUpdatesTheFirstAsking()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "100000"}});
        addOrder({{"id", 2}, {"title", "Фото"}, {"clientName", "Петров"}, {"amount", "10000"}});
        apply(QStringLiteral(R"({"intent":"update_task","updates":[{"taskRef":"Иванов","fields":{"amount":"90000"}},)"
                             R"({"taskRef":"Петров","fields":{"location":"Лофт"}}]})"));
        QCOMPARE(orderRow(2).value("location").toString(), QStringLiteral("Лофт"));
        QCOMPARE(orderRow(1).value("amount").toString(), QStringLiteral("100000"));
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Сумма «Съёмка»: 100 000 ₽ → 90 000 ₽. Записать?"));
        m_state->confirmPending();
        QTRY_COMPARE(orderRow(1).value("amount").toString(), QStringLiteral("90000"));
    }

    void addSubtaskCountsOnlyAlarmsSet()
    {
        QList<QVariantMap> twenty;
        for (int i = 0; i < 20; ++i)
            twenty << step(QStringLiteral("Этап %1").arg(i), QStringLiteral("Этап %1").arg(i));
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"deadline", "2026-07-25T18:00:00"},
                  {"checklist", stages(twenty)}});
        addOrder({{"id", 2}, {"title", "Фото"}, {"clientName", "Петров"}, {"deadline", "2026-07-25T18:00:00"}});
        const QMap<QString, Rows> before = business();

        // Position 20 has no alarm slot: nothing is announced.
        apply(QStringLiteral(R"({"intent":"add_subtask","taskRef":"Иванов","subtasks":[{"title":"Цветокор","offsetDays":"2"}]})"));
        QCOMPARE(lastBot(), QStringLiteral("📋 Добавил в «Съёмка»: Цветокор — до 23.07."));
        QCOMPARE(decodeChecklist(orderRow(1).value("checklist").toString()).stages.size(), 21);
        undo();
        QCOMPARE(business(), before);

        apply(QStringLiteral(R"({"intent":"add_subtask","taskRef":"Петров","subtasks":[{"title":"Сдача","offsetDays":0,)"
                             R"("priority":"высокий"},"Идея"]})"));
        QCOMPARE(lastBot(), QStringLiteral("📋 Добавил в «Фото»: ❗ Сдача — до 25.07; Идея. 🔔 Поставил напоминание."));
        QCOMPARE(m_state->lastOrderId, 2);
        const QList<QVariantMap> added = decodeChecklist(orderRow(2).value("checklist").toString()).stages;
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[0].value("offsetDays").toInt(), 0);
        QCOMPARE(added[0].value("done").toBool(), false);
        undo();
        QCOMPARE(business(), before);
        QCOMPARE(stageAlarmsPending(*m_notifier, 2), 0);
    }

    void addSubtaskNeverOverwritesAnUnreadableList()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"checklist", "Смета; Монтаж"}});
        apply(QStringLiteral(R"({"intent":"add_subtask","taskRef":"Иванов","subtasks":["Цветокор"]})"));
        QCOMPARE(lastBot(), QStringLiteral("Чек-лист «Съёмка» не читается — этапы не добавлял, чтобы ничего не затереть."));
        QCOMPARE(orderRow(1).value("checklist").toString(), QStringLiteral("Смета; Монтаж"));
        QVERIFY(!m_state->hasUndo());
    }

    void failedStageWriteLeavesTheList()
    {
        const QString list = stages({step("Смета", "Смета")});
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"checklist", list}});
        plantFailure(QStringLiteral("notes"), QStringLiteral("UPDATE"));
        QVERIFY_THROWS_EXCEPTION(DbError, apply(QStringLiteral(R"({"intent":"add_subtask","taskRef":"Иванов","subtasks":["Монтаж"]})")));
        QVERIFY_THROWS_EXCEPTION(DbError, apply(QStringLiteral(R"({"intent":"stage_edit","taskRef":"Иванов","ops":{"op":"done","match":"смета"}})")));
        QCOMPARE(orderRow(1).value("checklist").toString(), list);
        QVERIFY(!m_state->hasUndo());
    }

    void stageEditThroughTheStandInAndItsUndo()
    {
        addOrder({{"id", 1}, {"title", "Лендинг"}, {"clientName", "НеоСфера"}, {"deadline", "2026-07-25T18:00:00"},
                  {"checklist", stages({step("Смета", "Смета — до 23.07", 2), step("Монтаж", "Монтаж — до 24.07", 1),
                                        step("Сдача", "Сдача — до 25.07", 0)})}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"stage_edit","taskRef":"НеоСфера","ops":[{"op":"rename","match":"смета","title":"Бюджет"},)"
                             R"({"op":"done","match":"бюджет"},{"op":"remove","match":"грим"}]})"),
              QStringLiteral("в НеоСфере смету назови бюджетом и отметь готовой, грим убери"));
        QCOMPARE(lastBot(), QStringLiteral("✏️ В «Лендинг»: переименовал «Смета» → «Бюджет»; отметил «Бюджет» готовым. 🔔 Обновил "
                                           "напоминания. Не нашёл: грим."));
        const QList<QVariantMap> edited = decodeChecklist(orderRow(1).value("checklist").toString()).stages;
        QCOMPARE(edited[0].value("title").toString(), QStringLiteral("Бюджет"));
        QCOMPARE(edited[0].value("done").toBool(), true);
        QCOMPARE(stageAlarmsPending(*m_notifier, 1), 4); // two open steps, each with its day before
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул как было в «Лендинг»."));
        QCOMPARE(business(), before);
        QCOMPARE(stageAlarmsPending(*m_notifier, 1), 6);

        apply(QStringLiteral(R"({"intent":"stage_edit","taskRef":"НеоСфера","ops":[{"op":"done","match":"грим"}]})"));
        QCOMPARE(lastBot(), QStringLiteral("Не нашёл таких этапов у «Лендинг» (грим). Проверь название этапа."));
        QCOMPARE(business(), before);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderEditFlow)
#include "tst_orderedit_flow.moc"
