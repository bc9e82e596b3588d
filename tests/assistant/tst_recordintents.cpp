// Clients, team, time, deletes and money said in a sentence, over a real
// database and the language-model stand-in on 127.0.0.1: each intent is one
// write, a planted failure leaves nothing of it, and its undo brings the
// business tables back as they were.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/intenthandlers.h"
#include "assistant/understanding/moneyintents.h"
#include "assistant/understanding/orderrefs.h"
#include "assistant/understanding/pipeline.h"
#include "assistant/understanding/teamintents.h"
#include "assistant/understanding/timeintents.h"
#include "diagnostics/telemetry.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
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

void insertRow(const char *table, const Row &row) { test::openDb()->insert(QString::fromLatin1(table), row); }

void addOrder(const Row &columns)
{
    Row row{{"type", QStringLiteral("задача")}, {"body", QString()}, {"createdAt", QStringLiteral("2026-06-01T10:00:00.000")}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    insertRow("notes", row);
}

Rows rowsOf(const QString &sql) { return test::openDb()->rawQuery(sql); }

QVariant scalar(const QString &sql)
{
    const Rows r = rowsOf(sql);
    return r.isEmpty() ? QVariant() : r.first().cbegin().value();
}

// The business tables, every row, NULL read as "" (an undo may write the empty text back).
QMap<QString, Rows> business()
{
    QMap<QString, Rows> out;
    for (const char *table : {"notes", "clients", "payments", "expenses", "task_assignees", "team_members", "work_sessions"}) {
        const QString t = QString::fromLatin1(table);
        Rows rows = rowsOf(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY id"));
        for (Row &r : rows)
            for (auto it = r.begin(); it != r.end(); ++it)
                if (it.value().isNull())
                    it.value() = QString();
        out.insert(t, rows);
    }
    return out;
}

} // namespace

class TestRecordIntents : public QObject, public test::AssistantRig
{
    Q_OBJECT

    // Routes the intent through the stand-in; yes by typing unless told to press the button.
    void route(const QString &intentJson, const QString &message, bool byButton = false)
    {
        m_server->enqueue(ScriptedReply::answer(intentJson));
        send(message);
        QVERIFY2(m_state->hasConfirmation(), qPrintable(lastBot()));
        if (byButton) {
            const int before = int(m_state->store().conversation().size());
            m_state->confirmPending();
            QTRY_VERIFY(m_state->store().conversation().size() > before);
        } else {
            send(QStringLiteral("да"));
        }
    }
    void apply(const QString &intentJson, const QString &message = {})
    {
        const JsonNode intent = parseJson(intentJson);
        const QString name = intent.member(QStringLiteral("intent"))->text;
        await(m_table->handler(name)(*m_state, intent, message));
    }
    void orderRomashka()
    {
        addOrder({{"id", 1}, {"title", "Ромашка"}, {"clientName", "Ромашка"}, {"amount", "100000"}, {"fee", "20000"},
                  {"status", "В работе"}});
    }

private Q_SLOTS:
    void init() { QVERIFY(start(2000, installRecordIntentHandlers, kNow)); }
    void cleanup() { stop(); }

    // --- the readers ---

    void wholeMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minutes"); // 0: no length
        QTest::newRow("bare") << "240" << qint64(240);
        QTest::newRow("with мин") << "90 мин" << qint64(90);
        QTest::newRow("with минут") << "45 минут" << qint64(45);
        QTest::newRow("hours and minutes") << "2 ч 30 мин" << qint64(0);
        QTest::newRow("fraction") << "1.5" << qint64(0);
        QTest::newRow("hours word") << "4 часа" << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void wholeMinutes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minutes);
        QCOMPARE(readWholeMinutes(text).value_or(0), minutes);
    }

    void paymentThousands_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("stored");
        // The client pays the budget, not only the fee.
        QTest::newRow("budget above fee") << 50.0 << 100000.0 << 20000.0 << 50000.0;
        QTest::newRow("income only") << 50.0 << 0.0 << 50000.0 << 50000.0;
        QTest::newRow("no figures") << 50.0 << 0.0 << 0.0 << 50.0;
        QTest::newRow("too large for the order") << 900.0 << 100000.0 << 20000.0 << 900.0;
        QTest::newRow("already whole") << 5000.0 << 100000.0 << 20000.0 << 5000.0;
    }
    void paymentThousands()
    {
        QFETCH(double, amount);
        QFETCH(double, budget);
        QFETCH(double, income);
        QFETCH(double, stored);
        QCOMPARE(applyPaymentThousands(amount, budget, income), stored);
    }

    void paymentKind_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("hasPayments");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("kind");
        // remaining 30 000 of 100 000 in all
        QTest::newRow("given kind") << "milestone" << 10000.0 << false << 0.0 << "milestone";
        QTest::newRow("unknown kind inferred") << "аванс" << 10000.0 << false << 0.0 << "prepay";
        QTest::newRow("first partial") << "" << 10000.0 << false << 0.0 << "prepay";
        QTest::newRow("first whole") << "" << 100000.0 << false << 0.0 << "payment";
        QTest::newRow("rest after rows") << "" << 30000.0 << true << 70000.0 << "final";
        QTest::newRow("part after paid") << "" << 10000.0 << true << 70000.0 << "payment";
    }
    void paymentKind()
    {
        QFETCH(QString, given);
        QFETCH(double, amount);
        QFETCH(bool, hasPayments);
        QFETCH(double, paid);
        QFETCH(QString, kind);
        QCOMPARE(inferPaymentKind(given, amount, 30000, 100000, hasPayments, paid), kind);
    }

    void unnamedReference_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("ending changed") << "Ромашка" << "удали Ромашку" << false;
        QTest::newRow("name never said") << "Ромашка" << "удали заказ" << true;
        QTest::newRow("pronoun") << "" << "удали её" << true;
        QTest::newRow("said as is") << "Иванов" << "удали Иванова" << false;
        QTest::newRow("short name with its ending") << "Оля" << "удали Олю" << false;
        QTest::newRow("four letters with its ending") << "Петя" << "удали Петю из команды" << false;
        QTest::newRow("short name inside another word") << "Оля" << "удали долг" << true;
        QTest::newRow("short name as another name") << "Оля" << "удали Олега" << true;
        QTest::newRow("other long name") << "Северсталь" << "удали Ромашку" << true;
    }
    void unnamedReference()
    {
        QFETCH(QString, ref);
        QFETCH(QString, message);
        QFETCH(bool, unnamed);
        QCOMPARE(isUnnamedReference(ref, message), unnamed);
    }

    void texts()
    {
        QCOMPARE(taxTitlePercent(6), QStringLiteral("6.0"));
        QCOMPARE(taxTitlePercent(6.5), QStringLiteral("6.5"));
        QCOMPARE(spokenDurationText(45), QStringLiteral("45 мин"));
        QCOMPARE(spokenDurationText(240), QStringLiteral("4 ч"));
        QCOMPARE(spokenDurationText(90), QStringLiteral("1 ч 30 мин"));
        QVERIFY(isTakeOffAction(QStringLiteral("Снять")));
        QVERIFY(!isTakeOffAction(QStringLiteral("add")));
        QCOMPARE(spokenEntryEnd(QStringLiteral("2026-07-02T10:00:00"), kNow), kNow); // ahead: now
        QCOMPARE(spokenEntryEnd(QStringLiteral("вчера"), kNow), kNow);
    }

    // --- money ---

    void expenseWithTaxAndRolesEndToEndAndUndo()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "50000"}, {"status", "В работе"}});
        insertRow("task_assignees", {{"id", 7}, {"taskId", 1}, {"memberId", 0}, {"memberName", ""}, {"role", "дизайнер"},
                                     {"note", ""}, {"createdAt", "2026-06-01T10:00:00"}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"expense","taskRef":"Иванов","items":[{"category":"Аренда","title":"Студия","amount":"8000"}],)"
                             R"( "taxPercent":6,"salaryRoles":["дизайнер","помощник"]})"),
              QStringLiteral("студия 8000 налог 6% и дизайнер с помощником по Иванову"), true);
        QTRY_VERIFY(m_state->hasUndo()); // the button's write runs on its own; the strip comes last
        const Rows expenses = rowsOf(QStringLiteral("SELECT title, amount, category, taskId FROM expenses ORDER BY title"));
        QCOMPARE(expenses.size(), 2);
        QCOMPARE(expenses[0].value("title").toString(), QStringLiteral("Налог 6.0%"));
        QCOMPARE(expenses[0].value("amount").toString(), QStringLiteral("3000"));
        QCOMPARE(expenses[0].value("category").toString(), QStringLiteral("Налоги"));
        // The existing open slot is reused, the new role gets one.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM task_assignees WHERE taskId = 1")).toInt(), 2);
        QVERIFY(lastBot().startsWith(QStringLiteral("Отметил роли на заказе: дизайнер, помощник")));
        QCOMPARE(m_state->undoText(), QStringLiteral("Внесено расходов: 2"));
        QCOMPARE(m_state->lastOrderId, qint64(1));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Убрал внесённые расходы (2)."));
        QCOMPARE(business(), before);
    }

    void expenseWithoutBudgetOnlySays()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"status", "В работе"}});
        apply(QStringLiteral(R"({"intent":"expense","taskRef":"Иванов","taxPercent":"6"})"));
        QCOMPARE(lastBot(), QStringLiteral("Налог процентом не посчитал: у заказа не указан доход."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
        QVERIFY(!m_state->hasUndo());
    }

    void expenseBadInput_data()
    {
        QTest::addColumn<QString>("intent");
        QTest::addColumn<QString>("reply");
        QTest::newRow("items not a list") << R"({"intent":"expense","taskRef":"Иванов","items":"8000"})"
                                          << "Не понял сумму расхода. Уточни цифрами.";
        QTest::newRow("zero and words") << R"({"intent":"expense","items":[{"amount":"0"},{"amount":"много"}]})"
                                        << "Не понял сумму расхода. Уточни цифрами.";
        QTest::newRow("negative top amount") << R"({"intent":"expense","amount":"-500"})"
                                             << "Не понял сумму расхода. Уточни цифрами.";
        QTest::newRow("named order missing") << R"({"intent":"expense","taskRef":"Петров","amount":"500"})"
                                             << "Не нашёл задачу по \"Петров\". Сначала создайте задачу с клиентом, потом добавьте расход.";
    }
    void expenseBadInput()
    {
        QFETCH(QString, intent);
        QFETCH(QString, reply);
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "50000"}});
        m_state->lastOrderId = 1;
        apply(intent);
        QCOMPARE(lastBot(), reply);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
    }

    void businessExpenseAndUndo()
    {
        const QMap<QString, Rows> before = business();
        apply(QStringLiteral(R"({"intent":"expense","business":true,"items":[{"category":"Связь","title":"","amount":"990","payer":"client"}]})"));
        QCOMPARE(lastBot(), QStringLiteral("Записал в расходы бизнеса (без привязки к заказу):\n• Связь — 990 ₽"));
        QCOMPARE(scalar(QStringLiteral("SELECT payer FROM expenses")).toString(), QString());
        QCOMPARE(m_state->undoText(), QStringLiteral("Расход внесён"));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Убрал расход."));
        QCOMPARE(business(), before);
    }

    void failedExpenseWithRolesLeavesNothing()
    {
        addOrder({{"id", 1}, {"title", "Съёмка"}, {"clientName", "Иванов"}, {"amount", "50000"}});
        const QMap<QString, Rows> before = business();
        // The role slot is the last write of the intent.
        plantFailure(QStringLiteral("task_assignees"), QStringLiteral("INSERT"));
        QVERIFY_THROWS_EXCEPTION(std::exception, apply(QStringLiteral(
            R"({"intent":"expense","taskRef":"Иванов","items":[{"title":"Студия","amount":"8000"},{"title":"Такси","amount":"900"}],"salaryRoles":["дизайнер"]})")));
        dropFailure();
        QCOMPARE(business(), before);
        QVERIFY(!m_state->hasUndo());
    }

    void paymentShorthandUsesTheClientSumAndUndo()
    {
        orderRomashka();
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"add_payment","taskRef":"Ромашка","amount":50})"), QStringLiteral("пришло 50 по Ромашке"));
        QCOMPARE(scalar(QStringLiteral("SELECT amount FROM payments")).toString(), QStringLiteral("50000.0"));
        QVERIFY2(lastBot().startsWith(QStringLiteral("Отметил: предоплата 50 000 ₽ по «Ромашка».")), qPrintable(lastBot()));
        QVERIFY(lastBot().contains(QStringLiteral("\nПо бюджету клиента: 50 000 ₽ из 100 000 ₽")));
        QCOMPARE(m_state->undoText(), QStringLiteral("Платёж 50 000 ₽ записан"));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Убрал платёж 50 000 ₽ по «Ромашка»."));
        QCOMPARE(business(), before);
    }

    void paymentWholeAndPromise()
    {
        orderRomashka();
        insertRow("payments", {{"id", 5}, {"taskId", 1}, {"amount", "30000"}, {"kind", "prepay"},
                               {"paidAt", "2026-06-10T10:00:00"}, {"createdAt", "2026-06-10T10:00:00"}});
        apply(QStringLiteral(R"({"intent":"add_payment","taskRef":"Ромашка","whole":"true"})"));
        QCOMPARE(scalar(QStringLiteral("SELECT kind || ' ' || amount FROM payments WHERE id <> 5")).toString(),
                 QStringLiteral("final 70000.0"));
        QVERIFY(lastBot().contains(QStringLiteral("Гонорар получен целиком.")));
        QVERIFY(lastBot().endsWith(QStringLiteral("Завершить заказ? Скажите «заверши Ромашка».")));
        // Nothing left: a whole payment has no sum.
        apply(QStringLiteral(R"({"intent":"add_payment","taskRef":"Ромашка","whole":"true"})"));
        QCOMPARE(lastBot(), QStringLiteral("Не понял сумму платежа. Уточните цифрами."));
        apply(QStringLiteral(R"({"intent":"add_payment","taskRef":"Ромашка","amount":"5000","paid":"false","datetime":"когда-нибудь"})"));
        const Row promise = rowsOf(QStringLiteral("SELECT paidAt, plannedAt FROM payments WHERE amount = '5000.0'")).value(0);
        QVERIFY(promise.value("paidAt").isNull());
        QVERIFY(promise.value("plannedAt").isNull());
        QVERIFY(lastBot().endsWith(QStringLiteral("Без даты не напомню — скажите «обещали к 25 июля», если есть срок.")));
    }

    void paymentEditPaidAndUndoByTyping()
    {
        orderRomashka();
        insertRow("payments", {{"id", 5}, {"taskId", 1}, {"amount", "30000"}, {"kind", "prepay"},
                               {"plannedAt", "2026-07-10T10:00:00"}, {"createdAt", "2026-06-10T10:00:00"}});
        insertRow("payments", {{"id", 6}, {"taskId", 1}, {"amount", "20000"}, {"kind", "payment"},
                               {"paidAt", "2026-06-12T10:00:00"}, {"createdAt", "2026-06-12T10:00:00"}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"payment_edit","taskRef":"Ромашка","op":"paid","match":""})"), QStringLiteral("оплатили счёт"));
        QCOMPARE(lastBot(), QStringLiteral("Отметил оплату 30 000 ₽ по «Ромашка». Счёт стал деньгами в кассе."));
        QVERIFY(!scalar(QStringLiteral("SELECT paidAt FROM payments WHERE id = 5")).isNull());
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул платёж в неоплаченные."));
        QCOMPARE(business(), before);
        // A paid payment keeps its date; with nothing else there is nothing to change.
        apply(QStringLiteral(R"({"intent":"payment_edit","taskRef":"Ромашка","op":"update","match":"20000","datetime":"2026-07-20T10:00:00"})"));
        QCOMPARE(lastBot(), QStringLiteral("Не понял, что править в платеже."));
    }

    void paymentDeleteComesBackUnderNewId()
    {
        orderRomashka();
        insertRow("payments", {{"id", 5}, {"taskId", 1}, {"amount", "30000"}, {"kind", "prepay"}, {"note", "наличными"},
                               {"paidAt", "2026-06-10T10:00:00"}, {"createdAt", "2026-06-10T10:00:00"}});
        apply(QStringLiteral(R"({"intent":"payment_edit","taskRef":"Ромашка","op":"delete","match":"30000"})"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM payments")).toInt(), 0);
        QCOMPARE(m_state->undoText(), QStringLiteral("Платёж 30 000 ₽ убран"));
        undo();
        const Row back = rowsOf(QStringLiteral("SELECT * FROM payments")).value(0);
        QVERIFY(back.value("id").toLongLong() != 5);
        QCOMPARE(back.value("note").toString(), QStringLiteral("наличными"));
        QCOMPARE(back.value("kind").toString(), QStringLiteral("prepay"));
        QCOMPARE(parseIsoDateTime(back.value("paidAt").toString()), QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    }

    void expenseEditPayerAndUndo_data()
    {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("part");
        QTest::newRow("client") << "client" << "client" << "платит клиент";
        QTest::newRow("клиент") << "клиент" << "client" << "платит клиент";
        QTest::newRow("свой") << "свой" << "" << "платим мы";
    }
    void expenseEditPayerAndUndo()
    {
        QFETCH(QString, payer);
        QFETCH(QString, stored);
        QFETCH(QString, part);
        orderRomashka();
        insertRow("expenses", {{"id", 9}, {"taskId", 1}, {"category", "Транспорт"}, {"title", "Такси"}, {"amount", "3000"},
                               {"payer", "x"}, {"createdAt", "2026-06-10T10:00:00"}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"expense_edit","taskRef":"Ромашка","match":"такси","amount":"2500","payer":"%1"})").arg(payer),
              QStringLiteral("такси было 2500"));
        const Row e = rowsOf(QStringLiteral("SELECT amount, payer FROM expenses")).value(0);
        QCOMPARE(e.value("amount").toString(), QStringLiteral("2500.0"));
        QCOMPARE(e.value("payer").toString(), stored);
        QCOMPARE(lastBot(), QStringLiteral("Поправил расход «Такси» в «Ромашка»: сумма 2 500 ₽ (было 3 000 ₽) · ") + part + u'.');
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул расход «Такси» как было."));
        QCOMPARE(business(), before);
    }

    void expenseDeleteComesBackUnderItsId()
    {
        orderRomashka();
        insertRow("expenses", {{"id", 9}, {"taskId", 1}, {"category", "Транспорт"}, {"title", "Такси"}, {"amount", "3000"},
                               {"payer", ""}, {"createdAt", "2026-06-10T10:00:00"}});
        const QMap<QString, Rows> before = business();
        apply(QStringLiteral(R"({"intent":"expense_edit","taskRef":"Ромашка","match":"такси","op":"delete"})"));
        QCOMPARE(lastBot(), QStringLiteral("Убрал расход «Такси» 3 000 ₽ из «Ромашка»."));
        undo();
        QCOMPARE(business(), before);
    }

    // --- time ---

    void worklogNamedOrderNeverFallsBack()
    {
        orderRomashka();
        addOrder({{"id", 2}, {"title", "Северсталь"}, {"clientName", "Северсталь"}});
        m_state->lastOrderId = 1;
        apply(QStringLiteral(R"({"intent":"worklog","taskRef":"Лютик","minutes":"240"})"));
        QCOMPARE(lastBot(), QStringLiteral("Не нашёл заказ по «Лютик» — по какому проекту записать время?"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM work_sessions")).toInt(), 0);
    }

    void worklogRefusesMixedLengths()
    {
        orderRomashka();
        m_state->lastOrderId = 1;
        for (const char *m : {"2 ч 30 мин", "1.5"}) {
            apply(QStringLiteral(R"({"intent":"worklog","taskRef":"","minutes":"%1"})").arg(QString::fromUtf8(m)));
            QCOMPARE(lastBot(), QStringLiteral("Не понял, сколько времени. Скажите часы или минуты."));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM work_sessions")).toInt(), 0);
    }

    void worklogEndToEnd()
    {
        orderRomashka();
        route(QStringLiteral(R"({"intent":"worklog","taskRef":"Ромашка","minutes":"240","datetime":"2026-06-30T18:00:00","stage":"монтаж","member":"Оля"})"),
              QStringLiteral("вчера 4 часа монтажа по Ромашке, Оля"));
        const Row s = rowsOf(QStringLiteral("SELECT * FROM work_sessions")).value(0);
        QCOMPARE(parseIsoDateTime(s.value("startedAt").toString()), QDateTime(QDate(2026, 6, 30), QTime(14, 0)));
        QCOMPARE(s.value("seconds").toLongLong(), qint64(14400));
        QCOMPARE(s.value("note").toString(), QStringLiteral("сказано словами"));
        QCOMPARE(lastBot(), QStringLiteral("Записал 4 ч 30.06 по «Ромашка» (монтаж), работал: Оля."));
        QCOMPARE(m_state->lastOrderId, qint64(1));
    }

    void workEditLengthAndUndo()
    {
        orderRomashka();
        insertRow("work_sessions", {{"id", 3}, {"taskId", 1}, {"stageTitle", "съёмка"}, {"startedAt", "2026-06-29T10:00:00"},
                                    {"endedAt", "2026-06-29T12:00:00"}, {"seconds", 7200}, {"note", "focus"},
                                    {"createdAt", "2026-06-29T12:00:00"}});
        insertRow("work_sessions", {{"id", 4}, {"taskId", 1}, {"stageTitle", "монтаж"}, {"startedAt", "2026-06-30T10:00:00"},
                                    {"endedAt", "2026-06-30T11:00:00"}, {"seconds", 3600}, {"createdAt", "2026-06-30T11:00:00"}});
        // A running timer is never picked.
        insertRow("work_sessions", {{"id", 5}, {"taskId", 1}, {"startedAt", "2026-07-01T08:00:00"}, {"createdAt", "2026-07-01T08:00:00"}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"work_edit","taskRef":"Ромашка","match":"","minutes":"90 мин"})"), QStringLiteral("исправь время"));
        const Row s = rowsOf(QStringLiteral("SELECT * FROM work_sessions WHERE id = 4")).value(0);
        QCOMPARE(s.value("seconds").toLongLong(), qint64(5400));
        QCOMPARE(parseIsoDateTime(s.value("startedAt").toString()), QDateTime(QDate(2026, 6, 30), QTime(9, 30)));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул время как было."));
        QCOMPARE(business(), before);
        // An unreadable length is no new length.
        apply(QStringLiteral(R"({"intent":"work_edit","taskRef":"Ромашка","match":"монтаж","minutes":"2 ч 30 мин"})"));
        QCOMPARE(lastBot(), QStringLiteral("Не понял, что править в записи времени."));
    }

    void workDeleteComesBackWithItsNote()
    {
        orderRomashka();
        insertRow("work_sessions", {{"id", 3}, {"taskId", 1}, {"stageTitle", "съёмка"}, {"memberName", "Оля"},
                                    {"startedAt", "2026-06-29T10:00:00"}, {"endedAt", "2026-06-29T12:00:00"}, {"seconds", 7200},
                                    {"createdAt", "2026-06-29T12:00:00"}});
        apply(QStringLiteral(R"({"intent":"work_edit","taskRef":"Ромашка","op":"delete"})"));
        QCOMPARE(m_state->undoText(), QStringLiteral("Время 2 ч убрано"));
        undo();
        const Row s = rowsOf(QStringLiteral("SELECT * FROM work_sessions")).value(0);
        QVERIFY(s.value("id").toLongLong() != 3);
        QCOMPARE(s.value("memberName").toString(), QStringLiteral("Оля"));
        QCOMPARE(s.value("stageTitle").toString(), QStringLiteral("съёмка"));
        QCOMPARE(s.value("note").toString(), QString()); // none stored, none back: never "focus"
        QCOMPARE(parseIsoDateTime(s.value("endedAt").toString()), QDateTime(QDate(2026, 6, 29), QTime(12, 0)));
    }

    // --- team ---

    void teamAddToMissingOrderGoesToRosterOnly()
    {
        orderRomashka();
        m_state->lastOrderId = 1;
        route(QStringLiteral(R"({"intent":"team","taskRef":"Лютик","members":[{"name":"Оля","role":"дизайнер"}]})"),
              QStringLiteral("добавь дизайнера Олю на Лютик"));
        QCOMPARE(lastBot(), QStringLiteral("Добавил в команду: Оля (дизайнер).\nЗаказ «Лютик» не нашёл — на заказ не ставил."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM team_members")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM task_assignees")).toInt(), 0);
        QVERIFY(m_state->lastMention && m_state->lastMention->type == QLatin1String("member"));
    }

    void teamAddReusesRosterAndFillsSlot()
    {
        orderRomashka();
        insertRow("team_members", {{"id", 11}, {"name", "оля "}, {"role", "монтажёр"}, {"createdAt", "2026-01-01T00:00:00"}});
        insertRow("task_assignees", {{"id", 7}, {"taskId", 1}, {"memberId", 0}, {"memberName", ""}, {"role", "дизайнер"},
                                     {"note", ""}, {"createdAt", "2026-06-01T10:00:00"}});
        apply(QStringLiteral(R"({"intent":"team","taskRef":"Ромашка","members":[{"name":"Оля","role":"дизайнер","phone":"+79001112233"},{"name":"Оля"}]})"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM team_members")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT role FROM team_members")).toString(), QStringLiteral("монтажёр"));
        QCOMPARE(scalar(QStringLiteral("SELECT phone FROM team_members")).toString(), QStringLiteral("+79001112233"));
        QCOMPARE(scalar(QStringLiteral("SELECT memberId FROM task_assignees WHERE id = 7")).toLongLong(), qint64(11));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM task_assignees")).toInt(), 1);
        QVERIFY(lastBot().endsWith(QStringLiteral("\nПоставил на заказ \"Ромашка\".")));
    }

    void failedTeamAddLeavesNoPerson()
    {
        orderRomashka();
        const QMap<QString, Rows> before = business();
        plantFailure(QStringLiteral("task_assignees"), QStringLiteral("INSERT"));
        QVERIFY_THROWS_EXCEPTION(std::exception, apply(QStringLiteral(
            R"({"intent":"team","taskRef":"Ромашка","members":[{"name":"Оля","role":"дизайнер"}]})")));
        dropFailure();
        QCOMPARE(business(), before);
        QVERIFY(!m_state->lastMention);
    }

    void teamTakeOff_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("reply");
        QTest::newRow("named order") << "Ромашка"
                                     << "Снял с заказа \"Ромашка\": Оля (роль «дизайнер» осталась свободной), Петя.";
        QTest::newRow("missing order") << "Лютик" << "Не нашёл заказ «Лютик» — никого не снимал.";
    }
    void teamTakeOff()
    {
        QFETCH(QString, ref);
        QFETCH(QString, reply);
        orderRomashka();
        m_state->lastOrderId = 1;
        insertRow("task_assignees", {{"id", 7}, {"taskId", 1}, {"memberId", 11}, {"memberName", "Оля"}, {"role", "дизайнер"},
                                     {"note", ""}, {"createdAt", "2026-06-01T10:00:00"}});
        insertRow("task_assignees", {{"id", 8}, {"taskId", 1}, {"memberId", 12}, {"memberName", "Петя"}, {"role", ""},
                                     {"note", ""}, {"createdAt", "2026-06-01T10:00:00"}});
        const QMap<QString, Rows> before = business();
        apply(QStringLiteral(R"({"intent":"team","action":"remove","taskRef":"%1","members":[{"name":"оля"},{"name":"Петя"}]})").arg(ref));
        QCOMPARE(lastBot(), reply);
        if (ref == QStringLiteral("Лютик")) {
            QCOMPARE(business(), before);
        } else {
            QCOMPARE(scalar(QStringLiteral("SELECT memberId || '/' || role FROM task_assignees")).toString(), QStringLiteral("0/дизайнер"));
        }
    }

    void updateMemberNewPersonKeepsEverything()
    {
        route(QStringLiteral(R"({"intent":"update_member","name":"Оля","fields":{"role":"дизайнер","kind":"staff","rateKind":"hour","rateAmount":"2000","archive":"true"}})"),
              QStringLiteral("Оля теперь в штате, ставка 2000 в час"));
        const Row m = rowsOf(QStringLiteral("SELECT * FROM team_members")).value(0);
        QCOMPARE(m.value("kind").toString(), QStringLiteral("staff"));
        QCOMPARE(m.value("rateKind").toString(), QStringLiteral("hour"));
        QCOMPARE(m.value("rateAmount").toString(), QStringLiteral("2000.0"));
        QVERIFY(m.value("archivedAt").isNull());
        QCOMPARE(lastBot(), QStringLiteral("Завёл участника Оля: роль дизайнер, вид команда, ставка за час, ставка, ₽ 2 000."));
    }

    // The card and the reply name the kind and the rate in the team's words, never the router's codes.
    void updateMemberSaysItInWords_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("reply");
        QTest::newRow("staff by the hour")
            << R"({"kind":"staff","rateKind":"hour","rateAmount":"2000"})"
            << "вид: команда · ставка за: час · ставка, ₽: 2 000" << "вид команда, ставка за час, ставка, ₽ 2 000";
        QTest::newRow("contractor per shift")
            << R"({"kind":"contractor","rateKind":"shift","rateAmount":"12500.5"})"
            << "вид: подряд · ставка за: смену · ставка, ₽: 12 501" << "вид подряд, ставка за смену, ставка, ₽ 12 501";
        QTest::newRow("per project")
            << R"({"rateKind":"project"})" << "ставка за: проект" << "ставка за проект";
        QTest::newRow("archived") << R"({"archive":"true"})" << "в архив" << "в архиве с 01.07.2026";
        QTest::newRow("back to the list") << R"({"archive":"false"})" << "вернуть в список" << "вернул в список";
        QTest::newRow("a kind it does not know stays as said")
            << R"({"rateKind":"week"})" << "ставка за: week" << "ставка за week";
    }
    void updateMemberSaysItInWords()
    {
        QFETCH(QString, fields);
        QFETCH(QString, details);
        QFETCH(QString, reply);
        insertRow("team_members", {{"id", 11}, {"name", "Оля"}, {"createdAt", "2026-01-01T00:00:00"}});
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"update_member","name":"Оля","fields":%1})").arg(fields)));
        send(QStringLiteral("Оля теперь в штате"));
        QVERIFY(m_state->hasConfirmation());
        QCOMPARE(m_state->confirmationDetails(), details);
        send(QStringLiteral("да"));
        QCOMPARE(lastBot(), QStringLiteral("Обновил участника Оля: ") + reply + u'.');
    }

    void updateMemberBackToList()
    {
        insertRow("team_members", {{"id", 11}, {"name", "Оля"}, {"archivedAt", "2026-05-01T00:00:00"}, {"createdAt", "2026-01-01T00:00:00"}});
        apply(QStringLiteral(R"({"intent":"update_member","name":" оля","fields":{"archive":"false"}})"));
        QVERIFY(scalar(QStringLiteral("SELECT archivedAt FROM team_members")).isNull());
        QCOMPARE(lastBot(), QStringLiteral("Обновил участника оля: вернул в список."));
    }

    void assignPayAndUndoWritesTheOldTextBack()
    {
        orderRomashka();
        insertRow("task_assignees", {{"id", 7}, {"taskId", 1}, {"memberId", 11}, {"memberName", "Оля"}, {"role", "дизайнер"},
                                     {"note", ""}, {"amount", "5 000"}, {"createdAt", "2026-06-01T10:00:00"}});
        const QMap<QString, Rows> before = business();
        route(QStringLiteral(R"({"intent":"assign_edit","taskRef":"Ромашка","member":"","op":"pay","amount":"8000"})"),
              QStringLiteral("Оле за Ромашку 8000"));
        QCOMPARE(scalar(QStringLiteral("SELECT amount FROM task_assignees")).toString(), QStringLiteral("8000.0"));
        QCOMPARE(m_state->undoText(), QStringLiteral("Гонорар Оля назначен"));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул гонорар Оля как было."));
        QCOMPARE(business(), before);
    }

    // --- delete and restore ---

    void namedPersonIsAskedFirst()
    {
        orderRomashka();
        insertRow("team_members", {{"id", 11}, {"name", "Ольга"}, {"createdAt", "2026-01-01T00:00:00"}});
        insertRow("task_assignees", {{"id", 7}, {"taskId", 1}, {"memberId", 11}, {"memberName", "Ольга"}, {"role", "дизайнер"},
                                     {"note", ""}, {"amount", "8000.0"}, {"createdAt", "2026-06-01T10:00:00"}});
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"delete","target":"member","ref":"Ольга"})")));
        send(QStringLiteral("удали Ольгу"));
        QVERIFY(m_state->hasConfirmation());
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Удалить участника Ольга?"));
        QCOMPARE(m_state->confirmationDetails(), QStringLiteral("Участник уедет из команды. Позиций на заказах: 1"));
        QVERIFY(m_state->confirmationDestructive());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM team_members")).toInt(), 1);
        send(QStringLiteral("да"));
        QCOMPARE(lastBot(), QStringLiteral("Удалил участника Ольга из команды."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM team_members")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM task_assignees")).toInt(), 0);
    }

    void deleteNamedOrderTrashesTheOpenOne()
    {
        addOrder({{"id", 1}, {"title", "Ромашка"}, {"clientName", "Ромашка"}, {"status", "В работе"}});
        addOrder({{"id", 2}, {"title", "Ромашка"}, {"clientName", "Ромашка"}, {"status", "Завершено"}});
        m_state->lastOrderId = 1;
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"delete","target":"task","ref":"Ромашка"})")));
        send(QStringLiteral("удали Ромашку"));
        QVERIFY(!m_state->hasConfirmation());
        QVERIFY(!scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 1")).isNull());
        QVERIFY(scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 2")).isNull());
        QCOMPARE(m_state->lastOrderId, qint64(0));
        QVERIFY(lastBot().startsWith(QStringLiteral("Удалил заказ «Ромашка». Лежит в Корзине")));
    }

    void deleteNameNeverSaidAsksAboutTheLastMention()
    {
        orderRomashka();
        m_state->lastMention = LastMention{QStringLiteral("note"), 1, QStringLiteral("Ромашка")};
        apply(QStringLiteral(R"({"intent":"delete","target":"task","ref":"Северсталь"})"), QStringLiteral("удали её"));
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Удалить запись «Ромашка»?"));
        QCOMPARE(m_state->confirmationDetails(), QStringLiteral("Уедет в Корзину, оттуда можно вернуть."));
        QVERIFY(scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 1")).isNull());
    }

    // «удали Олю» with a card still open is a new command, not a yes to that card.
    void deleteNamingItsRecordIsNotAYesToAnOpenCard()
    {
        orderRomashka();
        insertRow("team_members", {{"id", 11}, {"name", "Оля"}, {"createdAt", "2026-01-01T00:00:00"}});
        m_state->lastMention = LastMention{QStringLiteral("task"), 1, QStringLiteral("Ромашка")};
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"delete","target":"task","ref":"её"})")));
        send(QStringLiteral("удали её"));
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Удалить заказ «Ромашка»?"));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"delete","target":"member","ref":"Оля"})")));
        send(QStringLiteral("удали Олю"));
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 1")).isNull());
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Удалить участника Оля?"));
        QCOMPARE(bots(2).value(0), QStringLiteral("Отменил, ничего не тронул."));
        send(QStringLiteral("удаляй"));
        QCOMPARE(lastBot(), QStringLiteral("Удалил участника Оля из команды."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM team_members")).toInt(), 0);
        QVERIFY(scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 1")).isNull());
    }

    // Orders of one name in the trash: the one trashed last comes back, a repeat brings the next;
    // different names are listed once each, and the exact one of them can then be named.
    void restoreAmongSeveral()
    {
        addOrder({{"id", 1}, {"title", "Ромашка"}, {"clientName", "Иван"}, {"deletedAt", "2026-06-20T10:00:00"}});
        addOrder({{"id", 2}, {"title", "Ромашка"}, {"clientName", "Пётр"}, {"deletedAt", "2026-06-30T18:05:00"}});
        addOrder({{"id", 3}, {"title", "Ромашка 2"}, {"deletedAt", "2026-06-25T10:00:00"}});
        const QString restore = QStringLiteral(R"({"intent":"restore","target":"task","ref":"%1"})");
        route(restore.arg(QStringLiteral("ромаш")), QStringLiteral("верни ромаш"));
        QCOMPARE(lastBot(), QStringLiteral("В корзине несколько подходящих: Ромашка · Ромашка 2. Назовите точнее."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM notes WHERE deletedAt IS NULL")).toInt(), 0);

        route(restore.arg(QStringLiteral("Ромашка")), QStringLiteral("верни Ромашку"));
        QCOMPARE(lastBot(), QStringLiteral("Вернул «Ромашка» из корзины — тот, что удалён последним (30.06 в 18:05). "
                                           "В корзине ещё 1 такой — скажите ещё раз, верну следующий."));
        QCOMPARE(scalar(QStringLiteral("SELECT id FROM notes WHERE deletedAt IS NULL")).toInt(), 2);
        QVERIFY(m_state->lastMention && m_state->lastMention->id == 2);

        route(restore.arg(QStringLiteral("Ромашка")), QStringLiteral("верни Ромашку"));
        QCOMPARE(lastBot(), QStringLiteral("Вернул «Ромашка» из корзины."));
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(id) FROM notes WHERE deletedAt IS NULL ORDER BY id")).toString(),
                 QStringLiteral("1,2"));
        QVERIFY(!scalar(QStringLiteral("SELECT deletedAt FROM notes WHERE id = 3")).isNull());
    }

    void restoredOrderGetsItsRemindersBack()
    {
        addOrder({{"id", 1}, {"title", "Ромашка"}, {"clientName", "Ромашка"}, {"datetime", "2026-07-10T12:00:00"},
                  {"deletedAt", "2026-06-30T10:00:00"}});
        route(QStringLiteral(R"({"intent":"restore","target":"task","ref":"Ромашка"})"), QStringLiteral("верни Ромашку"));
        QCOMPARE(lastBot(), QStringLiteral("Вернул «Ромашка» из корзины."));
        QVERIFY(scalar(QStringLiteral("SELECT deletedAt FROM notes")).isNull());
        QVERIFY(m_state->lastMention && m_state->lastMention->id == 1);
        bool start = false;
        QTRY_VERIFY([&] {
            for (const NotificationKey &k : m_notifier->pending.keys())
                start = start || k.record == 1;
            return start;
        }());
    }

    // --- clients ---

    void renameMovesOrdersInOneWrite()
    {
        insertRow("clients", {{"id", 3}, {"name", "Пётр Петров"}, {"createdAt", "2026-01-01T00:00:00"}});
        addOrder({{"id", 1}, {"title", "Сайт"}, {"clientId", 3}, {"clientName", "Пётр Петров"}, {"project", "Пётр Петров"}});
        addOrder({{"id", 2}, {"title", "Логотип"}, {"clientId", 3}, {"clientName", "Пётр Петров"}, {"project", "Пётр Петров"}});
        const QMap<QString, Rows> before = business();
        // The second order's rename is the write that fails.
        plantFailure(QStringLiteral("notes"), QStringLiteral("UPDATE"), QStringLiteral("OLD.id = 1"));
        QVERIFY_THROWS_EXCEPTION(std::exception, apply(QStringLiteral(
            R"({"intent":"update_client","name":"Петров","fields":{"name":"Пётр Петров-Водкин","fact":"платит с задержкой"}})")));
        dropFailure();
        QCOMPARE(business(), before);
        route(QStringLiteral(R"({"intent":"update_client","name":"Петров","fields":{"name":"Пётр Петров-Водкин"}})"),
              QStringLiteral("Петров теперь Пётр Петров-Водкин"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM notes WHERE clientName = 'Пётр Петров-Водкин' AND project = clientName")).toInt(), 2);
        QVERIFY(lastBot().startsWith(QStringLiteral("Обновил клиента Пётр Петров-Водкин: имя.")));
    }

    void factKeepsDossierOnce()
    {
        apply(QStringLiteral(R"({"intent":"update_client","name":"Сидоров","fields":{"fact":"платит с задержкой"}})"));
        QCOMPARE(lastBot(), QStringLiteral("Запомнил про Сидоров: платит с задержкой."));
        apply(QStringLiteral(R"({"intent":"update_client","name":"Сидоров","fields":{"fact":"Платит с задержкой"}})"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM clients")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT dossier FROM clients")).toString(), QStringLiteral("01.07.2026 — платит с задержкой"));
    }

    void addClientCompletesByPhone()
    {
        insertRow("clients", {{"id", 3}, {"name", "Анна"}, {"phone", "+7 900 123-45-67"}, {"company", "Берёза"},
                              {"notes", "создан автоматически из задачи"}, {"createdAt", "2026-01-01T00:00:00"}});
        route(QStringLiteral(R"({"intent":"add_client","name":"Анна Котова","phone":"89001234567","company":"Липа","notes":"кафе","email":"a@b.ru"})"),
              QStringLiteral("добавь клиента Анна Котова 89001234567"));
        const Row c = rowsOf(QStringLiteral("SELECT * FROM clients")).value(0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM clients")).toInt(), 1);
        QCOMPARE(c.value("company").toString(), QStringLiteral("Берёза"));
        QCOMPARE(c.value("notes").toString(), QStringLiteral("кафе"));
        QCOMPARE(c.value("email").toString(), QStringLiteral("a@b.ru"));
        QCOMPARE(lastBot(), QStringLiteral("Клиент уже был в базе, дополнил данные."));
        QVERIFY(!m_state->lastMention);
        apply(QStringLiteral(R"({"intent":"add_client","name":"Авито"})"));
        QVERIFY(lastBot().startsWith(QStringLiteral("«Авито» похоже на источник")));
    }

    void profileSavesNameParts()
    {
        route(QStringLiteral(R"({"intent":"update_profile","fields":{"fio":"Иванов Иван Иванович","inn":"770123456789","pin":"1"}})"),
              QStringLiteral("мой ИНН 770123456789, я Иванов Иван Иванович"));
        QCOMPARE(lastBot(), QStringLiteral("Обновил профиль: ФИО, ИНН."));
        QCOMPARE(Prefs::instance().value(QStringLiteral("nameFirst")).toString(), QStringLiteral("Иван"));
        QCOMPARE(Prefs::instance().value(QStringLiteral("inn")).toString(), QStringLiteral("770123456789"));
        QVERIFY(!Prefs::instance().contains(QStringLiteral("pin")));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestRecordIntents)
#include "tst_recordintents.moc"
