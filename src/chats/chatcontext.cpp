#include "chatcontext.h"

#include <limits>

#include "chatservice.h"
#include "data/databaseservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "platform/isotime.h"
#include "team/teamrows.h"
#include "ui/format/moneyformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tarvolen {

namespace {

constexpr int kContextStepLimit = 4;

std::optional<DueChip> contextChip(const std::optional<QDateTime> &due) { return dueChipFor(due, INT_MAX); }

QString joinedNonEmpty(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept.append(p);
    return kept.join(QStringLiteral(" · "));
}

QString contextText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString().trimmed(); }

QVariantMap stepToMap(const ChatChecklistStep &s)
{
    QVariantMap m{{QStringLiteral("text"), s.text}, {QStringLiteral("done"), s.done}};
    const std::optional<DueChip> chip = contextChip(s.due);
    m.insert(QStringLiteral("hasDue"), s.due.has_value());
    m.insert(QStringLiteral("chipText"), chip ? chip->text : QString());
    m.insert(QStringLiteral("chipColor"), chip ? chip->colour : QColor());
    return m;
}

} // namespace

std::optional<ChatContextKind> chatContextKindOf(const QString &type)
{
    if (type == QLatin1String("project"))
        return ChatContextKind::Project;
    if (type == QLatin1String("dm"))
        return ChatContextKind::Dm;
    if (type == QLatin1String("team"))
        return ChatContextKind::Team;
    return std::nullopt;
}

bool isContextEmpty(const ChatContext &c)
{
    return c.facts.isEmpty() && c.people.isEmpty() && !c.dueChip && c.stepsTotal == 0;
}

const ContextFact *firstAccentFact(const ChatContext &c)
{
    for (const ContextFact &f : c.facts)
        if (f.accent)
            return &f;
    return nullptr;
}

QList<ChatChecklistStep> chatChecklistSteps(const Row &order)
{
    QList<ChatChecklistStep> out;
    const QString text = order.value(QStringLiteral("checklist")).toString().trimmed();
    if (text.isEmpty())
        return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return out;
    const QString deadlineText = order.value(QStringLiteral("deadline")).toString();
    const QDateTime deadline = parseIsoDateTime(deadlineText);
    static const QRegularExpression suffix(QStringLiteral("^(.*) — до (\\d{1,2})\\.(\\d{1,2})$"));
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        const QVariantMap item = v.toObject().toVariantMap();
        QString caption = item.value(QStringLiteral("text")).toString().trimmed();
        if (caption.isEmpty())
            caption = item.value(QStringLiteral("title")).toString().trimmed();
        if (caption.isEmpty())
            continue;
        ChatChecklistStep step;
        step.due = stepEventTime(item, deadlineText);
        if (!step.due && deadline.isValid())
            step.due = nearestDueFromSuffix(caption, deadline);
        const QRegularExpressionMatch m = suffix.match(caption);
        step.text = m.hasMatch() ? m.captured(1).trimmed() : caption;
        const QVariant done = item.value(QStringLiteral("done"));
        step.done = done.typeId() == QMetaType::Bool && done.toBool();
        out.append(step);
    }
    return out;
}

std::optional<std::pair<double, QDateTime>> nextPromisedPayment(const Rows &payments)
{
    std::optional<std::pair<double, QDateTime>> best;
    for (const Row &p : payments) {
        if (!p.value(QStringLiteral("paidAt")).toString().isEmpty())
            continue;
        const QDateTime planned = parseIsoDateTime(p.value(QStringLiteral("plannedAt")).toString());
        if (!planned.isValid())
            continue;
        if (!best || planned < best->second)
            best = std::pair<double, QDateTime>(parseAmount(p.value(QStringLiteral("amount"))), planned);
    }
    return best;
}

ChatContext buildProjectContext(const Rows &assignments, const Row &order, const Rows &payments)
{
    ChatContext c;
    c.kind = ChatContextKind::Project;
    const double income = computeOrderIncome(order);
    const double budget = getClientBudget(order);
    const QVariant statusValue = order.value(QStringLiteral("status"));
    c.status = canonicalStatus(statusValue);
    const double received = computeReceivedIncome(isCompletedStatus(statusValue), payments, budget, income);
    c.dueChip = contextChip(orderDeadline(order));
    const QString client = contextText(order, "clientName");

    if (income > 0)
        c.facts.append({QStringLiteral("Гонорар"), formatMoney(income), false});
    if (income > 0 && received > 0)
        c.facts.append({QStringLiteral("Получено"), formatMoney(received), false});
    if (income > 0 && income - received > 0.5)
        c.facts.append({QStringLiteral("Ждём на счёт"), formatMoney(income - received), true});
    if (budget > income + 0.5)
        c.facts.append({QStringLiteral("Бюджет клиента"), formatMoney(budget), false});
    if (const auto promised = nextPromisedPayment(payments))
        c.facts.append({QStringLiteral("Обещан платёж"),
                        formatMoney(promised->first) + QStringLiteral(" · ") + formatDayMonth(promised->second.date()), false});

    for (const Row &a : assignments) {
        ContextPerson p;
        p.unassigned = teamIntField(a.value(QStringLiteral("memberId"))) == 0;
        p.name = p.unassigned ? QStringLiteral("Никого не назначили") : contextText(a, "memberName");
        p.role = contextText(a, "role");
        const double amount = teamAmountField(a.value(QStringLiteral("amount")));
        p.amountText = amount > 0 ? formatMoney(amount) : QString();
        c.people.append(p);
    }

    c.subtitle = joinedNonEmpty({client, c.status, c.dueChip ? c.dueChip->text : QString()});

    const QList<ChatChecklistStep> all = chatChecklistSteps(order);
    QList<ChatChecklistStep> open;
    for (const ChatChecklistStep &s : all)
        if (!s.done)
            open.append(s);
    // Dated steps first, earliest first; each date is turned into its instant
    // once, and the sort moves plain pairs, never the steps themselves.
    QList<std::pair<qint64, qsizetype>> byDue;
    byDue.reserve(open.size());
    for (qsizetype i = 0; i < open.size(); ++i) {
        const std::optional<QDateTime> &due = open.at(i).due;
        const qint64 key = !due ? std::numeric_limits<qint64>::max()
                                : due->isValid() ? due->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        byDue.append({key, i});
    }
    std::stable_sort(byDue.begin(), byDue.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype n = 0; n < byDue.size() && n < kContextStepLimit; ++n)
        c.steps.append(open.at(byDue.at(n).second));
    c.stepsTotal = int(all.size());
    c.stepsDone = c.stepsTotal - int(open.size());

    c.title = client.isEmpty() ? QStringLiteral("Чат проекта") : client;
    c.kindLabel = QStringLiteral("Заказ");
    c.peopleCaption = QStringLiteral("на заказе");
    return c;
}

ChatContext buildDirectContext(const std::optional<MemberSettlement> &settlement, const Row &member,
                               const QStringList &openOrderTitles)
{
    ChatContext c;
    c.kind = ChatContextKind::Dm;
    const QString rate = memberRateText(member);
    const QString role = contextText(member, "role");
    if (!rate.isEmpty())
        c.facts.append({QStringLiteral("Ставка"), rate, false});
    if (settlement) {
        const MemberSettlement &s = *settlement;
        if (s.accrued > 0)
            c.facts.append({QStringLiteral("Начислено"), formatMoney(s.accrued), false});
        if (s.paid > 0)
            c.facts.append({QStringLiteral("Выплачено"), formatMoney(s.paid), false});
        if (s.accrued - s.paid > 0.5)
            c.facts.append({QStringLiteral("Долг"), formatMoney(s.accrued - s.paid), true});
        if (s.seconds > 0)
            c.facts.append({QStringLiteral("Отработано"),
                            QString::number(qint64(std::round(double(s.seconds) / 3600.0))) + QStringLiteral(" ч · всё время"),
                            false});
    }
    c.subtitle = joinedNonEmpty({role, rate});
    c.title = c.subtitle;
    for (const QString &t : openOrderTitles)
        c.people.append({t, QString(), QString(), false});
    c.kindLabel = QStringLiteral("Участник");
    c.peopleCaption = QStringLiteral("сейчас на заказах");
    return c;
}

QString teamPeopleWord(qint64 n)
{
    const qint64 m10 = n % 10;
    const qint64 m100 = n % 100;
    return m10 >= 2 && m10 <= 4 && !(m100 >= 11 && m100 <= 14) ? QStringLiteral("человека") : QStringLiteral("человек");
}

ChatContext buildTeamContext(const MemberSettlements &settlements, const Rows &members)
{
    ChatContext c;
    c.kind = ChatContextKind::Team;
    const Rows active = activeMembers(members);
    const TeamPayoutTotals totals = sumTeamPayouts(active, settlements);
    const QString head = QString::number(active.size()) + QLatin1Char(' ') + teamPeopleWord(active.size()) + QStringLiteral(" в деле");
    if (totals.accrued > 0)
        c.facts.append({QStringLiteral("Начислено"), formatMoney(totals.accrued), false});
    if (totals.paid > 0)
        c.facts.append({QStringLiteral("Выплачено"), formatMoney(totals.paid), false});
    if (totals.owed > 0.5)
        c.facts.append({QStringLiteral("Долг команде"), formatMoney(totals.owed), true});
    for (const Row &m : active) {
        ContextPerson p;
        p.name = contextText(m, "name");
        p.role = contextText(m, "role");
        if (const MemberSettlement *s = settlements.find(teamIntField(m.value(QStringLiteral("id"))))) {
            const double owed = s->accrued - s->paid;
            if (owed > 0.5)
                p.amountText = formatMoney(owed);
        }
        c.people.append(p);
    }
    c.subtitle = head;
    c.title = head;
    c.kindLabel = QStringLiteral("Команда");
    c.peopleCaption = QStringLiteral("в команде");
    return c;
}

std::optional<ChatContext> loadChatContext(Database &db, const Row &chat)
{
    const std::optional<ChatContextKind> kind = chatContextKindOf(chat.value(QStringLiteral("type")).toString());
    if (!kind)
        return std::nullopt;
    const auto readExpenses = [&db] { return db.query(QStringLiteral("expenses"), {}, {}, {}, QStringLiteral("id DESC")); };
    const auto readSessions = [&db] { return db.rawQuery(QStringLiteral("SELECT * FROM work_sessions ORDER BY startedAt DESC")); };
    switch (*kind) {
    case ChatContextKind::Project: {
        const QVariant task = chat.value(QStringLiteral("taskId"));
        const qint64 taskId = chatIntField(task);
        if (task.isNull() || taskId == 0)
            return std::nullopt;
        const std::optional<Row> order = orderRowForChat(db, taskId);
        if (!order)
            return std::nullopt;
        const Rows payments = listOrderPayments(db, taskId);
        const Rows assignments = listOrderAssignments(db, taskId);
        return buildProjectContext(assignments, *order, payments);
    }
    case ChatContextKind::Dm: {
        const std::optional<qint64> memberId = directChatMemberId(db, chat);
        if (!memberId)
            return std::nullopt;
        const std::optional<Row> member = teamMemberById(db, *memberId);
        if (!member)
            return std::nullopt;
        const Rows assignments = listAllAssignments(db);
        const MemberSettlements settlements = computeMemberSettlements(assignments, readExpenses(), readSessions());
        QHash<qint64, Row> live;
        for (const Row &n : listNotes(db))
            live.insert(teamIntField(n.value(QStringLiteral("id"))), n);
        QStringList titles;
        for (const Row &a : assignments) {
            if (teamIntField(a.value(QStringLiteral("memberId"))) != *memberId)
                continue;
            const auto it = live.constFind(teamIntField(a.value(QStringLiteral("taskId"))));
            if (it == live.constEnd())
                continue;
            const QVariant status = it->value(QStringLiteral("status"));
            if (isCompletedStatus(status) || isCancelledStatus(status))
                continue;
            const QString title = it->value(QStringLiteral("title")).toString().trimmed();
            if (title.isEmpty() || titles.contains(title))
                continue;
            titles.append(title);
        }
        std::optional<MemberSettlement> mine;
        if (const MemberSettlement *s = settlements.find(*memberId))
            mine = *s;
        return buildDirectContext(mine, *member, titles);
    }
    case ChatContextKind::Team: {
        const Rows members = listTeamMembers(db);
        const MemberSettlements settlements = computeMemberSettlements(listAllAssignments(db), readExpenses(), readSessions());
        return buildTeamContext(settlements, members);
    }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<ChatContext>> loadChatContext(Row chat)
{
    auto d = co_await DatabaseService::instance().getDatabase();
    co_return loadChatContext(*d, chat);
}

QVariantMap chatContextToMap(const ChatContext &c)
{
    QVariantList facts;
    for (const ContextFact &f : c.facts)
        facts.append(QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("value"), f.value},
                                 {QStringLiteral("accent"), f.accent}});
    QVariantList people;
    for (const ContextPerson &p : c.people)
        people.append(QVariantMap{{QStringLiteral("name"), p.name},
                                  {QStringLiteral("role"), p.role},
                                  {QStringLiteral("amountText"), p.amountText},
                                  {QStringLiteral("unassigned"), p.unassigned}});
    QVariantList steps;
    for (const ChatChecklistStep &s : c.steps)
        steps.append(stepToMap(s));
    const ContextFact *accent = firstAccentFact(c);
    const char *kind = c.kind == ChatContextKind::Project ? "project" : c.kind == ChatContextKind::Dm ? "dm" : "team";
    return {{QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("kindLabel"), c.kindLabel},
            {QStringLiteral("subtitle"), c.subtitle},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("status"), c.status},
            {QStringLiteral("hasDue"), c.dueChip.has_value()},
            {QStringLiteral("dueText"), c.dueChip ? c.dueChip->text : QString()},
            {QStringLiteral("dueColor"), c.dueChip ? c.dueChip->colour : QColor()},
            {QStringLiteral("facts"), facts},
            {QStringLiteral("people"), people},
            {QStringLiteral("peopleCaption"), c.peopleCaption},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("stepsDone"), c.stepsDone},
            {QStringLiteral("stepsTotal"), c.stepsTotal},
            {QStringLiteral("accentValue"), accent ? accent->value : QString()},
            {QStringLiteral("empty"), isContextEmpty(c)}};
}

} // namespace tarvolen
