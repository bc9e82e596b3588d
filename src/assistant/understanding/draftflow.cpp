#include "draftflow.h"

#include "mascot/mascotbus.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "chats/chatservice.h"
#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "intentfields.h"
#include "localbrief.h"
#include "messagekind.h"
#include "stageintents.h"
#include "orderrefs.h"
#include "money/moneyloaders.h"
#include "money/orderfinance.h"
#include "multibrief.h"
#include "orderdraft.h"
#include "ordercreation.h"
#include "orders/checklist.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "pipeline.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "recognisers.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

const QString kDraftLog = QStringLiteral("chat");
const QString kDraftNotLost = QStringLiteral(
    "Не смог записать заказ — детали в журнале отладки (Профиль → О приложении → Диагностика). Черновик не потерян: пришли "
    "команду ещё раз.");

QString draftValue(const QVariantMap &draft, const char *key) { return draft.value(QString::fromLatin1(key)).toString().trimmed(); }

QString noteText(const Row &row, const char *key)
{
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}

QCoro::Task<std::shared_ptr<Database>> draftDb() { return DatabaseService::instance().getDatabase(); }

// Runs the write; a failure inside it becomes OrderWriteError (nothing was kept).
void writeAtomically(Database &db, const std::function<void(Database &)> &write)
{
    try {
        db.transaction(write);
    } catch (const std::exception &e) {
        throw OrderWriteError(e.what());
    }
}

// Forgets what the conversation remembers of rows an undo took away.
void forgetRemoved(AssistantScreenState &state, const WrittenRows &written)
{
    if (written.orderIds.contains(state.lastOrderId))
        state.lastOrderId = 0;
    if (state.lastMention) {
        const bool order = (state.lastMention->type == QLatin1String("task") || state.lastMention->type == QLatin1String("note"))
                           && written.orderIds.contains(state.lastMention->id);
        const bool client = state.lastMention->type == QLatin1String("client") && written.clientIds.contains(state.lastMention->id);
        if (order || client)
            state.lastMention.reset();
    }
    if (!state.orderFollowUp.isEmpty() && written.orderIds.contains(state.orderFollowUp.value(QStringLiteral("taskId")).toLongLong()))
        state.orderFollowUp.clear();
    if (const std::optional<CreatedOrder> created = state.createdOrder(); created && written.orderIds.contains(created->id))
        state.setCreatedOrder(std::nullopt);
}

// The undo of one write: one transaction, then the alarms of the removed
// orders, then the reply.
AsyncAction undoAction(AssistantScreenState &state, WrittenRows written, QString doneText)
{
    QPointer<AssistantScreenState> guard(&state);
    return [guard, written, doneText]() -> QCoro::Task<void> {
        auto db = co_await draftDb();
        db->transaction([&written](Database &txn) { undoWrittenRows(txn, written); });
        for (qint64 id : written.orderIds)
            co_await AlarmPlanner::cancelOrderAlarms(id);
        if (!guard)
            co_return;
        forgetRemoved(*guard, written);
        co_await guard->reply(doneText);
    };
}

QList<ExpenseLine> expenseCardLines(const QList<QVariantMap> &items)
{
    QList<ExpenseLine> lines;
    for (const QVariantMap &item : items) {
        QString title = item.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            title = item.value(QStringLiteral("category")).toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("Прочее");
        lines.append({title, formatMoney(parseAmount(item.value(QStringLiteral("amount")).toString()))});
    }
    return lines;
}

// One order of a confirmed or split draft, written on the handle.
struct OrderWrite
{
    qint64 orderId = 0;
    qint64 clientId = 0;
    QString clientName;
    QString title;
    QList<QVariantMap> stages;
    QList<QVariantMap> expenses;
    QStringList roles;
    bool feeFromSum = false;
};

OrderWrite writeDraftOrder(Database &db, const QVariantMap &draft, const ClientPlan &plan, const QString &taxPercent,
                           WrittenRows &written)
{
    OrderWrite w;
    w.clientId = applyClientPlan(db, plan, written);
    w.clientName = plan.name;
    w.title = draftOrderTitle(draft, w.clientName);
    w.stages = draftChecklist(draft);
    const double amount = parseAmount(draftValue(draft, "amount"));
    const double fee = parseAmount(draftValue(draft, "fee"));
    // A sum without a client is all the user's own.
    w.feeFromSum = draftValue(draft, "noClient") == QLatin1String("1") && amount > 0 && !(fee > 0);
    Row order;
    order.insert(QStringLiteral("type"), kOrderType);
    order.insert(QStringLiteral("category"), QStringLiteral("рабочее"));
    order.insert(QStringLiteral("project"), w.clientName);
    order.insert(QStringLiteral("title"), w.title);
    order.insert(QStringLiteral("body"), draft.value(QStringLiteral("raw")).toString());
    order.insert(QStringLiteral("datetime"), draft.value(QStringLiteral("datetime")).toString());
    order.insert(QStringLiteral("deadline"), draft.value(QStringLiteral("deadline")).toString());
    order.insert(QStringLiteral("priority"), draft.value(QStringLiteral("priority")).toString());
    order.insert(QStringLiteral("status"), QStringLiteral("Новые"));
    order.insert(QStringLiteral("clientId"), w.clientId >= 1 ? QVariant(w.clientId) : QVariant());
    order.insert(QStringLiteral("clientName"), w.clientName);
    order.insert(QStringLiteral("amount"), draft.value(QStringLiteral("amount")).toString());
    order.insert(QStringLiteral("fee"), w.feeFromSum ? formatAmountPlain(amount) : draftValue(draft, "fee"));
    order.insert(QStringLiteral("taxPercent"), taxPercent);
    order.insert(QStringLiteral("contactName"), draftValue(draft, "clientPerson"));
    order.insert(QStringLiteral("orderDetails"), draft.value(QStringLiteral("details")).toString());
    order.insert(QStringLiteral("contact"), draft.value(QStringLiteral("phone")).toString());
    order.insert(QStringLiteral("source"), draft.value(QStringLiteral("source")).toString());
    order.insert(QStringLiteral("location"), draft.value(QStringLiteral("location")).toString());
    order.insert(QStringLiteral("checklist"), w.stages.isEmpty() ? QString() : encodeChecklist(w.stages));
    order.insert(QStringLiteral("createdAt"), isoNow());
    w.orderId = insertNote(db, order);
    written.orderIds << w.orderId;
    w.roles = draftTexts(draft, QStringLiteral("salaryRoles"));
    for (const QString &label : expandSalaryRoles(namedRoles(w.roles)))
        ensureRoleSlot(db, w.orderId, label, &written);
    w.expenses = draftMaps(draft, QStringLiteral("expenses"));
    // Without the finance right the order is created; its expenses are the owner's to add.
    if (!hasFinanceRight())
        w.expenses.clear();
    insertDraftExpenses(db, w.orderId, w.expenses, written);
    // The prepayment said in the brief: received now, or waited for without a date.
    // A member without the finance right gets the order without it, as without its sums.
    if (const double prepay = draftPrepayAmount(draft); prepay > 0 && hasFinanceRight()) {
        PaymentFields fields;
        fields.kind = QStringLiteral("prepay");
        if (draftPrepayPaid(draft))
            fields.paidAt = Clock::instance().now();
        written.paymentIds << insertPayment(db, w.orderId, prepay, fields);
    }
    // After the slots: the people already on the order join the chat.
    written.chatIds << createProjectChat(db, w.orderId, w.title);
    return w;
}

// The client's row as the tax rule reads it: the found one, or the one about to be inserted.
std::optional<Row> plannedClientRow(const Rows &clients, const ClientPlan &plan)
{
    if (plan.insertNew)
        return plan.newClient;
    for (const Row &c : clients)
        if (c.value(QStringLiteral("id")).toLongLong() == plan.clientId && plan.clientId > 0)
            return c;
    return std::nullopt;
}

// The alarms of a new order after its commit; answers (start alarm set, stage alarms set).
QCoro::Task<std::pair<bool, int>> scheduleNewOrderAlarms(OrderWrite w, QVariantMap draft)
{
    NotificationService &alarms = NotificationService::instance();
    const QString datetime = draft.value(QStringLiteral("datetime")).toString();
    const QString deadline = draft.value(QStringLiteral("deadline")).toString();
    bool startSet = false;
    if (!datetime.trimmed().isEmpty()) {
        const QString location = draftValue(draft, "location");
        startSet = co_await alarms.scheduleStartAlarms(w.orderId, w.title, datetime, location);
    }
    co_await alarms.scheduleDeadlineAlarms(w.orderId, w.title, deadline);
    runDetached(AlarmPlanner::resyncAllAlarms(), kDraftLog);
    int stageAlarms = 0;
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < w.stages.size(); ++i) {
        const QVariantMap &s = w.stages.at(i);
        const std::optional<QDateTime> at = stepEventTime(s, deadline);
        if (!at || *at <= now)
            continue;
        const QString stageTitle = s.value(QStringLiteral("title")).toString();
        if (co_await alarms.scheduleStageAlarm(w.orderId, i, w.title, stageTitle, *at))
            ++stageAlarms;
    }
    co_return std::make_pair(startSet, stageAlarms);
}

// Everything a creation says and remembers after its commit.
QCoro::Task<void> announceCreatedOrder(AssistantScreenState &state, OrderWrite w, QVariantMap draft, bool silent)
{
    QPointer<AssistantScreenState> guard(&state);
    state.lastOrderId = w.orderId;
    state.lastClientName = w.clientName;
    rememberMention(state, QStringLiteral("task"), w.orderId, w.title);
    TelemetryService &telemetry = TelemetryService::instance();
    co_await telemetry.trackEvent(QStringLiteral("order_created"));
    const QVariantMap firstProps{{QStringLiteral("minutes_from_install"), telemetry.minutesSinceInstall()}};
    co_await telemetry.trackOnce(QStringLiteral("first_order_created"), firstProps);
    if (!guard)
        co_return;
    rememberRecentMention(state, QStringLiteral("проект"), w.orderId, w.title, draft.value(QStringLiteral("datetime")).toString(),
                          draft.value(QStringLiteral("amount")).toString());
    if (w.clientId > 0)
        rememberRecentMention(state, QStringLiteral("клиент"), w.clientId, w.clientName);

    const std::pair<bool, int> alarmsSet = co_await scheduleNewOrderAlarms(w, draft);
    if (!guard)
        co_return;

    const std::optional<Row> order = co_await findNoteById(w.orderId);
    if (!guard)
        co_return;
    if (order) {
        co_await state.store().postOrderCard(*order);
    } else {
        const QString created = QStringLiteral("Создал заказ «") + w.title + QStringLiteral("».");
        co_await state.reply(created);
    }
    if (!guard)
        co_return;
    if (!w.expenses.isEmpty()) {
        const QList<ExpenseLine> lines = expenseCardLines(w.expenses);
        co_await state.store().postExpenseCard(w.orderId, lines);
        if (!guard)
            co_return;
    }
    if (silent)
        co_return;

    const QString datetime = draft.value(QStringLiteral("datetime")).toString();
    const QString startText = datetime.trimmed().isEmpty() ? QString() : formatDateTimeLong(datetime);
    // Only an alarm that was queued is announced.
    if (alarmsSet.first && !startText.isEmpty()) {
        const QString note = QStringLiteral("🔔 Поставил напоминание на ") + startText
                             + QStringLiteral(" и за день до срока. Если уведомления не приходят, включите их в Профиле "
                                              "кнопкой «Проверить уведомления».");
        co_await state.reply(note);
        if (!guard)
            co_return;
    }
    if (!w.stages.isEmpty()) {
        const qint64 n = w.stages.size();
        QString note = QStringLiteral("📋 Разбил проект на ") + QString::number(n) + QLatin1Char(' ')
                       + pluralFormRu(n, QStringLiteral("этап"), QStringLiteral("этапа"), QStringLiteral("этапов"))
                       + QStringLiteral(" в чек-листе заказа");
        if (alarmsSet.second > 0)
            note += QStringLiteral(" и поставил ") + QString::number(alarmsSet.second) + QLatin1Char(' ')
                    + pluralFormRu(alarmsSet.second, QStringLiteral("напоминание"), QStringLiteral("напоминания"),
                                   QStringLiteral("напоминаний"))
                    + QStringLiteral(" по срокам этапов");
        note += QLatin1Char('.');
        co_await state.reply(note);
        if (!guard)
            co_return;
        const QString plan = buildStartPlan(w.stages, draft.value(QStringLiteral("deadline")).toString());
        if (!plan.isEmpty()) {
            co_await state.reply(plan);
            if (!guard)
                co_return;
        }
    }
    const double amount = parseAmount(draftValue(draft, "amount"));
    const double fee = parseAmount(draftValue(draft, "fee"));
    if (!w.feeFromSum && amount > 0 && !(fee > 0)) {
        const QString ask = QStringLiteral("💰 Сумма ") + formatMoney(amount)
                            + QStringLiteral(" записана как бюджет клиента. Сколько из неё ваш гонорар? Напишите «гонорар ")
                            + formatMoney(std::round(amount / 2))
                            + QStringLiteral("» — остальное пойдёт транзитом и в налог не попадёт. Если вся сумма ваша, "
                                             "ответьте «всё моё».");
        co_await state.reply(ask);
        if (!guard)
            co_return;
        addFollowUpField(state, QStringLiteral("fee"), w.orderId, w.title);
    }
    if (draftValue(draft, "location").isEmpty()) {
        const QString ask = QStringLiteral("Локацию не указал. Напиши адрес проекта, добавлю в заказ.");
        co_await state.reply(ask);
        if (!guard)
            co_return;
        addFollowUpField(state, QStringLiteral("location"), w.orderId, w.title);
    }
    if (!w.roles.isEmpty()) {
        const QString roles = salaryRolesReply(w.roles);
        co_await state.reply(roles);
        if (!guard)
            co_return;
    }
    if (state.isMounted())
        state.setCreatedOrder(CreatedOrder{w.orderId, w.title});
}

// A write that failed puts the draft back on its card.
QCoro::Task<void> keepDraftAfterFailure(AssistantScreenState &state, QVariantMap draft, QString error)
{
    logError(kDraftLog, QStringLiteral("ошибка при создании заказа"), ErrorInfo{QStringLiteral("OrderWriteError"), error});
    storePendingDraft(state, draft);
    co_await state.reply(kDraftNotLost);
}

} // namespace

void storePendingDraft(AssistantScreenState &state, const QVariantMap &draft)
{
    state.setPendingDraft(draft);
    if (draft.isEmpty())
        Prefs::instance().remove(kPendingDraftKey);
    else
        Prefs::instance().setValue(kPendingDraftKey, encodePendingDraft(draft));
}

void restorePendingDraft(AssistantScreenState &state)
{
    const QString stored = Prefs::instance().string(kPendingDraftKey);
    if (stored.trimmed().isEmpty() || !state.isMounted())
        return;
    if (const std::optional<DecodedDraft> decoded = decodePendingDraft(stored))
        state.setPendingDraft(decoded->data);
}

QCoro::Task<void> applyTaskIntent(AssistantScreenState &state, JsonNode intent, QString message)
{
    QVariantMap draft = draftFromTaskIntent(intent, message);
    if (isLocalIntent(intent))
        draft.insert(kReadLocallyKey, QStringLiteral("1"));
    co_await reviewOrderDraft(state, draft);
}

namespace {

QString waitingTitle(const QVariantMap &draft)
{
    QString title = draftValue(draft, "title");
    if (title.isEmpty())
        title = draftValue(draft, "fio");
    return title.isEmpty() ? QStringLiteral("без названия") : title;
}

QString askMissingText(const QVariantMap &draft, const QStringList &missing, bool named)
{
    // With more than one draft waiting, the question says which it is for.
    const QString head = named ? QStringLiteral("Чтобы создать заказ «") + waitingTitle(draft) + QStringLiteral("», не хватает: ")
                               : QStringLiteral("Чтобы создать заказ, не хватает: ");
    return head + missing.join(QStringLiteral(", ")) + QStringLiteral(".\nНапиши недостающее одним сообщением. Источник один из: ")
           + leadSourceList().join(QStringLiteral(", ")) + QLatin1Char('.');
}

// The draft set aside by a newer brief waits again once that one has its card or is dropped.
QCoro::Task<void> resumeParkedDraft(AssistantScreenState &state)
{
    if (state.parkedDrafts.isEmpty() || !state.draftAwaitingFields.isEmpty())
        co_return;
    const QVariantMap draft = state.parkedDrafts.takeLast();
    const QStringList missing = listMissingDraftFields(draft);
    if (missing.isEmpty())
        co_return;
    state.draftAwaitingFields = draft;
    co_await state.reply(QStringLiteral("Ещё ждёт заказ «") + waitingTitle(draft) + QStringLiteral("»: не хватает ")
                         + missing.join(QStringLiteral(", ")) + QStringLiteral(". Напиши недостающее одним сообщением."));
}

} // namespace

QCoro::Task<void> reviewOrderDraft(AssistantScreenState &state, QVariantMap draft)
{
    const QStringList missing = listMissingDraftFields(draft);
    if (!missing.isEmpty()) {
        state.draftAwaitingFields = draft;
        co_await state.reply(askMissingText(draft, missing, !state.parkedDrafts.isEmpty()));
        co_return;
    }
    storePendingDraft(state, draft);
    co_await state.reply(QStringLiteral("Собрал черновик заказа. Проверьте и подтвердите."));
    co_await resumeParkedDraft(state);
}

QCoro::Task<bool> correctWaitingDraft(AssistantScreenState &state, QString message)
{
    QVariantMap draft = state.draftAwaitingFields;
    const double old = parseAmount(draftValue(draft, "amount"));
    const std::optional<Correction> c = readCorrection(message, old, Clock::instance().now().date());
    if (!c)
        co_return false;
    const QString title = waitingTitle(draft);
    QString line;
    if (!c->amount.isEmpty()) {
        line = QStringLiteral("Сумма «") + title + QStringLiteral("»: ") + (old > 0 ? formatMoney(old) + QStringLiteral(" → ") : QString())
               + formatMoney(parseAmount(c->amount)) + QLatin1Char('.');
        draft.insert(QStringLiteral("amount"), c->amount);
    } else {
        const QString before = draftValue(draft, "deadline");
        line = QStringLiteral("Срок «") + title + QStringLiteral("»: ")
               + (before.isEmpty() ? QString() : formatDateTimeLong(before) + QStringLiteral(" → ")) + formatDateTimeLong(c->deadline)
               + QLatin1Char('.');
        draft.insert(QStringLiteral("deadline"), c->deadline);
    }
    state.draftAwaitingFields.clear();
    co_await state.reply(line);
    co_await reviewOrderDraft(state, draft);
    co_return true;
}

QCoro::Task<bool> answerMissingDraftFields(AssistantScreenState &state, QString message)
{
    if (isDraftCancelReply(message)) {
        state.draftAwaitingFields.clear();
        co_await state.reply(QStringLiteral("Отменил черновик заказа, ничего не создал."));
        co_await resumeParkedDraft(state);
        co_return true;
    }
    QVariantMap draft = state.draftAwaitingFields;
    if (!fillDraftFromReply(draft, message))
        co_return false;
    state.draftAwaitingFields.clear();
    co_await reviewOrderDraft(state, draft);
    co_return true;
}

namespace {

const QString kDraftHalfDone = QStringLiteral(
    "Заказ записан, но дальше что-то сбилось — детали в журнале отладки (Профиль → О приложении → Диагностика). "
    "Проверь заказ в разделе «Заказы», второй раз подтверждать не нужно.");

// The confirmed draft's rows exist: its card and stored copy go. Another
// draft on the card (or in the preference) is not this one's to clear.
void settleWrittenDraft(const QPointer<AssistantScreenState> &guard, const QVariantMap &draft)
{
    if (guard) {
        if (guard->pendingDraft() == draft)
            storePendingDraft(*guard, {});
    } else if (Prefs::instance().string(kPendingDraftKey) == encodePendingDraft(draft)) {
        Prefs::instance().remove(kPendingDraftKey);
    }
}

} // namespace

QCoro::Task<void> confirmPendingDraft(AssistantScreenState &state)
{
    // The card stays until its rows exist; a second tap meanwhile meets busy.
    if (!state.draftPending() || state.busy())
        co_return;
    QPointer<AssistantScreenState> guard(&state);
    const QVariantMap draft = state.pendingDraft();
    state.setBusy(true);
    std::optional<ErrorInfo> failure;
    try {
        co_await createClientAndOrder(state, draft);
    } catch (const OrderWriteError &e) {
        failure = ErrorInfo{QStringLiteral("OrderWriteError"), QString::fromUtf8(e.what())}; // nothing of it was written
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure)
        logError(kDraftLog, QStringLiteral("ошибка при создании заказа"), *failure);
    if (guard) {
        // The write clears the card the moment it commits (settleWrittenDraft).
        const bool written = guard->pendingDraft() != draft;
        try {
            if (!failure && !written)
                storePendingDraft(*guard, {}); // taken over by the append-or-new question
            else if (failure)
                co_await guard->reply(written ? kDraftHalfDone : kDraftNotLost);
        } catch (const std::exception &e) {
            logError(kDraftLog, QStringLiteral("ответ об ошибке не записан"), ErrorInfo::fromException(e));
        }
    }
    if (guard && guard->isMounted())
        guard->setBusy(false);
    notifyDataChanged();
    if (guard)
        Q_EMIT guard->draftSettled();
}

QCoro::Task<void> cancelPendingDraft(AssistantScreenState &state)
{
    if (!state.draftPending())
        co_return;
    storePendingDraft(state, {});
    co_await state.reply(QStringLiteral("Отменил черновик, ничего не создал."));
}

void editPendingDraft(AssistantScreenState &state)
{
    if (!state.draftPending())
        return;
    runDetached(TelemetryService::instance().trackEvent(QStringLiteral("draft_edited_after_parse")), kDraftLog);
    const QVariantMap draft = state.pendingDraft();
    QString text = draft.value(QStringLiteral("raw")).toString();
    storePendingDraft(state, {});
    if (text.isEmpty())
        text = draft.value(QStringLiteral("fio")).toString();
    state.setInputText(text);
}

QCoro::Task<void> createClientAndOrder(AssistantScreenState &state, QVariantMap draft)
{
    if (draftValue(draft, "noClient") == QLatin1String("1")) {
        co_await createOrderFromDraft(state, draft);
        co_return;
    }
    // Read and route first; the rows are written by the creation or the append.
    QPointer<AssistantScreenState> guard(&state);
    auto db = co_await draftDb();
    // The database may have kept us waiting (an encryption switch, a reopen) while
    // the screen went: nothing is written, and the stored draft waits for the next screen.
    if (!guard)
        co_return;
    const ClientPlan plan = planDraftClient(listClients(*db), draft);
    const Rows open = listOpenOrdersOfClient(*db, plan.name);
    if (!open.isEmpty()) {
        const Row &existing = open.first();
        state.appendOrNewQuestion = QVariantMap{{QStringLiteral("draft"), draft},
                                                {QStringLiteral("clientId"), plan.clientId},
                                                {QStringLiteral("clientName"), plan.name},
                                                {QStringLiteral("existingTaskId"), existing.value(QStringLiteral("id"))}};
        QString title = noteText(existing, "title").trimmed();
        if (title.isEmpty())
            title = QStringLiteral("без названия");
        const QString amount = noteText(existing, "amount").trimmed();
        const QString ask = QStringLiteral("По клиенту ") + plan.name + QStringLiteral(" уже есть активная задача: \"") + title
                            + QLatin1Char('"') + (amount.isEmpty() ? QString() : QStringLiteral(" (сумма ") + amount + QLatin1Char(')'))
                            + QStringLiteral(".\nДописать в неё или завести новый заказ? Ответь: дописать или новый.");
        co_await state.reply(ask);
        co_return;
    }
    co_await createOrderFromDraft(state, draft);
}

QCoro::Task<void> createOrderFromDraft(AssistantScreenState &state, QVariantMap draft, bool silent)
{
    QPointer<AssistantScreenState> guard(&state);
    auto db = co_await draftDb();
    const bool noClient = draftValue(draft, "noClient") == QLatin1String("1");
    const Rows clients = listClients(*db);
    const ClientPlan plan = noClient ? ClientPlan{} : planDraftClient(clients, draft, !silent);
    const QString taxPercent = orderTaxPercentText(draftValue(draft, "taxPercent"), plannedClientRow(clients, plan));
    WrittenRows written;
    OrderWrite w;
    writeAtomically(*db, [&](Database &txn) {
        written = WrittenRows();
        w = writeDraftOrder(txn, draft, plan, taxPercent, written);
    });
    settleWrittenDraft(guard, draft);
    if (!guard)
        co_return;
    co_await announceCreatedOrder(state, w, draft, silent);
    if (!guard || silent)
        co_return;
    // The order went in without the sums the brief named: say why.
    if (!hasFinanceRight()) {
        const bool sums = !(draftValue(draft, "amount").isEmpty() && draftValue(draft, "fee").isEmpty());
        const bool expenses = !draftMaps(draft, QStringLiteral("expenses")).isEmpty();
        if (sums || expenses)
            co_await state.reply(kFinanceRefusalText + (expenses ? QStringLiteral(": заказ создан без сумм и расходов.")
                                                                 : QStringLiteral(": заказ создан без суммы.")));
    }
    if (!guard)
        co_return;
    mascotCheer(QStringLiteral("Заказ «") + w.title + QStringLiteral("» в деле."));
    // The creation's offer stands in for the expenses' one: the latest wins.
    state.offerUndo(QStringLiteral("Заказ «") + w.title + QStringLiteral("» создан"),
                    undoAction(state, written, QStringLiteral("Убрал заказ «") + w.title + QStringLiteral("».")));
}

QCoro::Task<void> appendDraftToOrder(AssistantScreenState &state, qint64 orderId, QVariantMap draft)
{
    QPointer<AssistantScreenState> guard(&state);
    auto db = co_await draftDb();
    const std::optional<Row> order = getOrder(*db, orderId);
    if (!order) {
        if (guard) // the screen may have gone while the database kept us waiting
            co_await guard->reply(QStringLiteral("Заказ не найден, возможно удалён."));
        co_return;
    }
    Row changes;
    Row before;
    for (const auto &[column, key] : QList<QPair<const char *, const char *>>{{"amount", "amount"},
                                                                               {"orderDetails", "details"},
                                                                               {"source", "source"},
                                                                               {"fee", "fee"},
                                                                               {"taxPercent", "taxPercent"},
                                                                               {"contactName", "clientPerson"}}) {
        const QString col = QString::fromLatin1(column);
        const QString value = draftValue(draft, key);
        if (noteText(*order, column).trimmed().isEmpty() && !value.isEmpty()) {
            changes.insert(col, value);
            before.insert(col, order->value(col)); // a NULL goes back as NULL
        }
    }
    const QString title = noteText(*order, "title").trimmed().isEmpty() ? QStringLiteral("заказ") : noteText(*order, "title").trimmed();
    const QList<QVariantMap> expenses = draftMaps(draft, QStringLiteral("expenses"));
    const bool noClient = draftValue(draft, "noClient") == QLatin1String("1");
    const ClientPlan plan = noClient ? ClientPlan{} : planDraftClient(listClients(*db), draft);
    WrittenRows written;
    writeAtomically(*db, [&](Database &txn) {
        written = WrittenRows();
        applyClientPlan(txn, plan, written);
        if (!changes.isEmpty()) {
            updateNote(txn, orderId, changes);
            written.ordersBefore.append({orderId, before});
        }
        insertDraftExpenses(txn, orderId, expenses, written);
    });
    if (!guard)
        co_return;
    state.lastOrderId = orderId;
    if (changes.isEmpty() && expenses.isEmpty()) {
        co_await state.reply(QStringLiteral("Новых данных по заказу не нашёл."));
    } else {
        const std::optional<Row> fresh = co_await findNoteById(orderId);
        if (!guard)
            co_return;
        if (fresh)
            co_await state.store().postOrderCard(*fresh);
        if (!guard)
            co_return;
        if (!expenses.isEmpty()) {
            const QList<ExpenseLine> lines = expenseCardLines(expenses);
            co_await state.store().postExpenseCard(orderId, lines);
        }
    }
    if (!guard || written.isEmpty())
        co_return;
    QString offer;
    QString undone;
    if (changes.isEmpty() && written.clientIds.isEmpty() && written.clientsBefore.isEmpty()) {
        const qsizetype n = written.expenseIds.size();
        offer = n == 1 ? QStringLiteral("Расход внесён") : QStringLiteral("Внесено расходов: ") + QString::number(n);
        undone = n == 1 ? QStringLiteral("Убрал расход.") : QStringLiteral("Убрал внесённые расходы (") + QString::number(n) + QStringLiteral(").");
    } else {
        offer = QStringLiteral("Правка заказа «") + title + QStringLiteral("» записана");
        undone = QStringLiteral("Вернул как было в «") + title + QStringLiteral("».");
    }
    state.offerUndo(offer, undoAction(state, written, undone));
}

void addFollowUpField(AssistantScreenState &state, const QString &field, qint64 orderId, const QString &title)
{
    if (!state.orderFollowUp.isEmpty() && state.orderFollowUp.value(QStringLiteral("taskId")).toLongLong() == orderId) {
        QStringList fields = state.orderFollowUp.value(QStringLiteral("fields")).toStringList();
        if (!fields.contains(field))
            fields << field;
        state.orderFollowUp.insert(QStringLiteral("fields"), fields);
        return;
    }
    state.orderFollowUp = QVariantMap{{QStringLiteral("fields"), QStringList{field}},
                                      {QStringLiteral("taskId"), orderId},
                                      {QStringLiteral("title"), title}};
}

namespace {

// The follow-up's change to the order: the fee or the place, one
// transaction, an undo, the card.
QCoro::Task<void> applyFollowUpChange(AssistantScreenState &state, Row order, QVariantMap change)
{
    QPointer<AssistantScreenState> guard(&state);
    const qint64 id = order.value(QStringLiteral("id")).toLongLong();
    const double budget = parseAmount(noteText(order, "amount"));
    Row values;
    if (change.value(QStringLiteral("feeAll")).toString() == QLatin1String("true")) {
        if (budget > 0)
            values.insert(QStringLiteral("fee"), formatAmountPlain(budget));
    } else if (change.contains(QStringLiteral("fee"))) {
        const double fee = applyFeeThousands(parseAmount(change.value(QStringLiteral("fee")).toString()), budget);
        if (fee > 0)
            values.insert(QStringLiteral("fee"), formatAmountPlain(fee));
    }
    const QString location = change.value(QStringLiteral("location")).toString().trimmed();
    if (!location.isEmpty())
        values.insert(QStringLiteral("location"), location);
    if (values.isEmpty()) {
        co_await state.reply(QStringLiteral("Не понял что именно изменить в задаче."));
        co_return;
    }
    Row before;
    for (auto it = values.begin(); it != values.end(); ++it)
        before.insert(it.key(), order.value(it.key()));
    QString title = noteText(order, "title").trimmed();
    if (title.isEmpty())
        title = QStringLiteral("заказ");
    WrittenRows written;
    auto db = co_await draftDb();
    db->transaction([&](Database &txn) { updateNote(txn, id, values); });
    written.ordersBefore.append({id, before});
    if (!guard)
        co_return;
    state.lastOrderId = id;
    rememberMention(state, QStringLiteral("task"), id, title);
    state.offerUndo(QStringLiteral("Правка заказа «") + title + QStringLiteral("» записана"),
                    undoAction(state, written, QStringLiteral("Вернул как было в «") + title + QStringLiteral("».")));
    if (!location.isEmpty()) {
        const QString start = noteText(order, "datetime");
        co_await NotificationService::instance().scheduleStartAlarms(id, title, start, location);
        if (!guard)
            co_return;
    }
    const std::optional<Row> fresh = co_await findNoteById(id);
    if (!guard)
        co_return;
    if (!fresh) {
        const QString updated = QStringLiteral("Обновил заказ «") + title + QStringLiteral("».");
        co_await state.reply(updated);
        co_return;
    }
    const QString followUp = location.isEmpty() ? QString() : QStringLiteral("Обновил: локация ") + location + QLatin1Char('.');
    co_await state.store().postOrderCard(*fresh, followUp);
}

} // namespace

QCoro::Task<bool> answerOrderFollowUp(AssistantScreenState &state, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    const qint64 id = state.orderFollowUp.value(QStringLiteral("taskId")).toLongLong();
    const std::optional<Row> order = co_await findNoteById(id);
    if (!guard)
        co_return true;
    if (!order) {
        state.orderFollowUp.clear();
        co_return false;
    }
    if (isSkipReply(message)) {
        state.orderFollowUp.clear();
        co_await state.reply(QStringLiteral("Хорошо, пропустил. Скажете позже — допишу в заказ."));
        co_return true;
    }
    if (hasCommandVerb(message)) {
        state.orderFollowUp.clear();
        co_return false;
    }
    QStringList fields = state.orderFollowUp.value(QStringLiteral("fields")).toStringList();
    QVariantMap change;
    const bool locationOpen = fields.contains(QStringLiteral("location"));
    // «ул. Ленина 5» is a place even while the fee is asked for too.
    const bool address = locationOpen && looksLikeAddress(message);
    if (fields.contains(QStringLiteral("fee")) && !address) {
        const QString fee = readFeeAnswer(message);
        if (fee == QLatin1String("all")) {
            change.insert(QStringLiteral("feeAll"), QStringLiteral("true"));
        } else if (!fee.isEmpty()) {
            const double n = applyFeeThousands(fee.toDouble(), parseAmount(noteText(*order, "amount")));
            change.insert(QStringLiteral("fee"), QString::number(qint64(std::llround(n))));
        }
    }
    if (change.isEmpty() && locationOpen) {
        const QString place = readLocationAnswer(message);
        if (!place.isEmpty())
            change.insert(QStringLiteral("location"), place);
    }
    if (change.isEmpty()) {
        state.orderFollowUp.clear();
        co_return false;
    }
    fields.removeAll(change.contains(QStringLiteral("location")) ? QStringLiteral("location") : QStringLiteral("fee"));
    if (fields.isEmpty())
        state.orderFollowUp.clear();
    else
        state.orderFollowUp.insert(QStringLiteral("fields"), fields);
    state.lastOrderId = id;
    co_await applyFollowUpChange(state, *order, change);
    co_return true;
}

void installOrderDrafts(PipelineTable &t)
{
    t.answerMissingDraftFields = [](AssistantScreenState &s, QString m) -> QCoro::Task<bool> {
        const bool taken = co_await answerMissingDraftFields(s, m);
        co_return taken;
    };
    t.correctWaitingDraft = [](AssistantScreenState &s, QString m) -> QCoro::Task<bool> {
        const bool taken = co_await correctWaitingDraft(s, m);
        co_return taken;
    };
    t.createOrderFromDraft = [](AssistantScreenState &s, QVariantMap question) -> QCoro::Task<void> {
        const QVariantMap draft = question.value(QStringLiteral("draft")).toMap();
        QPointer<AssistantScreenState> guard(&s);
        bool failed = false;
        QString error;
        try {
            co_await createOrderFromDraft(s, draft);
        } catch (const OrderWriteError &e) {
            failed = true;
            error = QString::fromUtf8(e.what());
        }
        if (failed && guard)
            co_await keepDraftAfterFailure(*guard, draft, error);
    };
    t.appendDraftToOrder = [](AssistantScreenState &s, QVariantMap question) -> QCoro::Task<void> {
        const QVariantMap draft = question.value(QStringLiteral("draft")).toMap();
        const qint64 orderId = question.value(QStringLiteral("existingTaskId")).toLongLong();
        QPointer<AssistantScreenState> guard(&s);
        bool failed = false;
        QString error;
        try {
            co_await appendDraftToOrder(s, orderId, draft);
        } catch (const OrderWriteError &e) {
            failed = true;
            error = QString::fromUtf8(e.what());
        }
        if (failed && guard)
            co_await keepDraftAfterFailure(*guard, draft, error);
    };
    t.answerOrderFollowUp = [](AssistantScreenState &s, QString m) -> QCoro::Task<bool> {
        const bool taken = co_await answerOrderFollowUp(s, m);
        co_return taken;
    };
    t.draftIsEmpty = [](const JsonNode &intent, const QString &message) {
        return isDraftEmpty(draftFromTaskIntent(intent, message));
    };
    t.splitMultiBrief = [](AssistantScreenState &s, QString m) -> QCoro::Task<bool> {
        const bool asked = co_await splitMultiBrief(s, m);
        co_return asked;
    };
    t.setHandler(QStringLiteral("task"), [](AssistantScreenState &s, JsonNode intent, QString m) -> QCoro::Task<void> {
        co_await applyTaskIntent(s, intent, m);
    });
}

} // namespace tarvolen
