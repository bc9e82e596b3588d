#include "workchat.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/conversation/ecmaregex.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/conversation/masker.h"
#include "chats/chatservice.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "operatorcontext.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "quickanswers.h"
#include "reminders/notificationservice.h"
#include "team/teamrows.h"
#include "ui/format/moneyformat.h"

namespace tarvolen {

namespace {

constexpr int kTranscriptMessages = 12;
constexpr int kTranscriptLineChars = 1000;
constexpr int kChatStepsShown = 8;

QString chatRowText(const Row &row, const char *key)
{
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}

bool hasFeeAndBudget(const Row &order)
{
    return amountValue(order.value(QStringLiteral("fee"))) > 0 && getClientBudget(order) > 0;
}

double expensesTotal(const Rows &expenses)
{
    double sum = 0;
    for (const Row &e : expenses)
        sum += amountValue(e.value(QStringLiteral("amount")));
    return sum;
}

QString datesLine(const Row &order, const QDateTime &now)
{
    QStringList parts;
    const QString deadline = chatRowText(order, "deadline").trimmed();
    const QDateTime due = parseIsoDateTime(deadline);
    if (due.isValid() && !formatDueShort(deadline).isEmpty())
        parts << QStringLiteral("Сдача: ") + formatDueShort(deadline) + QStringLiteral(" (") + relativeDayText(due, now) + u')';
    const QString start = formatDueShort(chatRowText(order, "datetime"));
    if (!start.isEmpty())
        parts << QStringLiteral("старт/событие: ") + start;
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(" · ")) + u'.';
}

bool topicMatches(const QString &lower, const char16_t *pattern)
{
    const QRegularExpression re = ecmaRegex(QString::fromUtf16(pattern));
    return re.match(lower).hasMatch();
}

} // namespace

QList<ChatChecklistStep> orderChecklistSteps(const Row &order)
{
    QList<ChatChecklistStep> steps;
    const QString text = chatRowText(order, "checklist");
    if (text.trimmed().isEmpty())
        return steps;
    JsonNode list;
    try {
        list = parseJson(text);
    } catch (const std::exception &) {
        return steps;
    }
    if (!list.isArray())
        return steps;
    for (const JsonNode &e : list.items) {
        if (!e.isObject())
            continue;
        const JsonNode *done = e.member(QStringLiteral("done"));
        const JsonNode *t = e.member(QStringLiteral("text"));
        ChatChecklistStep s{done && done->kind == JsonNode::Bool && done->boolean,
                            t && t->kind == JsonNode::String ? t->text : QString()};
        if (!s.text.isEmpty())
            steps << s;
    }
    return steps;
}

QString relativeDayText(const QDateTime &deadline, const QDateTime &now)
{
    const qint64 days = now.date().daysTo(deadline.date());
    if (days == 0)
        return QStringLiteral("сегодня");
    if (days == 1)
        return QStringLiteral("завтра");
    if (days < 0)
        return QStringLiteral("просрочена на ") + QString::number(-days) + QStringLiteral(" дн.");
    return QStringLiteral("через ") + QString::number(days) + QStringLiteral(" дн.");
}

QString describeSlot(const Row &assignment)
{
    const QString role = chatRowText(assignment, "role").trimmed();
    const QString name = chatRowText(assignment, "memberName").trimmed();
    const bool filled = teamIntField(assignment.value(QStringLiteral("memberId"))) >= 1 && !name.isEmpty();
    if (role.isEmpty())
        return filled ? name : QStringLiteral("слот свободен");
    return role + QStringLiteral(" — ") + (filled ? name : QStringLiteral("не назначен"));
}

QString describeExpense(const Row &expense)
{
    QString what = chatRowText(expense, "title").trimmed();
    if (what.isEmpty())
        what = chatRowText(expense, "category").trimmed();
    if (what.isEmpty())
        what = QStringLiteral("Расход");
    return what + QStringLiteral(" — ") + formatMoney(amountValue(expense.value(QStringLiteral("amount"))));
}

QString orderMoneyLine(const OrderChatContext &c)
{
    const double budget = getClientBudget(c.order);
    const double income = computeOrderIncome(c.order);
    const double expenses = expensesTotal(c.expenses);
    if (!(budget > 0) && !(expenses > 0))
        return {};
    if (!(budget > 0))
        return QStringLiteral("Расходы ") + formatMoney(expenses) + QStringLiteral(", бюджет не записан.");
    const QString head = hasFeeAndBudget(c.order)
                             ? QString(QStringLiteral("Бюджет ") + formatMoney(budget) + QStringLiteral(" · гонорар ") + formatMoney(income))
                             : QString(QStringLiteral("Бюджет ") + formatMoney(budget));
    if (!(expenses > 0))
        return head + QStringLiteral(", расходов нет.");
    const OrderMoneySplit split = splitOrderMoney(c.order, c.expenses);
    return head + QStringLiteral(" · расходы ") + formatMoney(expenses)
         + (split.overspend > 0 ? QString(QStringLiteral(" · перерасход ") + formatMoney(split.overspend)) : QString())
         + QStringLiteral(" · ваш результат ") + formatMoney(split.net) + u'.';
}

QString describeOrderForChat(const OrderChatContext &c, const QDateTime &now)
{
    QStringList lines;
    lines << QStringLiteral("«") + orderTitle(c.order) + QStringLiteral("» — ") + orderStatusText(c.order) + u'.';
    lines << orderMoneyLine(c);
    lines << datesLine(c.order, now);
    if (!c.assignments.isEmpty()) {
        int filled = 0;
        for (const Row &a : c.assignments)
            if (teamIntField(a.value(QStringLiteral("memberId"))) > 0)
                ++filled;
        lines << QStringLiteral("Команда: ") + QString::number(filled) + QStringLiteral(" из ") + QString::number(c.assignments.size())
                     + QStringLiteral(" позиций закрыто.");
    }
    const QList<ChatChecklistStep> steps = orderChecklistSteps(c.order);
    if (!steps.isEmpty()) {
        int done = 0;
        QString nearest;
        for (const ChatChecklistStep &s : steps) {
            if (s.done)
                ++done;
            else if (nearest.isEmpty())
                nearest = s.text;
        }
        lines << QStringLiteral("Этапы: ") + QString::number(done) + QStringLiteral(" из ") + QString::number(steps.size())
                     + QStringLiteral(" закрыто") + (nearest.isEmpty() ? QString() : QStringLiteral(", ближайший — ") + nearest) + u'.';
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}

QString buildOrderChatContext(const OrderChatContext &c)
{
    QString out;
    auto line = [&out](const QString &text) { out += text + u'\n'; };
    const Row &o = c.order;
    line(QStringLiteral("ЗАКАЗ ЭТОГО ЧАТА:"));
    line(QStringLiteral("Название: ") + orderTitle(o));
    line(QStringLiteral("Статус: ") + orderStatusText(o));
    const std::pair<const char16_t *, const char *> labelled[] = {
        {u"Клиент", "clientName"}, {u"Контакт", "contact"}, {u"Источник", "source"}, {u"Локация", "location"}};
    for (const auto &[label, key] : labelled) {
        const QString v = chatRowText(o, key).trimmed();
        if (!v.isEmpty())
            line(QString::fromUtf16(label) + QStringLiteral(": ") + v);
    }
    const double budget = getClientBudget(o);
    const double income = computeOrderIncome(o);
    if (budget > 0)
        line(QStringLiteral("Бюджет клиента: ") + formatMoney(budget));
    if (hasFeeAndBudget(o)) {
        line(QStringLiteral("Наш гонорар: ") + formatMoney(income));
        const double transit = computeOrderTransit(o);
        if (transit > 0)
            line(QStringLiteral("Транзит (деньги клиента на расходы, не наш доход): ") + formatMoney(transit));
    } else if (budget > 0) {
        line(QStringLiteral("⚠ Гонорар не выделен — доходом считается вся сумма клиента."));
    }
    const double expenses = expensesTotal(c.expenses);
    const OrderMoneySplit split = splitOrderMoney(o, c.expenses);
    if (expenses > 0) {
        line(QStringLiteral("Расходы всего: ") + formatMoney(expenses)
             + (income > 0 ? QString(QStringLiteral(" · ваш результат ") + formatMoney(split.net)) : QString()));
        if (split.overspend > 0)
            line(QStringLiteral("Перерасход сверх бюджета клиента: ") + formatMoney(split.overspend)
                 + QStringLiteral(" — на столько урезан гонорар."));
    }
    const QString start = formatDueShort(chatRowText(o, "datetime"));
    if (!start.isEmpty())
        line(QStringLiteral("Старт/событие: ") + start);
    const QString due = formatDueShort(chatRowText(o, "deadline"));
    if (!due.isEmpty())
        line(QStringLiteral("Дедлайн сдачи: ") + due);
    const QString details = chatRowText(o, "orderDetails");
    if (!details.trimmed().isEmpty())
        line(QStringLiteral("Детали: ") + details);
    if (!c.expenses.isEmpty()) {
        line(QStringLiteral("Расходы по заказу:"));
        for (const Row &e : c.expenses)
            line(QStringLiteral("- ") + describeExpense(e));
    }
    if (!c.assignments.isEmpty()) {
        line(QStringLiteral("Команда на заказе:"));
        for (const Row &a : c.assignments)
            line(QStringLiteral("- ") + describeSlot(a));
    }
    const QList<ChatChecklistStep> steps = orderChecklistSteps(o);
    if (!steps.isEmpty()) {
        line(QStringLiteral("Этапы (чек-лист):"));
        for (const ChatChecklistStep &s : steps)
            line(QStringLiteral("- [") + (s.done ? u'x' : u' ') + QStringLiteral("] ") + s.text);
    }
    return out.trimmed();
}

std::optional<QString> answerOrderTopic(const QString &question, const OrderChatContext &c, const QDateTime &now)
{
    const QString q = question.toLower();
    const QString title = orderTitle(c.order);
    if (topicMatches(q, u"расход|потрат|затрат|трат")) {
        if (c.expenses.isEmpty())
            return QStringLiteral("Расходов по заказу «") + title + QStringLiteral("» пока нет.");
        QStringList lines;
        for (const Row &e : c.expenses)
            lines << QStringLiteral("• ") + describeExpense(e);
        return QStringLiteral("Расходы по «") + title + QStringLiteral("» — всего ") + formatMoney(expensesTotal(c.expenses))
             + QStringLiteral(":\n") + lines.join(u'\n');
    }
    if (topicMatches(q, u"сумм|бюджет|стоимост|сколько сто|цен[аыу]|прибыл|остат|заработ|доход")) {
        if (getClientBudget(c.order) > 0)
            return QStringLiteral("Деньги по заказу «") + title + QStringLiteral("»:\n") + orderMoneyLine(c);
        return QStringLiteral("Бюджет по заказу «") + title + QStringLiteral("» не записан. Назовите сумму — занесу.");
    }
    if (topicMatches(q, u"дедлайн|срок|сдач|когда|дат[аыу]|успева")) {
        const QString dates = datesLine(c.order, now);
        if (!dates.isEmpty())
            return dates;
        return QStringLiteral("Сроки по заказу «") + title + QStringLiteral("» не записаны. Скажите дату — поставлю и напомню.");
    }
    if (topicMatches(q, u"команд|кто (на|в|работает|назначен|занят)|исполнител")) {
        if (c.assignments.isEmpty())
            return QStringLiteral("Команда на заказ «") + title + QStringLiteral("» не назначена.");
        QStringList lines;
        for (const Row &a : c.assignments)
            lines << QStringLiteral("• ") + describeSlot(a);
        return QStringLiteral("Команда на «") + title + QStringLiteral("»:\n") + lines.join(u'\n');
    }
    if (topicMatches(q, u"этап|чек-?лист|подзадач|прогресс|осталось|готовност")) {
        const QList<ChatChecklistStep> steps = orderChecklistSteps(c.order);
        if (steps.isEmpty())
            return QStringLiteral("Этапов у заказа «") + title + QStringLiteral("» нет. Могу разбить: «@ассистент добавь этапы …».");
        int done = 0;
        for (const ChatChecklistStep &s : steps)
            done += s.done ? 1 : 0;
        QStringList lines;
        for (int i = 0; i < steps.size() && i < kChatStepsShown; ++i)
            lines << (steps[i].done ? QStringLiteral("✓") : QStringLiteral("○")) + u' ' + steps[i].text;
        QString text = QStringLiteral("Этапы «") + title + QStringLiteral("»: ") + QString::number(done) + QStringLiteral(" из ")
                     + QString::number(steps.size()) + QStringLiteral(" закрыто.\n") + lines.join(u'\n');
        if (steps.size() > kChatStepsShown)
            text += QStringLiteral("\n…и ещё ") + QString::number(steps.size() - kChatStepsShown);
        return text;
    }
    if (topicMatches(q, u"клиент|заказчик|телефон|контакт|номер|связ")) {
        const QString name = chatRowText(c.order, "clientName").trimmed();
        if (name.isEmpty())
            return QStringLiteral("Клиент у заказа «") + title + QStringLiteral("» не записан.");
        QStringList parts{QStringLiteral("Клиент: ") + name};
        const QString contact = chatRowText(c.order, "contact").trimmed();
        const QString source = chatRowText(c.order, "source").trimmed();
        if (!contact.isEmpty())
            parts << QStringLiteral("контакт: ") + contact;
        if (!source.isEmpty())
            parts << QStringLiteral("источник: ") + source;
        return parts.join(QStringLiteral(" · ")) + u'.';
    }
    if (topicMatches(q, u"что (с |по |там|происходит)|как дела|статус|сводк|обстановк|расскажи"))
        return describeOrderForChat(c, now);
    return std::nullopt;
}

std::optional<QString> mentionCommand(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    for (const char16_t *prefix : {u"@ассистент", u"@assistant", u"@тарволен"}) {
        const QString p = QString::fromUtf16(prefix);
        if (!lower.startsWith(p))
            continue;
        static const QRegularExpression lead = ecmaRegex(QStringLiteral("^[\\s,:!—-]+"));
        QString rest = trimmed.mid(p.size());
        rest.remove(lead);
        return rest.trimmed();
    }
    return std::nullopt;
}

bool isTaskCommand(const QString &command)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("(занес|запиш|завед|созда|добав|напомн|поставь\\s+задач|запланир|зафиксир|отмет|сделай\\s+задач|таск)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(command.toLower()).hasMatch();
}

QString buildChatTranscript(const Rows &messages)
{
    QStringList lines;
    for (const Row &m : messages) {
        const QString type = chatRowText(m, "type");
        if ((!type.isEmpty() && type != QLatin1String("text")) || chatRowText(m, "senderKey") == QLatin1String("assistant"))
            continue;
        QString sender = chatRowText(m, "senderName");
        if (sender.isEmpty())
            sender = QStringLiteral("Участник");
        lines << sender + QStringLiteral(": ") + chatRowText(m, "content").left(kTranscriptLineChars);
    }
    if (lines.size() > kTranscriptMessages)
        lines = lines.mid(lines.size() - kTranscriptMessages);
    return lines.join(u'\n');
}

QCoro::Task<std::optional<OrderChatContext>> loadOrderChatContext(qint64 orderId)
{
    std::optional<Row> order = co_await getOrder(orderId);
    if (!order)
        co_return std::nullopt;
    OrderChatContext c;
    c.order = *order;
    c.expenses = co_await loadOrderExpenses(orderId);
    c.assignments = co_await listOrderAssignments(orderId);
    co_return c;
}

QCoro::Task<QString> summarizeBaseForChat()
{
    const Rows orders = co_await listOrders();
    const double own = co_await sumOwnExpensesAllTime();
    const ExpenseSplitByOrder split = co_await loadExpenseSplitByOrder();
    const SummaryFigures f = summaryFigures(orders, own, split);
    Rows active;
    for (const Row &o : orders)
        if (!isClosedStatus(chatRowText(o, "status")))
            active << o;
    QString text = QStringLiteral("В работе ") + QString::number(active.size()) + QStringLiteral(" из ") + QString::number(orders.size())
                 + QStringLiteral(" заказов. Доход ") + formatMoney(f.income) + QStringLiteral(" · расходы ") + formatMoney(own)
                 + QStringLiteral(" · прибыль ") + formatMoney(f.profit) + u'.';
    QStringList lines;
    for (int i = 0; i < active.size() && i < 3; ++i)
        lines << QStringLiteral("• ") + describeOrderLine(active[i]);
    if (!lines.isEmpty())
        text += u'\n' + lines.join(u'\n');
    co_return text;
}

QCoro::Task<QString> answerWorkChatQuestion(QString chatType, std::optional<qint64> orderId, QString question)
{
    std::optional<OrderChatContext> context;
    if (chatType == QLatin1String("project") && orderId) {
        context = co_await loadOrderChatContext(*orderId);
        if (context) {
            if (std::optional<QString> local = answerOrderTopic(question, *context, Clock::instance().now()))
                co_return *local;
        }
    }
    if (std::optional<QString> quick = co_await answerQuickQuestion(question))
        co_return *quick;
    QString answer;
    try {
        QString facts;
        if (context)
            facts = buildOrderChatContext(*context);
        else
            facts = co_await loadDatabaseSummary(question);
        const QString extra =
            context ? QStringLiteral("Вопрос задан в рабочем чате проекта. Отвечай про ЭТОТ заказ по данным ниже, коротко (1-4 строки). "
                                     "Если ответа в данных нет — скажи прямо и подскажи, как записать недостающее.")
                    : QStringLiteral("Вопрос задан в общем рабочем чате. Отвечай по данным базы ниже, коротко (1-4 строки). "
                                     "Если ответа в данных нет — скажи прямо.");
        const QString raw = co_await askOperator(question, facts, {}, extra);
        answer = stripMarkdown(raw).trimmed();
    } catch (const std::exception &) {
        answer.clear();
    }
    if (!answer.isEmpty())
        co_return answer;
    QString local;
    if (context)
        local = describeOrderForChat(*context, Clock::instance().now());
    else
        local = co_await summarizeBaseForChat();
    const QString fallback = QStringLiteral("Нейросеть сейчас недоступна, отвечаю по базе:\n") + local;
    co_return fallback;
}

QCoro::Task<std::optional<QVariantMap>> extractTaskFromChat(QString command, QString transcript, QString project)
{
    try {
        PersonalDataMasker masker;
        const QString user = transcript.trimmed().isEmpty()
                                 ? QString(QStringLiteral("Команда: ") + command)
                                 : QString(QStringLiteral("Недавняя переписка:\n") + transcript + QStringLiteral("\n\nКоманда: ") + command);
        const QString maskedUser = masker.maskText(user);
        QString system = QStringLiteral(
            "Ты ассистент-оператор в рабочем чате. Пользователь позвал тебя занести ЗАДАЧУ или НАПОМИНАНИЕ. По его команде и "
            "недавней переписке пойми, ЧТО именно занести, и сформулируй это ёмко. ");
        if (!project.isEmpty())
            system += QStringLiteral("Проект этого чата: ") + project + QStringLiteral(". ");
        system += QStringLiteral("Текущая дата: ") + toIsoLocal(Clock::instance().now()) + QStringLiteral(
            ". Верни только валидный JSON без markdown и без текста вокруг, с ключами: "
            "\"title\" — суть задачи, до 8 слов; "
            "\"datetime\" — ISO 8601 если в команде или переписке назван срок или время, иначе пусто; "
            "\"priority\" — \"обычный\" или \"высокий\". "
            "Если команда сама описывает задачу — опирайся на неё. Если команда общая («занеси задачу», «напомни про это», "
            "«зафиксируй») — возьми суть из последних сообщений. Никогда не выдумывай дату. Относительные даты («завтра», "
            "«в пятницу в 10») переведи в ISO по текущей дате.");
        if (masker.hasLabels())
            system += u' ' + masker.maskingNote();
        QList<AiChatMessage> messages{{QStringLiteral("system"), system}, {QStringLiteral("user"), maskedUser}};
        const QString answer = co_await AiProxyClient::instance().chatComplete(std::move(messages), 400, 0.2, true);
        const std::optional<JsonNode> parsed = parseJsonObjectLoose(answer);
        if (!parsed)
            co_return std::nullopt;
        const JsonNode *titleNode = parsed->member(QStringLiteral("title"));
        if (!titleNode || titleNode->kind != JsonNode::String)
            co_return std::nullopt;
        QString title = titleNode->text.trimmed();
        if (title.isEmpty())
            co_return std::nullopt;
        if (masker.hasLabels())
            title = masker.unmaskText(title);
        QString priority = fieldText(*parsed, QStringLiteral("priority"));
        if (priority.isEmpty())
            priority = QStringLiteral("обычный");
        QVariantMap task{{QStringLiteral("title"), title},
                         {QStringLiteral("datetime"), fieldText(*parsed, QStringLiteral("datetime"))},
                         {QStringLiteral("priority"), priority}};
        co_return task;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<QString> recordTaskFromWorkChat(qint64 chatId, QString command)
{
    const std::optional<Row> chat = co_await chatById(chatId);
    const QString project = chat ? chatRowText(*chat, "title") : QString();
    const Rows messages = co_await listChatMessages(chatId);
    const QString transcript = buildChatTranscript(messages);
    const std::optional<QVariantMap> task = co_await extractTaskFromChat(command, transcript, project);
    if (!task)
        co_return QStringLiteral("Не смог понять, что занести. Напишите конкретнее, например: «@ассистент занеси задачу согласовать логотип к пятнице».");
    const QString title = task->value(QStringLiteral("title")).toString();
    const QString date = task->value(QStringLiteral("datetime")).toString().trimmed();
    const Row note{{QStringLiteral("type"), QStringLiteral("задача")},
                   {QStringLiteral("category"), QStringLiteral("рабочее")},
                   {QStringLiteral("project"), project},
                   {QStringLiteral("title"), title},
                   {QStringLiteral("body"), command},
                   {QStringLiteral("datetime"), date},
                   {QStringLiteral("priority"), task->value(QStringLiteral("priority")).toString()},
                   {QStringLiteral("createdAt"), isoNow()}};
    const qint64 id = co_await insertNote(note);
    notifyDataChanged(ChangedRows{{id}});
    // The reminder is announced only when one was really set: notifications
    // on and a date that reads.
    bool scheduled = false;
    if (!date.isEmpty())
        scheduled = co_await NotificationService::instance().scheduleStartAlarms(id, title, date);
    QString reply = QStringLiteral("Занёс задачу: ") + title + u'.';
    const QString due = formatDueShort(date);
    if (scheduled && !due.isEmpty())
        reply += QStringLiteral(" 🔔 напомню ") + due + u'.';
    if (!project.isEmpty())
        reply += QStringLiteral(" Проект: ") + project + u'.';
    co_return reply;
}

QCoro::Task<bool> answerAssistantMention(qint64 chatId, QString text)
{
    const std::optional<QString> command = mentionCommand(text);
    if (!command)
        co_return false;
    const std::optional<Row> chat = co_await chatById(chatId);
    const QString type = chat ? chatRowText(*chat, "type") : QString();
    std::optional<qint64> orderId;
    if (chat && !chat->value(QStringLiteral("taskId")).isNull()) {
        bool ok = false;
        const qint64 id = chat->value(QStringLiteral("taskId")).toLongLong(&ok);
        if (ok)
            orderId = id;
    }
    QString reply;
    if (command->isEmpty()) {
        reply = type == QLatin1String("project")
                    ? QStringLiteral("Я на связи и вижу заказ этого чата. Спросите: «@ассистент что с заказом», «какая сумма», «какие сроки», "
                                     "«кто на проекте». Или командуйте: «@ассистент занеси задачу …».")
                    : QStringLiteral("Я на связи и вижу всю базу: заказы, суммы, сроки, команду. Спросите: «@ассистент сколько активных "
                                     "заказов», «что по деньгам», «что в работе у Максима». Или командуйте: «@ассистент занеси задачу …».");
    } else if (isTaskCommand(*command)) {
        reply = co_await recordTaskFromWorkChat(chatId, *command);
    } else {
        reply = co_await answerWorkChatQuestion(type, orderId, *command);
    }
    const QDateTime now = Clock::instance().now();
    const QString time = toIsoLocal(now);
    const qint64 messageId = newRecordId();
    {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            txn.insert(kMessagesTable, Row{{QStringLiteral("id"), messageId},
                                           {QStringLiteral("chatId"), chatId},
                                           {QStringLiteral("senderKey"), QStringLiteral("assistant")},
                                           {QStringLiteral("senderName"), QStringLiteral("Ассистент")},
                                           {QStringLiteral("content"), reply},
                                           {QStringLiteral("type"), QStringLiteral("text")},
                                           {QStringLiteral("createdAt"), time}});
            updateChatPreview(txn, chatId, QStringLiteral("Ассистент: ") + reply, time);
        });
    }
    co_await ChatService::instance().markChatRead(chatId, now);
    notifyDataChanged();
    co_return true;
}

void installWorkChatAssistant()
{
    ChatService::instance().setMentionHook([](qint64 chatId, QString text) -> QCoro::Task<bool> {
        const bool answered = co_await answerAssistantMention(chatId, text);
        co_return answered;
    });
}

} // namespace tarvolen
