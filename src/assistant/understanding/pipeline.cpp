#include "pipeline.h"

#include "mascot/mascotbus.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "confirmations.h"
#include "intenthandlers.h"
#include "data/textimport.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "draftflow.h"
#include "localbrief.h"
#include "localintents.h"
#include "messagekind.h"
#include "multibrief.h"
#include "navigation.h"
#include "operatorcontext.h"
#include "orderedit.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "personal/personaltasks.h"
#include "personal/trash/trash.h"
#include "platform/clock.h"
#include "reminders/alarmplanner.h"
#include "quickanswers.h"
#include "recognisers.h"
#include "router.h"

#include <QPointer>

namespace tarvolen {

PipelineTable &PipelineTable::instance()
{
    // Filled by the app's composition; tests fill tables of their own.
    static PipelineTable table;
    return table;
}

void PipelineTable::setHandler(const QString &intent, IntentHandler handler) { m_handlers.insert(intent, std::move(handler)); }

IntentHandler PipelineTable::handler(const QString &intent) const { return m_handlers.value(intent); }

void PipelineTable::clear() { *this = PipelineTable(); }

namespace {

const QString kNetworkReply = QStringLiteral(
    "Не дотянулся до сервера ИИ — похоже, интернет моргнул или провайдер не пускает. Я вернул текст в поле ввода: "
    "попробуй отправить ещё раз через пару секунд. Простые вопросы к базе и навигацию я выполняю и без сети.");
// A build without a backend: retrying cannot help, so the reply says what works here instead.
const QString kNoModelReply = QStringLiteral(
    "В этой сборке нет языковой модели, поэтому эту фразу я не разобрал — повтор тут не поможет. Здесь, на этом компьютере, "
    "я читаю бриф заказа (например: «заказ для Ивана Петрова логотип 50000 до пятницы»), оплаты («получил 15000 от Марии за "
    "логотип»), расходы («потратил 2400 на шрифты для заказа Прана»), нового клиента с контактами, напоминания («напомни "
    "позвонить Марии в пятницу в 15:00»), этапы и правки заказа («перенеси срок по Лендингу на 25 декабря»), отвечаю на "
    "простые вопросы по базе («сколько я заработал», «что на сегодня») и открываю разделы («открой финансы»). Остальное — в "
    "разделах приложения.");
const QString kCancelled = QStringLiteral("Отменил, ничего не тронул.");
const QString kReadHereNote = QStringLiteral("прочитал без языковой модели — проверьте");

bool isMulti(const JsonNode &intent) { return fieldText(intent, QStringLiteral("multi")).toLower() == QLatin1String("true"); }

QCoro::Task<void> noteIntent(AssistantScreenState &state, JsonNode intent, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    PipelineTable &table = state.table();
    const QString date = fieldText(intent, QStringLiteral("datetime"));
    if (!isActionableMessage(message, date)) {
        const QString ask = QStringLiteral("Это записать заметкой? Скажите «запиши» — заведу. Если нужен заказ, назовите "
                                           "клиента и сумму.");
        co_await state.reply(ask);
        co_return;
    }
    const auto create = table.createTaskWithReminder;
    const qint64 id = co_await create(intent, message);
    if (!guard)
        co_return;
    QString title = fieldText(intent, QStringLiteral("title"));
    if (title.isEmpty())
        title = message;
    rememberMention(state, QStringLiteral("note"), id, title);
    const QString type = fieldText(intent, QStringLiteral("type"));
    const QString created = QStringLiteral("Создал запись: ") + title + QStringLiteral(" (")
                          + (type.isEmpty() ? QStringLiteral("заметка") : type) + QLatin1Char(')');
    co_await state.reply(created);
    if (!guard)
        co_return;
    const auto trash = table.trashNote;
    const auto cancelAlarms = table.cancelAlarms;
    state.offerUndo(QStringLiteral("Запись «") + title + QStringLiteral("» создана"),
                    [guard, id, title, trash, cancelAlarms]() -> QCoro::Task<void> {
                        if (cancelAlarms)
                            co_await cancelAlarms(id);
                        if (trash)
                            co_await trash(id);
                        if (!guard)
                            co_return;
                        if (guard->lastMention && guard->lastMention->type == QLatin1String("note") && guard->lastMention->id == id)
                            guard->lastMention.reset();
                        const QString undone = QStringLiteral("Убрал запись «") + title + QStringLiteral("».");
                        co_await guard->reply(undone);
                    });
}

QCoro::Task<void> operatorAnswer(AssistantScreenState &state, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString context = co_await buildOperatorContext(state, message);
    if (!guard)
        co_return;
    QList<AiChatMessage> history = recentHistoryForLlm(state);
    if (!history.isEmpty())
        history.removeLast();
    QString reply = co_await askOperator(message, context, history);
    if (isRefusalReply(reply)) {
        const QString extra = QStringLiteral(
            "Предыдущий ответ был отказом и ОТКЛОНЁН. Ты оператор и не говоришь, что не можешь. Если это команда создать или "
            "изменить сущность — попроси повторить её одной чёткой строкой; иначе ответь по делу. Без фраз про отсутствие "
            "доступа к базе.");
        reply = co_await askOperator(message, context, history, extra);
        if (isRefusalReply(reply))
            reply = QStringLiteral("Чтобы я сразу собрал карточку, пришли это одной командой, например: «Создай проект Редизайн "
                                   "лендинга, клиент ООО Цифра, бюджет 450000, предоплата 30%, дедлайн 5 августа».");
    }
    if (claimsDoneAction(reply)) {
        const QString extra = QStringLiteral(
            "Предыдущий ответ ОТКЛОНЁН: он утверждал, что данные уже изменены, но в этом режиме ты только отвечаешь — "
            "изменения выполняет отдельная команда. НЕ заявляй «обновил/создал/удалил». Если пользователь хочет правку — "
            "сформулируй за него одну чёткую команду (например «Статус Переезд офиса — выполнен») и предложи отправить её.");
        reply = co_await askOperator(message, context, history, extra);
        if (claimsDoneAction(reply))
            reply = QStringLiteral("Отсюда я данные не меняю — чтобы изменение реально попало в базу, скажи одной командой, "
                                   "например: «Статус Переезд офиса — выполнен» или «Смени сумму по НеоСфере на 60000».");
    }
    if (!guard)
        co_return;
    const QString shown = stripMarkdown(reply);
    co_await state.reply(shown);
    if (!guard)
        co_return;
    co_await linkReplyToOrder(state, reply);
}

// Steps 5 to 16: true when a stage finished the message.
QCoro::Task<void> runStages(AssistantScreenState &state, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    PipelineTable &table = state.table();

    // What the message is, decided once, before any open question may take it.
    const MessageKind kind = classifyMessage(
        message, OpenQuestions{!state.draftAwaitingFields.isEmpty(), !state.orderFollowUp.isEmpty()}, Clock::instance().now().date());

    if (!state.draftAwaitingFields.isEmpty()) {
        if (kind == MessageKind::Brief) {
            // A new brief starts its own draft; the waiting one is set aside, not filled with it.
            state.parkedDrafts.append(state.draftAwaitingFields);
            state.draftAwaitingFields.clear();
        } else if (kind == MessageKind::Correction && table.correctWaitingDraft) {
            const auto stage = table.correctWaitingDraft;
            if (co_await stage(state, message))
                co_return;
        } else if (kind != MessageKind::Command && kind != MessageKind::Question && table.answerMissingDraftFields) {
            // A command or a question is never merged into the draft; the draft keeps waiting.
            const auto stage = table.answerMissingDraftFields;
            if (co_await stage(state, message))
                co_return;
        }
    }
    if (!guard)
        co_return;

    if (!state.appendOrNewQuestion.isEmpty()) {
        const QVariantMap question = state.appendOrNewQuestion;
        state.appendOrNewQuestion.clear();
        const AppendAnswer answer = readAppendOrNewAnswer(message);
        if (answer == AppendAnswer::New && table.createOrderFromDraft) {
            const auto create = table.createOrderFromDraft;
            co_await create(state, question);
            co_return;
        }
        if (answer == AppendAnswer::Append && table.appendDraftToOrder) {
            const auto append = table.appendDraftToOrder;
            co_await append(state, question);
            co_return;
        }
        const QString unclear = QStringLiteral("Не понял ответ по заказу. Отменил вопрос, обрабатываю сообщение как новое.");
        co_await state.reply(unclear);
        if (!guard)
            co_return;
    }

    if (std::optional<PendingConfirmation> pending = state.takeConfirmation()) {
        if (isConfirmationYes(message)) {
            const AsyncAction apply = pending->apply;
            if (apply)
                co_await apply();
            co_return;
        }
        co_await state.reply(kCancelled);
        if (!guard || isConfirmationNo(message))
            co_return;
    }

    // A brief, a question or a correction is never the fee or the place of the last order.
    if (kind == MessageKind::Brief || kind == MessageKind::Question || kind == MessageKind::Correction)
        state.orderFollowUp.clear();
    if (!state.orderFollowUp.isEmpty() && table.answerOrderFollowUp) {
        const auto stage = table.answerOrderFollowUp;
        if (co_await stage(state, message))
            co_return;
    }
    if (!guard)
        co_return;

    if (isSmallTalk(message)) {
        const QString answer = replyToSmallTalk(message);
        co_await state.reply(answer);
        co_return;
    }

    const std::optional<QString> quick = co_await answerQuickQuestion(message);
    if (!guard)
        co_return;
    if (quick) {
        co_await state.reply(*quick);
        co_return;
    }

    if (table.runNavigationCommand) {
        const auto stage = table.runNavigationCommand;
        if (co_await stage(state, message))
            co_return;
    }
    if (!guard)
        co_return;

    const bool createFlag = isCreateConfirmation(message);
    if (!createFlag && looksLikeBrief(message) && message.size() >= 30)
        state.lastBrief = message;

    const QString mentions = recentMentionsJson(state);
    JsonNode intent;
    std::optional<AiProxyException> unreachable;
    try {
        intent = co_await routeIntent(message, mentions);
    } catch (const AiProxyException &e) {
        if (!e.modelUnreachable() || !table.handler(QStringLiteral("task")))
            throw;
        unreachable = e;
    }
    if (!guard)
        co_return;
    const bool readHere = unreachable.has_value();
    if (readHere) {
        // No model to reach: the written forms of each intent are read on this computer;
        // what none of them reads gets the honest reply.
        LocalContext context{Clock::instance().now().date()};
        if (state.lastOrderId > 0) {
            const std::optional<Row> last = co_await findNoteById(state.lastOrderId);
            if (!guard)
                co_return;
            context.hasLastOrder = last.has_value();
            if (last)
                context.lastOrderAmount = parseAmount(last->value(QStringLiteral("amount")).toString());
        }
        std::optional<JsonNode> local = readIntentLocally(message, context);
        if (!local)
            throw *unreachable;
        intent = *local;
    }
    const QString name = fieldText(intent, QStringLiteral("intent"));

    if (!readHere && name == QLatin1String("task") && createFlag && !state.lastBrief.isEmpty() && state.lastBrief != message
        && table.draftIsEmpty && table.draftIsEmpty(intent, message)) {
        const QString brief = state.lastBrief;
        state.lastBrief.clear();
        const QString combined = brief + QStringLiteral("\n\nКоманда: ") + message;
        const QString freshMentions = recentMentionsJson(state);
        JsonNode again = co_await routeIntent(combined, freshMentions);
        if (!guard)
            co_return;
        if (fieldText(again, QStringLiteral("intent")) == QLatin1String("task")) {
            if (isMulti(again) && table.splitMultiBrief) {
                const auto split = table.splitMultiBrief;
                if (co_await split(state, brief))
                    co_return;
            }
            co_await applyIntent(state, again, combined);
            co_return;
        }
    }

    if (name == QLatin1String("task") && table.splitMultiBrief && (isMulti(intent) || looksLikeMultiBrief(message))) {
        const auto split = table.splitMultiBrief;
        if (co_await split(state, message))
            co_return;
    }
    if (!guard)
        co_return;

    std::optional<IntentConfirmation> confirmation = buildIntentConfirmation(intent);
    if (confirmation && readHere)
        confirmation->details = confirmation->details.isEmpty() ? kReadHereNote
                                                                : confirmation->details + QStringLiteral(" · ") + kReadHereNote;
    if (!confirmation) {
        co_await applyIntent(state, intent, message);
        co_return;
    }
    AssistantScreenState *target = &state;
    state.askConfirmation(confirmation->details, confirmation->question,
                          [guard = QPointer<AssistantScreenState>(target), intent, message]() -> QCoro::Task<void> {
                              if (!guard)
                                  co_return;
                              co_await applyIntent(*guard, intent, message);
                          },
                          confirmation->destructive, confirmation->confirmLabel);
}

} // namespace

QCoro::Task<void> handleAssistantMessage(AssistantScreenState &state)
{
    if (state.draftPending())
        co_return;
    QPointer<AssistantScreenState> guard(&state);
    if (!state.pendingAttachmentTexts.isEmpty()) {
        QString joined = state.pendingAttachmentTexts.join(QStringLiteral("\n\n"));
        const QString typed = state.inputText().trimmed();
        if (!typed.isEmpty())
            joined = typed + QStringLiteral("\n\n") + joined;
        state.setInputFieldText(joined);
        state.pendingAttachmentTexts.clear();
        Q_EMIT state.attachmentsChanged();
    }
    const QString message = state.inputText().trimmed();
    if (message.isEmpty())
        co_return;
    const QString user = QStringLiteral("user");
    co_await state.appendChatMessage(user, message);
    if (!guard)
        co_return;
    state.setInputFieldText(QString());
    mascotThinking();
    state.setBusy(true);
    state.setCreatedOrder(std::nullopt);
    state.clearUndo();

    // A stage's error ends the message with a reply (no co_await inside a handler).
    enum class Failed { No, Network, NoModel, Proxy, Refused, Other };
    Failed failed = Failed::No;
    QString proxyMessage;
    try {
        co_await runStages(state, message);
    } catch (const AiProxyException &e) {
        failed = e.network() ? Failed::Network : e.noModel() ? Failed::NoModel : Failed::Proxy;
        proxyMessage = e.message();
    } catch (const std::exception &e) {
        // A money write refused for the finance right is the answer, not a fault.
        proxyMessage = financeRefusalText(e);
        failed = proxyMessage.isEmpty() ? Failed::Other : Failed::Refused;
        if (failed == Failed::Other)
            logError(QStringLiteral("chat"), QStringLiteral("необработанная ошибка при разборе"), ErrorInfo::fromException(e));
    } catch (...) {
        failed = Failed::Other;
        logError(QStringLiteral("chat"), QStringLiteral("необработанная ошибка при разборе"));
    }
    std::exception_ptr failure;
    if (failed != Failed::No)
        mascotOnFailure();
    if (failed != Failed::No && guard) {
        try {
            if (failed == Failed::Network) {
                if (state.isMounted() && state.inputText().isEmpty())
                    state.setInputText(message);
                co_await state.reply(kNetworkReply);
            } else if (failed == Failed::NoModel) {
                co_await state.reply(kNoModelReply);
            } else if (failed == Failed::Proxy || failed == Failed::Refused) {
                co_await state.reply(proxyMessage);
            } else {
                const QString sorry = QStringLiteral("Что-то пошло не так на моей стороне. Детали записал в журнал (Профиль → "
                                                     "О приложении → Диагностика → Журнал отладки).");
                co_await state.reply(sorry);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (guard && guard->isMounted())
        guard->setBusy(false);
    // The stages write through the caching wrapper: a brief that wrote only
    // its chat lines keeps every order and client read cached.
    notifyDataWritten();
    // Achievements and the wake phrase come with their own parts; here the end is told once.
    if (guard)
        Q_EMIT guard->messageHandled();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> applyIntent(AssistantScreenState &state, JsonNode intent, QString message)
{
    const QString name = fieldText(intent, QStringLiteral("intent"));
    PipelineTable &table = state.table();
    if (IntentHandler handler = table.handler(name)) {
        co_await handler(state, intent, message);
        co_return;
    }
    if (name == QLatin1String("note") && table.createTaskWithReminder) {
        co_await noteIntent(state, intent, message);
        co_return;
    }
    co_await operatorAnswer(state, message);
}

QCoro::Task<void> linkReplyToOrder(AssistantScreenState &state, QString reply)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString lower = reply.toLower();
    Rows orders;
    try {
        orders = co_await listOrders();
    } catch (const std::exception &) {
        co_return;
    }
    std::optional<qint64> match;
    for (const Row &o : orders) {
        const QString title = o.value(QStringLiteral("title")).toString().trimmed().toLower();
        if (title.size() < 5 || !lower.contains(title))
            continue;
        const qint64 id = o.value(QStringLiteral("id")).toLongLong();
        if (match && *match != id)
            co_return;
        match = id;
    }
    if (match && guard)
        guard->lastOrderId = *match;
}

} // namespace tarvolen
