#include "operatorcontext.h"

#include "assistant/conversation/ecmaregex.h"
#include "assistant/conversation/masker.h"
#include "assistantstate.h"
#include "clients/clientstore.h"
#include "clients/search.h"
#include "data/databaseservice.h"
#include "money/advisor.h"
#include "money/moneyfigures.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "prompts.h"
#include "documents/requisites.h"
#include "team/teamrows.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace tarvolen {

namespace {

QString textOf(const Row &row, const QString &key)
{
    const auto it = row.constFind(key);
    return it == row.constEnd() || it->isNull() ? QString() : it->toString();
}

const QString kNl = QStringLiteral("\n");

} // namespace

bool isClosedStatus(const QString &status)
{
    static const QRegularExpression re = ecmaRegex(QStringLiteral("заверш|выполн|готов|отмен|сдан|закрыт"),
                                                   QRegularExpression::CaseInsensitiveOption);
    return re.match(status.toLower()).hasMatch();
}

QString orderTitle(const Row &order)
{
    const QString t = textOf(order, QStringLiteral("title"));
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

QString orderStatusText(const Row &order)
{
    const QString s = textOf(order, QStringLiteral("status")).trimmed();
    return s.isEmpty() ? QStringLiteral("в работе") : s;
}

QString formatDueShort(const QString &iso)
{
    if (iso.trimmed().isEmpty())
        return {};
    const QDateTime t = parseIsoDateTimeFields(iso.trimmed());
    if (!t.isValid())
        return {};
    QString out = t.date().toString(QStringLiteral("dd.MM"));
    if (t.time().hour() != 0 || t.time().minute() != 0)
        out += QStringLiteral(" в ") + t.time().toString(QStringLiteral("HH:mm"));
    return out;
}

QString describeOrderLine(const Row &order)
{
    QStringList parts{QStringLiteral("«") + orderTitle(order) + QStringLiteral("»")};
    const QString client = textOf(order, QStringLiteral("clientName")).trimmed();
    if (!client.isEmpty())
        parts << QStringLiteral("клиент ") + client;
    const double income = computeOrderIncome(order);
    if (income > 0)
        parts << formatMoney(income);
    parts << orderStatusText(order);
    const QString due = formatDueShort(textOf(order, QStringLiteral("deadline")));
    if (!due.isEmpty())
        parts << QStringLiteral("сдача ") + due;
    return parts.join(QStringLiteral(" · "));
}

namespace {
QStringList significantWords(const QString &normalized)
{
    static const QRegularExpression split(QStringLiteral("[^0-9a-zа-я]+"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QStringList out;
    for (const QString &w : normalized.split(split, Qt::SkipEmptyParts))
        if (w.size() >= 3 || digits.match(w).hasMatch())
            out << w;
    return out;
}
QString stem(const QString &w) { return w.size() > 5 ? w.left(5) : w; }
} // namespace

namespace {

// c as normalizeText and the word split read it: lowered when it makes words,
// 0 when it parts them, -1 when only the full Unicode lowering can tell.
int wordChar(char16_t c)
{
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z')
            return c + 0x20;
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : 0;
    }
    if (c >= 0x0430 && c <= 0x044F)
        return c;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c == 0x0401 || c == 0x0451) // ё, Ё as е
        return 0x0435;
    if (c >= 0x0400 && c <= 0x045F) // other Cyrillic, lowered outside а-я
        return 0;
    if (QChar::isSurrogate(c) || QChar::isLetterOrNumber(c))
        return -1;
    return 0; // punctuation, spaces, marks: no case, never а-я
}

// An order's words read as significantWords reads its normalised text, but in
// one pass over the fields with no regular expression and no text built.
class OrderWords
{
public:
    explicit OrderWords(const QStringList &stems) : m_stems(stems) {}

    // The number of distinct significant words whose stem is asked, or
    // nullopt when a character needs the full normalisation.
    std::optional<int> score(std::initializer_list<QStringView> texts)
    {
        qsizetype total = 0;
        for (QStringView text : texts)
            total += text.size();
        if (m_buffer.size() < total)
            m_buffer.resize(total);
        m_words.clear();
        m_start = m_length = 0;
        QChar *out = m_buffer.data();
        for (QStringView text : texts) {
            for (const QChar ch : text) {
                const int c = wordChar(ch.unicode());
                if (c < 0)
                    return std::nullopt;
                if (c > 0) {
                    out[m_length++] = QChar(char16_t(c));
                    continue;
                }
                endWord();
            }
            endWord();
        }
        const QStringView all(m_buffer.constData(), m_length);
        int score = 0;
        for (qsizetype i = 0; i < m_words.size(); ++i) {
            const QStringView w = all.mid(m_words.at(i).first, m_words.at(i).second);
            bool seen = false;
            for (qsizetype j = 0; j < i && !seen; ++j)
                seen = all.mid(m_words.at(j).first, m_words.at(j).second) == w;
            if (seen)
                continue;
            const QStringView stem = w.left(5);
            for (const QString &s : m_stems)
                if (s == stem) {
                    ++score;
                    break;
                }
        }
        return score;
    }

private:
    void endWord()
    {
        const qsizetype length = m_length - m_start;
        if (length > 0) {
            const QChar *w = m_buffer.constData() + m_start;
            const bool significant = length >= 3 || std::all_of(w, w + length, [](QChar c) { return c.unicode() <= u'9'; });
            if (significant)
                m_words.append({m_start, length});
            else
                m_length = m_start;
        }
        m_start = m_length;
    }

    const QStringList &m_stems;
    QString m_buffer; // the words so far, lowered, from index 0 to m_length
    QList<std::pair<qsizetype, qsizetype>> m_words; // start, length in m_buffer
    qsizetype m_start = 0;
    qsizetype m_length = 0;
};

} // namespace

Rows matchOrdersToQuestion(const Rows &candidates, const QString &question)
{
    const QString q = normalizeText(question);
    if (q.isEmpty())
        return {};
    const QStringList words = significantWords(q);
    if (words.isEmpty())
        return {};
    QSet<QString> wordSet(words.begin(), words.end());
    QSet<QString> stems;
    for (const QString &w : words)
        stems.insert(stem(w));
    const QStringList stemList(stems.begin(), stems.end());
    OrderWords fast(stemList);
    QList<std::pair<int, int>> scored; // score, position
    for (int i = 0; i < candidates.size(); ++i) {
        const Row &o = candidates.at(i);
        const QString title = textOf(o, QStringLiteral("title"));
        const QString client = textOf(o, QStringLiteral("clientName"));
        const QString project = textOf(o, QStringLiteral("project"));
        std::optional<int> score = fast.score({title, client, project});
        if (!score) {
            const QString joined = normalizeText(title + QLatin1Char(' ') + client + QLatin1Char(' ') + project);
            const QStringList own = significantWords(joined);
            const QSet<QString> ownSet(own.begin(), own.end());
            score = 0;
            for (const QString &w : ownSet)
                if (wordSet.contains(w) || stems.contains(stem(w)))
                    ++*score;
        }
        if (*score > 0)
            scored.append({*score, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    Rows out;
    for (const auto &[score, i] : scored)
        out.append(candidates.at(i));
    return out;
}

QString formatMoneyFacts(const MoneyPulse &p, const TeamDebt &team)
{
    QStringList lines;
    lines << QStringLiteral("ДЕНЬГИ ПО ФАКТУ (считает приложение, это точные числа — не пересчитывай их по списку заказов):");
    lines << QStringLiteral("- Пришло на счёт в этом месяце: ") + formatMoney(p.receivedThisMonth)
                 + QStringLiteral(" (вместе с бюджетами клиентов). Из них ТВОЙ гонорар: ") + formatMoney(p.feeReceivedThisMonth)
                 + QStringLiteral(" — вот это и есть заработок за месяц.");
    lines << QStringLiteral("- Должны клиенты (дебиторка, в гонорарных рублях): ") + formatMoney(p.receivableTotal)
                 + QStringLiteral(" по ") + pluralRu(p.debtorCount, QStringLiteral("заказу"), QStringLiteral("заказам"), QStringLiteral("заказам"))
                 + QLatin1Char('.');
    int listed = 0;
    double listedOwed = 0;
    for (const Receivable &r : p.topReceivables) {
        if (listed >= 8)
            break;
        QString line = QStringLiteral("   · ") + (r.clientName.isEmpty() ? QStringLiteral("без клиента") : r.clientName)
                     + QStringLiteral(" — ") + formatMoney(r.owed) + QStringLiteral(" за «") + r.title + QStringLiteral("»");
        if (r.maxOverdueDays >= 1)
            line += QStringLiteral(", просрочка ") + QString::number(r.maxOverdueDays) + QStringLiteral(" дн");
        lines << line;
        ++listed;
        listedOwed += r.owed;
    }
    if (listed > 0 && listed < p.debtorCount)
        lines << QStringLiteral("   · …и ещё ")
                     + pluralRu(p.debtorCount - listed, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов"))
                     + QStringLiteral(" на ") + formatMoney(p.receivableTotal - listedOwed)
                     + QStringLiteral(" — в список не поместились, итог всё равно ") + formatMoney(p.receivableTotal);
    QString promised = QStringLiteral("- Обещали заплатить до конца месяца: ") + formatMoney(p.promisedRestOfMonth);
    if (p.overduePromised > 0)
        promised += QStringLiteral(", из них просрочено ") + formatMoney(p.overduePromised);
    lines << promised + QLatin1Char('.');
    lines << QStringLiteral("- Долг подрядчикам: ") + formatMoney(team.owed) + QStringLiteral(" перед ")
                 + pluralRu(team.members, QStringLiteral("человеком"), QStringLiteral("людьми"), QStringLiteral("людьми"))
                 + QLatin1Char('.');
    lines << QStringLiteral("- Бюджеты активных заказов: ") + formatMoney(p.incomeInWork)
                 + QStringLiteral(". Это деньги В РАБОТЕ, а НЕ долг клиентов и не твой доход.");
    return lines.join(kNl).trimmed();
}

SummaryFigures summaryFigures(const Rows &orders, double ownExpensesAllTime, const ExpenseSplitByOrder &split)
{
    // The money pages' all-time profit, so the assistant never has a figure of its own.
    const ProfitFigures p = computeProfitFigures(orders, split, ownExpensesAllTime);
    return SummaryFigures{p.income, p.profit, p.withoutFee};
}

QString buildDatabaseSummary(const SummaryInputs &in, const QString &question)
{
    Rows active;
    Rows closed;
    // Orders share a few status texts: each is matched once.
    QHash<QString, bool> closedByStatus;
    for (const Row &o : in.orders) {
        const QString status = textOf(o, QStringLiteral("status"));
        auto it = closedByStatus.constFind(status);
        if (it == closedByStatus.constEnd())
            it = closedByStatus.insert(status, isClosedStatus(status));
        (*it ? closed : active).append(o);
    }
    const SummaryFigures f = summaryFigures(in.orders, in.ownExpensesAllTime, in.split);
    QString out;
    out += QStringLiteral("СВОДКА БАЗЫ:") + kNl;
    out += QStringLiteral("Заказов: ") + QString::number(in.orders.size()) + QStringLiteral(" (в работе ")
         + QString::number(active.size()) + QStringLiteral(", закрыто ") + QString::number(closed.size())
         + QStringLiteral("). Клиентов: ") + QString::number(in.clientCount) + QStringLiteral(".") + kNl;
    out += QStringLiteral("Доход (гонорары): ") + formatMoney(f.income) + QStringLiteral(" · расходы ")
         + formatMoney(in.ownExpensesAllTime) + QStringLiteral(" · прибыль ") + formatMoney(f.profit) + QStringLiteral(".") + kNl;
    if (f.withoutFee > 0)
        out += QStringLiteral("⚠ В ") + pluralRu(f.withoutFee, QStringLiteral("заказе"), QStringLiteral("заказах"), QStringLiteral("заказах"))
             + QStringLiteral(" гонорар не выделен — там доходом считается вся сумма клиента, цифра завышена.") + kNl;
    if (!in.moneyFacts.isEmpty())
        out += in.moneyFacts + kNl;

    const Rows candidates = active + closed;
    const Rows asked = matchOrdersToQuestion(candidates, question);
    Rows list = asked.mid(0, 25);
    QSet<qint64> taken;
    for (const Row &o : list)
        taken.insert(o.value(QStringLiteral("id")).toLongLong());
    for (const Row &o : candidates) {
        if (list.size() >= 25)
            break;
        if (!taken.contains(o.value(QStringLiteral("id")).toLongLong()))
            list.append(o);
    }
    if (!list.isEmpty()) {
        out += (asked.isEmpty() ? QStringLiteral("ЗАКАЗЫ (активные первыми):")
                                : QStringLiteral("ЗАКАЗЫ (сначала те, о которых спрашивают):"))
             + kNl;
        for (const Row &o : list)
            out += QStringLiteral("- ") + describeOrderLine(o) + kNl;
        if (in.orders.size() > 25)
            out += QStringLiteral("…и ещё ") + QString::number(in.orders.size() - 25)
                 + QStringLiteral(" заказов, они сюда не поместились. Если нужного нет в списке — так и скажи и попроси "
                                  "назвать его точнее.")
                 + kNl;
    }
    if (!in.members.isEmpty()) {
        out += QStringLiteral("КОМАНДА И ИХ ЗАДАЧИ:") + kNl;
        for (const Row &m : in.members) {
            const QString name = textOf(m, QStringLiteral("name"));
            const QString role = textOf(m, QStringLiteral("role")).trimmed();
            const qint64 id = m.value(QStringLiteral("id")).toLongLong();
            QStringList jobs;
            for (const Row &a : in.assignments) {
                if (a.value(QStringLiteral("memberId")).toLongLong() != id || id == 0)
                    continue;
                if (isClosedStatus(textOf(a, QStringLiteral("status"))))
                    continue;
                const QString due = formatDueShort(textOf(a, QStringLiteral("deadline")));
                jobs << QStringLiteral("«") + textOf(a, QStringLiteral("title")) + QStringLiteral("»")
                            + (due.isEmpty() ? QString() : QStringLiteral(" (сдача ") + due + QLatin1Char(')'));
            }
            out += QStringLiteral("- ") + name + (role.isEmpty() ? QString() : QStringLiteral(" (") + role + QLatin1Char(')'))
                 + QStringLiteral(": ") + (jobs.isEmpty() ? QStringLiteral("активных назначений нет") : jobs.join(QStringLiteral(", ")))
                 + kNl;
        }
    }
    QStringList free;
    for (const Row &a : in.assignments)
        if (a.value(QStringLiteral("memberId")).toLongLong() == 0 && !isClosedStatus(textOf(a, QStringLiteral("status"))))
            free << QStringLiteral("- ") + textOf(a, QStringLiteral("role")) + QStringLiteral(" — «") + textOf(a, QStringLiteral("title"))
                        + QStringLiteral("»");
    if (!free.isEmpty())
        out += QStringLiteral("СВОБОДНЫЕ ПОЗИЦИИ (роль не закрыта человеком):") + kNl + free.join(kNl) + kNl;
    return out.trimmed();
}

QCoro::Task<QString> loadMoneyFacts(std::optional<MoneyPulse> pulse)
{
    if (!pulse)
        pulse = co_await currentMoneyPulse();
    // The team's settlements come with the team library; until then no debt is known.
    const TeamDebt team;
    QString facts = formatMoneyFacts(*pulse, team);
    co_return facts;
}

QCoro::Task<SummaryInputs> loadSummaryInputs(std::optional<MoneyPulse> pulse)
{
    SummaryInputs in;
    {
        auto db = co_await DatabaseService::instance().getDatabase();
        in.assignments = db->rawQuery(QStringLiteral(
            "SELECT a.memberId AS memberId, a.memberName AS memberName, a.role AS role, n.title AS title, "
            "n.status AS status, n.deadline AS deadline FROM task_assignees a JOIN notes n ON n.id = a.taskId "
            "WHERE n.deletedAt IS NULL AND n.type = 'задача'"));
    }
    in.orders = co_await listOrders();
    in.members = co_await listTeamMembers();
    const Rows clients = co_await listClients();
    in.clientCount = int(clients.size());
    in.ownExpensesAllTime = co_await sumOwnExpensesAllTime();
    in.split = co_await loadExpenseSplitByOrder();
    in.moneyFacts = co_await loadMoneyFacts(std::move(pulse));
    co_return in;
}

QCoro::Task<QString> loadDatabaseSummary(QString question)
{
    const SummaryInputs in = co_await loadSummaryInputs();
    QString text = buildDatabaseSummary(in, question);
    co_return text;
}

QString doubtfulPointsText(const AdvisorResult &result)
{
    QStringList points;
    for (int i = 0; i < result.findings.size() && i < 8; ++i)
        points << QStringLiteral("- ") + result.findings.at(i).title + QStringLiteral(". ") + result.findings.at(i).body;
    if (!points.isEmpty())
        return points.join(kNl);
    return result.failed ? QStringLiteral("Проверка не прошла — расхождения могут быть") : QStringLiteral("расхождений нет");
}

QCoro::Task<QString> buildOperatorContext(AssistantScreenState &state, QString question)
{
    QPointer<AssistantScreenState> guard(&state);
    QStringList requisites;
    const QMap<QString, QString> req = loadRequisites();
    for (const QString &key : requisiteKeys()) {
        const QString v = req.value(key);
        if (!v.isEmpty())
            requisites << key + QStringLiteral(": ") + v;
    }
    const MoneyPulse pulse = co_await currentMoneyPulse();
    const SummaryInputs inputs = co_await loadSummaryInputs(pulse);
    const QString summary = buildDatabaseSummary(inputs, question);
    const Rows clients = co_await listClients();
    QStringList clientLines;
    for (const Row &c : clients)
        clientLines << QStringLiteral("- ") + textOf(c, QStringLiteral("name")) + QStringLiteral(" тел:") + textOf(c, QStringLiteral("phone"))
                           + QStringLiteral(" компания:") + textOf(c, QStringLiteral("company")) + QStringLiteral(" email:")
                           + textOf(c, QStringLiteral("email")) + QLatin1Char(' ') + textOf(c, QStringLiteral("notes"));
    AdvisorResult findings;
    if (guard)
        findings.findings = guard->homeFindings();
    if (findings.findings.isEmpty())
        findings = co_await loadAdvisorFindings(pulse);
    const QString doubtful = doubtfulPointsText(findings);
    QString context = QStringLiteral("ДАННЫЕ ПОЛЬЗОВАТЕЛЯ (реквизиты):") + kNl + requisites.join(kNl) + kNl + kNl + summary + kNl + kNl
                    + QStringLiteral("КЛИЕНТЫ:") + kNl + (clientLines.isEmpty() ? QStringLiteral("нет") : clientLines.join(kNl)) + kNl
                    + kNl + QStringLiteral("СОМНИТЕЛЬНЫЕ МОМЕНТЫ, НАЙДЕННЫЕ ПРИЛОЖЕНИЕМ (готовые факты, новых не выдумывай):") + kNl
                    + doubtful;
    co_return context;
}

QList<AiChatMessage> recentHistoryForLlm(const AssistantScreenState &state)
{
    QList<AiChatMessage> out;
    const QList<ChatMessage> &conv = state.store().conversation(); // newest first
    for (auto it = conv.crbegin(); it != conv.crend(); ++it) {
        const QString text = it->text.trimmed();
        if (text.isEmpty())
            continue;
        out.append({it->role == QLatin1String("bot") ? QStringLiteral("assistant") : QStringLiteral("user"), text});
    }
    if (out.size() > 16)
        out = out.mid(out.size() - 16);
    return out;
}

QString operatorSystemPrompt(const QString &today, const QString &extraInstruction, const QString &maskingNote,
                             const QString &maskedContext)
{
    return fillPrompt(operatorPromptTemplate(), {{QStringLiteral("TODAY"), today},
                                                 {QStringLiteral("EXTRA"), extraInstruction.isEmpty() ? QString() : extraInstruction + QLatin1Char(' ')},
                                                 {QStringLiteral("MASKING"), maskingNote},
                                                 {QStringLiteral("CONTEXT"), maskedContext}});
}

QCoro::Task<QString> askOperator(QString question, QString context, QList<AiChatMessage> history, QString extraInstruction)
{
    PersonalDataMasker masker;
    const QString maskedContext = masker.maskText(context);
    const QString maskedQuestion = masker.maskText(question);
    QList<AiChatMessage> messages;
    QList<AiChatMessage> maskedHistory;
    for (const AiChatMessage &m : history) {
        const QString t = m.text.trimmed();
        if (t.isEmpty())
            continue;
        maskedHistory.append({m.role == QLatin1String("assistant") ? QStringLiteral("assistant") : QStringLiteral("user"),
                              masker.maskText(t)});
    }
    const QString today = Clock::instance().now().date().toString(QStringLiteral("dd.MM.yyyy"));
    messages.append({QStringLiteral("system"), operatorSystemPrompt(today, extraInstruction, masker.maskingNote(), maskedContext)});
    messages += maskedHistory;
    messages.append({QStringLiteral("user"), maskedQuestion});
    QString answer = co_await AiProxyClient::instance().chatComplete(std::move(messages), 1500, 0.6, false);
    if (masker.hasLabels())
        answer = masker.unmaskText(answer);
    co_return answer;
}

bool isRefusalReply(const QString &text)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("не могу .{0,25}(внести|вносить|создать|добавить|сохранить|занести|выполнить)|нет доступа|"
                       "не имею .{0,15}доступа|я (всего лишь|лишь|просто|ии|бот|чат-?бот)\\b|работаю только в этом диалоге|"
                       "не могу напрямую|у меня нет (возможности|доступа)|я не могу взаимодействовать|обратитесь к разработчику|"
                       "я искусственный интеллект|к сожалению.{0,30}не мог"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

bool claimsDoneAction(const QString &text)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("статус (обновл|измен|выставл|поставл)|обновл[её]н[аоы]? на|я (обновил|изменил|создал|удалил|записал|"
                       "зафиксировал|поставил|внёс|добавил в базу)|(заказ|клиент|запись|задача|карточка) (создан|обновлен|"
                       "обновлён|удален|удалён|изменен|изменён)|(данные|изменения) (обновлен|сохранен|внесен)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

} // namespace tarvolen
