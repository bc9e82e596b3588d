// What an order edit and a stage edit would write, worked out before any
// write: tables over the column rules, stage lines, ops and deadline moves.
#include "../common/testmain.h"
#include "assistant/understanding/orderedit.h"
#include "assistant/understanding/stageintents.h"
#include "orders/checklist.h"

#include <QTest>

using namespace tarvolen;

namespace {

Row order(const QString &amount, const QString &fee = {}, const QString &title = QStringLiteral("Съёмка"))
{
    return Row{{"id", 7}, {"title", title}, {"amount", amount}, {"fee", fee}, {"status", QStringLiteral("В работе")}};
}

JsonNode fieldsOf(const QString &json) { return parseJson(json); }

QVariantMap step(const QString &title, const QVariant &offsetDays = {}, const QString &datetime = {},
                 const QString &priority = QStringLiteral("обычный"), const QString &text = {})
{
    return QVariantMap{{"title", title}, {"text", text.isEmpty() ? title : text}, {"done", false},
                       {"datetime", datetime}, {"priority", priority}, {"offsetDays", offsetDays}};
}


} // namespace

class TestOrderEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fee_data()
    {
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("fee"); // "" = the fee is not touched
        QTest::newRow("thousands within 1.5 budgets") << "120000" << R"({"fee":"90"})" << "90000";
        QTest::newRow("beyond 1.5 budgets") << "50000" << R"({"fee":"90"})" << "90";
        QTest::newRow("1000 or more") << "5000000" << R"({"fee":"1000"})" << "1000";
        QTest::newRow("no budget") << "" << R"({"fee":"90"})" << "90";
        QTest::newRow("units") << "200000" << R"({"fee":"50к"})" << "50000";
        QTest::newRow("number token") << "120000" << R"({"fee":90})" << "90000";
        QTest::newRow("no number keeps the fee") << "120000" << R"({"fee":"как договорились"})" << "";
        QTest::newRow("whole budget") << "120000" << R"({"feeAll":"True"})" << "120000";
        QTest::newRow("whole budget without one") << "" << R"({"feeAll":"true"})" << "";
        QTest::newRow("whole budget over a fee") << "80000" << R"({"fee":"30000","feeAll":"true"})" << "80000";
    }
    void fee()
    {
        QFETCH(QString, budget);
        QFETCH(QString, fields);
        QFETCH(QString, fee);
        const OrderUpdatePlan plan = planOrderUpdate(order(budget, QStringLiteral("10000")), fieldsOf(fields), std::nullopt);
        QCOMPARE(plan.values.contains("fee"), !fee.isEmpty());
        QCOMPARE(plan.values.value("fee").toString(), fee);
        if (fee.isEmpty())
            QVERIFY(plan.columns.isEmpty());
    }

    void budget_data()
    {
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("amount"); // "" = not written
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("question");
        QTest::newRow("lowered to 0") << "30000" << R"({"amountAdd":"-50000"})" << "0" << "сумма −50 000 ₽ → 0 ₽" << "";
        QTest::newRow("минус") << "30000" << R"({"amountAdd":"минус 5000"})" << "25000" << "сумма −5 000 ₽ → 25 000 ₽" << "";
        QTest::newRow("raised") << "30000" << R"({"amountAdd":"50000"})" << "80000" << "сумма +50 000 ₽ → 80 000 ₽" << "";
        QTest::newRow("amountAdd wins over amount") << "30000" << R"({"amount":"100","amountAdd":"1000"})" << "31000"
                                                    << "сумма +1 000 ₽ → 31 000 ₽" << "";
        QTest::newRow("unreadable amountAdd") << "30000" << R"({"amountAdd":"ещё"})" << "" << "" << "";
        QTest::newRow("from nothing asks nothing") << "0" << R"({"amount":"70000"})" << "70000" << "" << "";
        QTest::newRow("within half a rouble") << "100000" << R"({"amount":"100000.4"})" << "100000.40" << "" << "";
        QTest::newRow("a rouble more asks") << "100000" << R"({"amount":"100001"})" << "100001" << ""
                                            << "Сумма «Съёмка»: 100 000 ₽ → 100 001 ₽. Записать?";
        QTest::newRow("units read") << "0" << R"({"amount":"1,5 млн"})" << "1500000" << "" << "";
        QTest::newRow("no number is never stored") << "50000" << R"({"amount":"много"})" << "" << "" << "";
    }
    void budget()
    {
        QFETCH(QString, budget);
        QFETCH(QString, fields);
        QFETCH(QString, amount);
        QFETCH(QString, change);
        QFETCH(QString, question);
        const OrderUpdatePlan plan = planOrderUpdate(order(budget), fieldsOf(fields), std::nullopt);
        QCOMPARE(plan.values.value("amount").toString(), amount);
        QCOMPARE(plan.values.contains("amount"), !amount.isEmpty());
        QCOMPARE(plan.amountChange, change);
        QCOMPARE(plan.question, question);
    }

    void status_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("asks");
        QTest::newRow("активна stays") << "активна" << "активна" << false;
        QTest::newRow("закрыли stays") << "закрыли" << "закрыли" << false;
        QTest::newRow("заказ закрыт") << "заказ закрыт" << "Завершено" << false;
        QTest::newRow("завершена") << "завершена" << "Завершено" << false;
        QTest::newRow("на проверке у клиента") << "на проверке у клиента" << "На проверке" << false;
        QTest::newRow("в работу") << "в работу" << "В работе" << false;
        QTest::newRow("отменили asks") << "отменили" << "Отменено" << true;
    }
    void status()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QFETCH(bool, asks);
        const OrderUpdatePlan plan = planOrderUpdate(order("50000"), fieldsOf(QStringLiteral(R"({"status":")") + given + "\"}"),
                                                     std::nullopt);
        QCOMPARE(plan.values.value("status").toString(), written);
        QCOMPARE(plan.question, asks ? QStringLiteral("Отменить заказ «Съёмка»?") : QString());
    }

    void columnsAndClient()
    {
        // Columns enter in the fixed order whatever order the model wrote them in.
        const OrderUpdatePlan plan = planOrderUpdate(
            order("50000"),
            fieldsOf(R"({"source":"telegram","location":"Лофт","title":"Новая","deadline":"2026-07-25","contact":"8900",)"
                   R"("taxPercent":"6","unknown":"x","priority":"высокий","datetime":" 2026-07-01T12:00 "})"),
            std::nullopt);
        QCOMPARE(plan.columns, (QStringList{"datetime", "deadline", "title", "priority", "location", "contact", "taxPercent",
                                            "source"}));
        QCOMPARE(plan.values.value("datetime").toString(), QStringLiteral("2026-07-01T12:00"));
        QCOMPARE(plan.values.value("source").toString(), QStringLiteral("Telegram"));
        QVERIFY(plan.question.isEmpty());

        const OrderUpdatePlan unknownSource = planOrderUpdate(order("50000"), fieldsOf(R"({"source":"ВКонтакте"})"), std::nullopt);
        QVERIFY(unknownSource.columns.isEmpty());

        const Row existing{{"id", 42}, {"name", QStringLiteral("Иванов Пётр")}};
        const OrderUpdatePlan moved = planOrderUpdate(order("50000"), fieldsOf(R"({"client":"иванов"})"), existing);
        QCOMPARE(moved.columns, (QStringList{"clientId", "clientName", "project"}));
        QCOMPARE(moved.values.value("clientId").toLongLong(), 42);
        QCOMPARE(moved.values.value("project").toString(), QStringLiteral("Иванов Пётр"));
        QVERIFY(!moved.newClient);
        QCOMPARE(moved.question, QStringLiteral("Перевести «Съёмка» на клиента Иванов Пётр?"));

        const OrderUpdatePlan created = planOrderUpdate(order("50000"), fieldsOf(R"({"client":"Сидоров"})"), std::nullopt);
        QVERIFY(created.newClient);
        QCOMPARE(created.clientName, QStringLiteral("Сидоров"));

        QVERIFY(planOrderUpdate(order("50000"), fieldsOf(R"({"client":"  "})"), std::nullopt).columns.isEmpty());
    }

    void stepLine_data()
    {
        QTest::addColumn<QVariantMap>("step");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("line");
        QTest::newRow("high, on the deadline") << step("Сдача", 0, {}, "высокий") << "2026-07-25" << "❗ Сдача — до 25.07";
        QTest::newRow("high, no date") << step("Сдача", {}, {}, "высокий") << "" << "❗ Сдача";
        QTest::newRow("days before") << step("Монтаж", 3) << "2026-07-25T18:00:00" << "Монтаж — до 22.07";
        QTest::newRow("own date wins") << step("Съёмка", 3, "2026-07-05T14:00:00") << "2026-07-25" << "Съёмка — до 05.07";
        QTest::newRow("offset as text") << step("Смета", "2") << "2026-07-25" << "Смета — до 23.07";
        QTest::newRow("offset without deadline") << step("Смета", 2) << "" << "Смета";
    }
    void stepLine()
    {
        QFETCH(QVariantMap, step);
        QFETCH(QString, deadline);
        QFETCH(QString, line);
        QCOMPARE(formatChecklistLine(step, deadline), line);
    }

    void subtasks()
    {
        const JsonNode v = parseJson(QStringLiteral(
            R"([{"title":" Цветокор ","offsetDays":"2","priority":"высокий"},{"title":""},"  Монтаж ",5,)"
            R"({"title":"Сдача","datetime":" 2026-07-20 ","offsetDays":"скоро","priority":null}])"));
        const QList<QVariantMap> s = normalizeSubtasks(&v);
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0].value("title").toString(), QStringLiteral("Цветокор"));
        QCOMPARE(s[0].value("offsetDays").toInt(), 2);
        QCOMPARE(s[0].value("priority").toString(), QStringLiteral("высокий"));
        QCOMPARE(s[1].value("title").toString(), QStringLiteral("Монтаж"));
        QCOMPARE(s[1].value("priority").toString(), QStringLiteral("обычный"));
        QVERIFY(s[1].value("offsetDays").isNull());
        QCOMPARE(s[2].value("datetime").toString(), QStringLiteral("2026-07-20"));
        QVERIFY(s[2].value("offsetDays").isNull());
        QCOMPARE(s[2].value("priority").toString(), QStringLiteral("обычный"));
        const JsonNode notList = parseJson(QStringLiteral(R"({"title":"x"})"));
        QVERIFY(normalizeSubtasks(&notList).isEmpty());
    }

    void stageOps()
    {
        const JsonNode one = parseJson(QStringLiteral(R"({"op":" Delete ","match":"монтаж"})"));
        QCOMPARE(parseStageOps(&one).size(), 1);
        QCOMPARE(parseStageOps(&one).first().kind, StageOpKind::Remove);
        const JsonNode list = parseJson(QStringLiteral(
            R"([{"op":"rename","match":"смета","newTitle":" Бюджет "},{"op":"fly","match":"x"},{"op":"done","match":"  "},)"
            R"({"op":"move","match":"съёмка","offsetDays":2.7},{"op":"date","match":"a","offsetDays":"-1"},)"
            R"({"op":"complete","match":"b","datetime":"  "}])"));
        const QList<StageOp> ops = parseStageOps(&list);
        QCOMPARE(ops.size(), 4);
        QCOMPARE(*ops[0].title, QStringLiteral("Бюджет"));
        QCOMPARE(ops[1].kind, StageOpKind::Reschedule);
        QCOMPARE(*ops[1].offsetDays, 2);
        QCOMPARE(*ops[2].offsetDays, -1);
        QCOMPARE(ops[3].kind, StageOpKind::Done);
        QVERIFY(!ops[3].datetime);
        const JsonNode text = parseJson(QStringLiteral(R"("remove")"));
        QVERIFY(parseStageOps(&text).isEmpty());
    }

    void applyingOps()
    {
        const QString deadline = QStringLiteral("2026-07-25");
        const QList<QVariantMap> steps{step("Смета", {}, {}, "обычный", "Смета"), step("Съёмка", 3, {}, "обычный", "Съёмка — до 22.07"),
                                       step("Монтаж")};
        const auto builder = [&deadline](const QVariantMap &s) { return formatChecklistLine(s, deadline); };
        // The second op finds the step under the name the first gave it.
        StageOpsResult r = applyStageOps(steps, {StageOp{StageOpKind::Rename, "смета", QStringLiteral("Бюджет"), {}, {}},
                                                 StageOp{StageOpKind::Done, "бюджет", {}, {}, {}}},
                                         builder);
        QCOMPARE(r.changes, (QStringList{"переименовал «Смета» → «Бюджет»", "отметил «Бюджет» готовым"}));
        QCOMPARE(r.steps[0].value("text").toString(), QStringLiteral("Бюджет"));
        QCOMPARE(r.steps[0].value("done").toBool(), true);

        // A reschedule with neither a date nor an offset is not found, though the step exists.
        r = applyStageOps(steps, {StageOp{StageOpKind::Reschedule, "съёмка", {}, {}, {}},
                                  StageOp{StageOpKind::Rename, "монтаж", QString(), {}, {}},
                                  StageOp{StageOpKind::Remove, "грим", {}, {}, {}}},
                          builder);
        QVERIFY(r.changes.isEmpty());
        QCOMPARE(r.unmatched, (QStringList{"съёмка", "монтаж", "грим"}));

        // A date replaces the offset, an offset the date; a removed step is gone for later ops.
        r = applyStageOps(steps, {StageOp{StageOpKind::Reschedule, "съёмка", {}, QStringLiteral("2026-07-10T12:00:00"), {}},
                                  StageOp{StageOpKind::Reschedule, "монтаж", {}, {}, 1},
                                  StageOp{StageOpKind::Remove, "смета", {}, {}, {}},
                                  StageOp{StageOpKind::Done, "смета", {}, {}, {}}},
                          builder);
        QCOMPARE(r.changes, (QStringList{"перенёс «Съёмка»", "перенёс «Монтаж»", "убрал «Смета»"}));
        QCOMPARE(r.unmatched, QStringList{"смета"});
        QCOMPARE(r.steps.size(), 2);
        QCOMPARE(r.steps[0].value("text").toString(), QStringLiteral("Съёмка — до 10.07"));
        QVERIFY(r.steps[0].value("offsetDays").isNull());
        QCOMPARE(r.steps[1].value("text").toString(), QStringLiteral("Монтаж — до 24.07"));
        QCOMPARE(r.steps[1].value("datetime").toString(), QString());

        // Marking done keeps the line, and the alarms rebuilt after it skip the step.
        r = applyStageOps(steps, {StageOp{StageOpKind::Done, "съёмка", {}, {}, {}}}, builder);
        QCOMPARE(r.steps[1].value("text").toString(), QStringLiteral("Съёмка — до 22.07"));
        QVERIFY(stageAlarmsOf(r.steps, deadline, QDateTime(QDate(2026, 7, 1), QTime(9, 0))).isEmpty());
        QCOMPARE(stageAlarmsOf(steps, deadline, QDateTime(QDate(2026, 7, 1), QTime(9, 0))).size(), 1);
    }

    void deadlineMove()
    {
        const QDateTime now(QDate(2026, 7, 1), QTime(9, 0));
        QList<QVariantMap> steps{step("Смета", 2, {}, "обычный", "Смета — до 18.07"),
                                 step("Монтаж", {}, {}, "обычный", "Монтаж — до 18.07"),
                                 step("Съёмка", {}, "2026-07-05T14:00:00", "обычный", "Съёмка — до 05.07"),
                                 step("Идея", {}, {}, "обычный", "Идея"),
                                 step("Старое", {}, {}, "обычный", "Старое — до 19.07")};
        steps[4].insert("done", true);
        const ShiftedStages s = shiftStagesToDeadline(encodeChecklist(steps), QStringLiteral("2026-07-20T18:00:00"),
                                                      QStringLiteral("2026-07-25T18:00:00"), now);
        QVERIFY(s.applies);
        QVERIFY(s.linesChanged);
        QCOMPARE(s.steps[0].value("text").toString(), QStringLiteral("Смета — до 23.07"));
        QCOMPARE(s.steps[1].value("text").toString(), QStringLiteral("Монтаж — до 23.07"));
        QCOMPARE(s.steps[2].value("text").toString(), QStringLiteral("Съёмка — до 05.07"));
        QCOMPARE(s.steps[3].value("text").toString(), QStringLiteral("Идея"));
        QCOMPARE(s.steps[4].value("text").toString(), QStringLiteral("Старое — до 24.07"));
        // Alarms for the open steps ahead, the done one left out.
        QCOMPARE(s.alarms.size(), 3);
        QCOMPARE(s.alarms[0].slot, 0);
        QCOMPARE(s.alarms[0].at, QDateTime(QDate(2026, 7, 23), QTime(10, 0)));
        QCOMPARE(s.alarms[1].at, QDateTime(QDate(2026, 7, 23), QTime(10, 0)));
        QCOMPARE(s.alarms[2].slot, 2);
        QCOMPARE(s.alarms[2].stepTitle, QStringLiteral("Съёмка"));

        // No list, an unreadable list or a new deadline that is no date: nothing moves.
        QVERIFY(!shiftStagesToDeadline(QString(), {}, QStringLiteral("2026-07-25"), now).applies);
        QVERIFY(!shiftStagesToDeadline(QStringLiteral("{broken"), {}, QStringLiteral("2026-07-25"), now).applies);
        QVERIFY(!shiftStagesToDeadline(encodeChecklist(steps), {}, QStringLiteral("к пятнице"), now).applies);
    }

    void shiftedDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("offset");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("oldDeadline");
        QTest::addColumn<QDateTime>("moved");
        const QDateTime at23(QDate(2026, 7, 23), QTime(10, 0));
        QTest::newRow("offset") << "Смета" << QVariant(2) << "" << "2026-07-20" << at23;
        QTest::newRow("offset beats own date") << "Смета" << QVariant(2) << "2026-07-02" << "" << at23;
        QTest::newRow("own date stays") << "Съёмка" << QVariant() << "2026-07-02T12:00:00" << "2026-07-20"
                                        << QDateTime(QDate(2026, 7, 2), QTime(12, 0));
        QTest::newRow("suffix moves with the deadline") << "Монтаж — до 18.07" << QVariant() << "" << "2026-07-20" << at23;
        QTest::newRow("suffix without old deadline") << "Монтаж — до 18.07" << QVariant() << "" << "" << QDateTime();
        QTest::newRow("nothing to go by") << "Идея" << QVariant() << "" << "2026-07-20" << QDateTime();
    }
    void shiftedDate()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, offset);
        QFETCH(QString, own);
        QFETCH(QString, oldDeadline);
        QFETCH(QDateTime, moved);
        const std::optional<QDateTime> ownDate = own.isEmpty() ? std::nullopt : std::optional<QDateTime>(QDateTime::fromString(own, Qt::ISODate));
        const std::optional<QDateTime> oldDue = oldDeadline.isEmpty() ? std::nullopt
                                                                      : std::optional<QDateTime>(QDateTime(QDate::fromString(oldDeadline, Qt::ISODate), QTime(18, 0)));
        const std::optional<int> off = offset.isValid() ? std::optional<int>(offset.toInt()) : std::nullopt;
        const std::optional<QDateTime> got = shiftStepDate(text, QDateTime(QDate(2026, 7, 25), QTime(18, 0)), off, oldDue, ownDate);
        QCOMPARE(got.value_or(QDateTime()), moved);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderEdits)
#include "tst_orderedits.moc"
