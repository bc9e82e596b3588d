#include "multibrief.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/conversation/masker.h"
#include "assistantstate.h"
#include "chats/chatservice.h"
#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "draftflow.h"
#include "intentfields.h"
#include "localbrief.h"
#include "stageintents.h"
#include "orderrefs.h"
#include "money/moneyloaders.h"
#include "orderdraft.h"
#include "ordercreation.h"
#include "orders/checklist.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "personal/personaltasks.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "recognisers.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "router.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QRegularExpression>

namespace tarvolen {

namespace {

const QString kSplitLog = QStringLiteral("chat");

const QRegularExpression &itemStartPattern()
{
    // As the model's patterns are read: \w is ASCII, so «Первый заказчик —» is no item start.
    static const QRegularExpression re(
        QStringLiteral("(?:^|[\\n.;!?])[ \\t]*(?:(перв|втор|трет|четвёрт|четверт|пят|шест)[а-яё]*(?:[ \\t]+(?:проект[a-zA-Z0-9_]*|"
                       "заказ[a-zA-Z0-9_]*|дело[a-zA-Z0-9_]*))?[ \\t]*[—–\\-:]|(\\d{1,2})[).][ \\t])"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QString kSplitPrompt = QStringLiteral(
    "Ты разбиваешь ОДНО длинное сообщение на ОТДЕЛЬНЫЕ дела. Пользователи часто перечисляют в одном тексте несколько заказов "
    "или проектов и отдельные задачи-напоминания, нередко в виде «Первый — …», «Второй — …», «Третий — …» или 1) 2) 3). "
    "Ответь ТОЛЬКО валидным JSON без markdown и без текста вокруг: {\"items\":[{\"kind\":\"order|note\",\"text\":\"…\"}]}, "
    "где text — дословный кусок сообщения про это одно дело. Правила: каждый отдельный заказ или проект — свой элемент "
    "kind order, и его text содержит ВЕСЬ кусок сообщения про него (название, бюджет, дедлайн, команду, расходы, пожелания "
    "клиента), ничего не теряя и не сокращая. Отдельное напоминание или личная задача («напомни …», «позвонить …», "
    "«устроить созвон …») — элемент kind note. Не выдумывай дел и не дроби один заказ на части. Сохраняй формулировки "
    "пользователя. Если в сообщении на самом деле одно дело — верни массив из одного элемента.");

QString collapseBlanks(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString out = text;
    out.replace(blanks, QStringLiteral(" "));
    return out.trimmed();
}

// One piece routed, before anything is written.
struct RoutedPiece
{
    QString text;
    JsonNode intent;
    bool order = false;
};

} // namespace

QStringList splitNumberedItems(const QString &text)
{
    QList<qsizetype> cuts;
    QRegularExpressionMatchIterator it = itemStartPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int group = m.capturedStart(1) >= 0 ? 1 : 2;
        cuts << (m.capturedStart(group) >= 0 ? m.capturedStart(group) : m.capturedStart(0));
    }
    if (cuts.size() < 2)
        return {};
    QStringList pieces;
    for (int i = 0; i < cuts.size(); ++i) {
        const qsizetype end = i + 1 < cuts.size() ? cuts.at(i + 1) : text.size();
        const QString piece = text.mid(cuts.at(i), end - cuts.at(i)).trimmed();
        if (piece.size() >= 15)
            pieces << piece;
    }
    return pieces;
}

QStringList splitCountedItems(const QString &text)
{
    // «Два заказа: баннер для Олега за 8000 к пятнице и визитки для Светы за 3500 к понедельнику».
    static const QRegularExpression head(
        QStringLiteral("^\\s*(?:у\\s+меня\\s+|есть\\s+|ещё\\s+|еще\\s+)?(?:два|две|три|четыре|пять|2|3|4|5|несколько)\\s+"
                       "(?:новых\\s+)?(?:заказ\\p{L}*|проект\\p{L}*|дел\\p{L}*|работ\\p{L}*)\\s*[:—–\\-]\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression joint(QStringLiteral("\\s*(?:;|\\n|,?\\s+(?:и|а\\s+также|плюс|а\\s+ещё|а\\s+еще|и\\s+ещё|и\\s+еще)\\s+)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch h = head.match(text);
    if (!h.hasMatch())
        return {};
    // A joint cuts only where both sides carry a sum of their own.
    const QStringList parts = text.mid(h.capturedEnd(0)).split(joint, Qt::SkipEmptyParts);
    QStringList pieces;
    QString open; // words before the piece's sum: «дизайн и вёрстка за 5000» is one job
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        open = open.isEmpty() ? p : open + QStringLiteral(" и ") + p;
        if (looksLikeOrderPiece(p)) {
            pieces << open;
            open.clear();
        }
    }
    if (!open.isEmpty() && !pieces.isEmpty())
        pieces.last() += QStringLiteral(" и ") + open;
    return pieces.size() >= 2 ? pieces : QStringList();
}

QStringList localSplitPieces(const QString &text)
{
    const QStringList pieces = splitNumberedItems(text);
    if (pieces.size() >= 2)
        return pieces;
    return splitCountedItems(text);
}

bool looksLikeOrderPiece(const QString &piece)
{
    static const QRegularExpression money(QStringLiteral("бюджет|гонорар|сумм|оплат|стоим|цена|₽|руб"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression longNumber(QStringLiteral("(?:\\d[ \\x{00A0}.]?){4,}"));
    if (money.match(piece).hasMatch() || longNumber.match(piece).hasMatch())
        return true;
    const QString head = piece.left(40).toLower();
    return head.contains(QStringLiteral("проект")) || head.contains(QStringLiteral("заказ"));
}

bool looksLikeMultiBrief(const QString &text)
{
    if (splitCountedItems(text).size() >= 2)
        return true;
    const QStringList pieces = splitNumberedItems(text);
    if (pieces.size() < 2)
        return false;
    const QRegularExpressionMatch first = itemStartPattern().match(text);
    QString preamble = first.hasMatch() ? text.left(first.capturedStart(0)) : QString();
    if (preamble.size() > 40)
        preamble = preamble.right(40);
    static const QRegularExpression stageWords(
        QStringLiteral("этап|шаг[аи]?\\b|по\\s+шагам|смет[аеу]|чек-?лист|план\\s+работ|порядок\\s+работ|подзадач|состав\\s+работ|"
                       "список\\s+задач"),
        QRegularExpression::CaseInsensitiveOption);
    if (stageWords.match(preamble).hasMatch())
        return false;
    int orders = 0;
    for (const QString &p : pieces)
        orders += looksLikeOrderPiece(p) ? 1 : 0;
    return orders >= 2;
}

QString summarizeSplitItem(const QString &text)
{
    const QString t = collapseBlanks(text);
    if (t.isEmpty())
        return t;
    static const QRegularExpression clauseEnd(QStringLiteral("[,.;]"));
    const qsizetype cut = t.indexOf(clauseEnd);
    QString clause = (cut < 0 ? t : t.left(cut)).trimmed();
    if (clause.isEmpty())
        clause = t;
    if (clause.size() <= 40)
        return clause;
    return clause.left(39) + QStringLiteral("…");
}

QCoro::Task<QList<SplitItem>> splitBriefWithLlm(QString message)
{
    PersonalDataMasker masker;
    const QString masked = masker.maskText(message);
    QString system = kSplitPrompt;
    if (masker.hasLabels())
        system += QLatin1Char(' ') + masker.maskingNote();
    AiProxyClient &client = AiProxyClient::instance();
    QList<AiChatMessage> first{{QStringLiteral("system"), system}, {QStringLiteral("user"), masked}};
    const QString answer = co_await client.chatComplete(std::move(first), 2600, 0.0, true);
    std::optional<JsonNode> decoded = parseJsonObjectLoose(answer);
    if (!decoded) {
        const QString strict = system + QStringLiteral(" ВЕРНИ ТОЛЬКО валидный JSON {\"items\":[...]}, без единого слова вне JSON.");
        QList<AiChatMessage> second{{QStringLiteral("system"), strict}, {QStringLiteral("user"), masked}};
        const QString again = co_await client.chatComplete(std::move(second), 2600, 0.0, true);
        decoded = parseJsonObjectLoose(again);
    }
    QList<SplitItem> items;
    if (!decoded)
        co_return items;
    const JsonNode *list = field(*decoded, QStringLiteral("items"));
    if (!list || !list->isArray())
        co_return items;
    for (const JsonNode &e : list->items) {
        if (!e.isObject())
            continue;
        const QString text = fieldText(e, QStringLiteral("text"));
        if (text.isEmpty())
            continue;
        const QString kind = fieldText(e, QStringLiteral("kind")).toLower();
        items.append({kind == QLatin1String("note") ? QStringLiteral("note") : QStringLiteral("order"), masker.unmaskText(text)});
    }
    co_return items;
}

QCoro::Task<bool> splitMultiBrief(AssistantScreenState &state, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    QList<SplitItem> items;
    bool failed = false;
    QString error;
    try {
        items = co_await splitBriefWithLlm(message);
    } catch (const std::exception &e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        logWarn(kSplitLog, QStringLiteral("splitBrief упал, пробую локальный разрез: ") + error);
        items.clear();
    }
    if (!guard)
        co_return true;
    if (items.size() < 2) {
        const QStringList pieces = localSplitPieces(message);
        if (pieces.size() >= 2) {
            items.clear();
            for (const QString &p : pieces)
                items.append({QStringLiteral("order"), p});
            logInfo(kSplitLog, QStringLiteral("мульти-бриф: LLM-split дал <2, локальный разрез спас — ")
                                   + QString::number(items.size()) + QStringLiteral(" дел"));
        }
    }
    if (items.size() < 2)
        co_return false;
    QStringList summaries;
    for (const SplitItem &item : items) {
        const QString s = summarizeSplitItem(item.text);
        if (!s.isEmpty())
            summaries << s;
    }
    const qint64 n = items.size();
    const QString question = QStringLiteral("Разнести на ") + QString::number(n) + QLatin1Char(' ')
                             + pluralFormRu(n, QStringLiteral("дело"), QStringLiteral("дела"), QStringLiteral("дел"))
                             + QLatin1Char('?');
    state.askConfirmation(summaries.join(QStringLiteral(" · ")), question,
                          [guard, items]() -> QCoro::Task<void> {
                              if (guard)
                                  co_await createOrdersFromSplit(*guard, items);
                          },
                          false, QStringLiteral("Разнести"));
    co_return true;
}

QCoro::Task<void> createOrdersFromSplit(AssistantScreenState &state, QList<SplitItem> items)
{
    QPointer<AssistantScreenState> guard(&state);
    // Route every piece before anything is written.
    QList<RoutedPiece> routed;
    for (const SplitItem &item : items) {
        const QString text = item.text.trimmed();
        if (text.isEmpty())
            continue;
        const QString mentions = recentMentionsJson(state);
        JsonNode intent;
        bool unreachable = false;
        try {
            intent = co_await routeIntent(text, mentions);
        } catch (const AiProxyException &e) {
            if (!e.modelUnreachable())
                throw;
            unreachable = true;
        }
        if (!guard)
            co_return;
        // Offline each piece is read here as a brief of its own.
        if (unreachable)
            intent = localTaskIntent(readBriefLocally(text, Clock::instance().now().date()));
        routed.append({text, intent, fieldText(intent, QStringLiteral("intent")) == QLatin1String("task")});
    }

    struct PieceWrite
    {
        qint64 id = 0;
        bool order = false;
        QString title;    // the report's title
        QString orderTitle;
        QVariantMap draft;
        Row noteFields;
        QList<QVariantMap> stages;
        QList<QVariantMap> expenses;
    };
    QList<PieceWrite> writes;
    QList<std::optional<QString>> taxPercents;
    auto db = co_await DatabaseService::instance().getDatabase();
    for (const RoutedPiece &p : routed) {
        if (!p.order) {
            taxPercents.append(std::nullopt);
            continue;
        }
        const QVariantMap draft = draftFromTaskIntent(p.intent, p.text);
        taxPercents.append(orderTaxPercentText(draft.value(QStringLiteral("taxPercent")).toString(), std::nullopt));
    }
    WrittenRows written;
    try {
        db->transaction([&](Database &txn) {
            written = WrittenRows();
            writes.clear();
            for (int i = 0; i < routed.size(); ++i) {
                const RoutedPiece &p = routed.at(i);
                PieceWrite w;
                w.order = p.order;
                if (!p.order) {
                    for (const char *key : {"type", "category", "project", "title", "datetime", "priority"}) {
                        const QString value = fieldText(p.intent, QString::fromLatin1(key));
                        if (!value.isEmpty())
                            w.noteFields.insert(QString::fromLatin1(key), value);
                    }
                    w.id = insertTaskRecord(txn, w.noteFields, p.text);
                    written.orderIds << w.id;
                    writes.append(w);
                    continue;
                }
                w.draft = draftFromTaskIntent(p.intent, p.text);
                // Clients inserted by an earlier piece are found by a later one.
                const ClientPlan plan = planDraftClient(listClients(txn), w.draft, false);
                const qint64 clientId = applyClientPlan(txn, plan, written);
                w.orderTitle = draftOrderTitle(w.draft, plan.name);
                const QString own = w.draft.value(QStringLiteral("title")).toString().trimmed();
                w.title = !own.isEmpty() ? own : !plan.name.isEmpty() ? QStringLiteral("Заказ ") + plan.name : QStringLiteral("Новый заказ");
                w.stages = draftChecklist(w.draft);
                const double amount = parseAmount(w.draft.value(QStringLiteral("amount")).toString());
                const double fee = parseAmount(w.draft.value(QStringLiteral("fee")).toString());
                const bool feeFromSum = w.draft.value(QStringLiteral("noClient")).toString() == QLatin1String("1") && amount > 0 && !(fee > 0);
                Row order{{QStringLiteral("type"), kOrderType},
                          {QStringLiteral("category"), QStringLiteral("рабочее")},
                          {QStringLiteral("project"), plan.name},
                          {QStringLiteral("title"), w.orderTitle},
                          {QStringLiteral("body"), p.text},
                          {QStringLiteral("datetime"), w.draft.value(QStringLiteral("datetime"))},
                          {QStringLiteral("deadline"), w.draft.value(QStringLiteral("deadline"))},
                          {QStringLiteral("priority"), w.draft.value(QStringLiteral("priority"))},
                          {QStringLiteral("status"), QStringLiteral("Новые")},
                          {QStringLiteral("clientId"), clientId >= 1 ? QVariant(clientId) : QVariant()},
                          {QStringLiteral("clientName"), plan.name},
                          {QStringLiteral("amount"), w.draft.value(QStringLiteral("amount"))},
                          {QStringLiteral("fee"), feeFromSum ? formatAmountPlain(amount) : w.draft.value(QStringLiteral("fee")).toString()},
                          {QStringLiteral("taxPercent"), taxPercents.at(i).value_or(QString())},
                          {QStringLiteral("contactName"), w.draft.value(QStringLiteral("clientPerson"))},
                          {QStringLiteral("orderDetails"), w.draft.value(QStringLiteral("details"))},
                          {QStringLiteral("contact"), w.draft.value(QStringLiteral("phone"))},
                          {QStringLiteral("source"), w.draft.value(QStringLiteral("source"))},
                          {QStringLiteral("location"), w.draft.value(QStringLiteral("location"))},
                          {QStringLiteral("checklist"), w.stages.isEmpty() ? QString() : encodeChecklist(w.stages)},
                          {QStringLiteral("createdAt"), isoNow()}};
                w.id = insertNote(txn, order);
                written.orderIds << w.id;
                for (const QString &label : expandSalaryRoles(namedRoles(draftTexts(w.draft, QStringLiteral("salaryRoles")))))
                    ensureRoleSlot(txn, w.id, label, &written);
                w.expenses = draftMaps(w.draft, QStringLiteral("expenses"));
                insertDraftExpenses(txn, w.id, w.expenses, written);
                written.chatIds << createProjectChat(txn, w.id, w.orderTitle);
                writes.append(w);
            }
        });
    } catch (const std::exception &e) {
        throw OrderWriteError(e.what());
    }
    if (!guard)
        co_return;

    int orders = 0;
    int tasks = 0;
    QStringList missing;
    NotificationService &alarms = NotificationService::instance();
    for (const PieceWrite &w : writes) {
        if (!w.order) {
            ++tasks;
            co_await scheduleTaskRecordReminder(w.id, w.noteFields);
            if (!guard)
                co_return;
            continue;
        }
        ++orders;
        const QString datetime = w.draft.value(QStringLiteral("datetime")).toString();
        const QString deadline = w.draft.value(QStringLiteral("deadline")).toString();
        if (!datetime.trimmed().isEmpty())
            co_await alarms.scheduleStartAlarms(w.id, w.orderTitle, datetime, w.draft.value(QStringLiteral("location")).toString());
        co_await alarms.scheduleDeadlineAlarms(w.id, w.orderTitle, deadline);
        const QDateTime now = Clock::instance().now();
        for (int i = 0; i < w.stages.size(); ++i) {
            const std::optional<QDateTime> at = stepEventTime(w.stages.at(i), deadline);
            if (at && *at > now) {
                const QString stageTitle = w.stages.at(i).value(QStringLiteral("title")).toString();
                co_await alarms.scheduleStageAlarm(w.id, i, w.orderTitle, stageTitle, *at);
            }
        }
        if (!guard)
            co_return;
        state.lastOrderId = w.id;
        rememberMention(state, QStringLiteral("task"), w.id, w.orderTitle);
        const std::optional<Row> row = co_await findNoteById(w.id);
        if (!guard)
            co_return;
        if (row)
            co_await state.store().postOrderCard(*row);
        if (!guard)
            co_return;
        if (!w.expenses.isEmpty()) {
            QList<ExpenseLine> lines;
            for (const QVariantMap &e : w.expenses) {
                QString t = e.value(QStringLiteral("title")).toString().trimmed();
                if (t.isEmpty())
                    t = e.value(QStringLiteral("category")).toString().trimmed();
                lines.append({t, formatMoney(parseAmount(e.value(QStringLiteral("amount")).toString()))});
            }
            co_await state.store().postExpenseCard(w.id, lines);
            if (!guard)
                co_return;
        }
        QStringList lacks;
        if (w.draft.value(QStringLiteral("phone")).toString().trimmed().isEmpty())
            lacks << QStringLiteral("телефон");
        if (w.draft.value(QStringLiteral("source")).toString().trimmed().isEmpty())
            lacks << QStringLiteral("источник");
        if (!lacks.isEmpty())
            missing << QStringLiteral("«") + w.title + QStringLiteral("» — нет ") + lacks.join(QStringLiteral(" и "));
    }
    if (!writes.isEmpty())
        runDetached(AlarmPlanner::resyncAllAlarms(), kSplitLog);
    if (orders + tasks == 0) {
        co_await state.reply(QStringLiteral("Не нашёл, что завести из этого сообщения."));
        co_return;
    }
    QStringList parts;
    if (orders > 0)
        parts << QString::number(orders) + QLatin1Char(' ')
                     + pluralFormRu(orders, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов"));
    if (tasks > 0)
        parts << QString::number(tasks) + QLatin1Char(' ')
                     + pluralFormRu(tasks, QStringLiteral("задачу"), QStringLiteral("задачи"), QStringLiteral("задач"));
    QString report = QStringLiteral("Разнёс сообщение на отдельные дела и завёл ") + parts.join(QStringLiteral(" и ")) + QLatin1Char('.');
    if (!missing.isEmpty())
        report += QStringLiteral("\nУ заказов не хватает данных: ") + missing.join(QStringLiteral("; "))
                  + QStringLiteral(". Допишите в самом заказе или скажите мне, например: «по заказу … источник Сайт, телефон …».");
    co_await state.reply(report);
    if (!guard)
        co_return;
    const int n = orders + tasks;
    QPointer<AssistantScreenState> target = guard;
    const WrittenRows taken = written;
    state.offerUndo(QStringLiteral("Заведено дел: ") + QString::number(n),
                    [target, taken, n]() -> QCoro::Task<void> {
                        auto d = co_await DatabaseService::instance().getDatabase();
                        d->transaction([&taken](Database &txn) { undoWrittenRows(txn, taken); });
                        for (qint64 id : taken.orderIds)
                            co_await AlarmPlanner::cancelOrderAlarms(id);
                        if (!target)
                            co_return;
                        if (taken.orderIds.contains(target->lastOrderId))
                            target->lastOrderId = 0;
                        if (target->lastMention && taken.orderIds.contains(target->lastMention->id))
                            target->lastMention.reset();
                        const QString undone = QStringLiteral("Убрал заведённые дела (") + QString::number(n) + QStringLiteral(").");
                        co_await target->reply(undone);
                    });
}

} // namespace tarvolen
