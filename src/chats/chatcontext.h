#pragma once

#include "data/database.h"
#include "team/settlements.h"
#include "ui/datetexts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace tarvolen {

// One checklist step of an order as it is shown beside its chat.
struct ChatChecklistStep
{
    QString text;
    std::optional<QDateTime> due;
    bool done = false;
};

enum class ChatContextKind { Project, Dm, Team };

struct ContextFact
{
    QString label;
    QString value;
    bool accent = false; // an amount that calls for attention
};

struct ContextPerson
{
    QString name;
    QString role;
    QString amountText;
    bool unassigned = false; // a role slot without a member
};

// What a chat is about: an order's money, deadline, steps and people; a
// member's rate, money and orders; the team's money and people.
struct ChatContext
{
    ChatContextKind kind = ChatContextKind::Project;
    QString kindLabel;
    QString subtitle;
    QString title;
    QString status;
    std::optional<DueChip> dueChip;
    QList<ContextFact> facts;
    QList<ContextPerson> people;
    QString peopleCaption;
    QList<ChatChecklistStep> steps; // at most 4 open ones
    int stepsDone = 0;
    int stepsTotal = 0;
};

std::optional<ChatContextKind> chatContextKindOf(const QString &type);
bool isContextEmpty(const ChatContext &context);
const ContextFact *firstAccentFact(const ChatContext &context);

// The order's checklist, leniently: anything that is not a list of step
// objects gives no steps.
QList<ChatChecklistStep> chatChecklistSteps(const Row &order);
// The earliest planned, unpaid payment (past dates too; the first of equal dates).
std::optional<std::pair<double, QDateTime>> nextPromisedPayment(const Rows &payments);

ChatContext buildProjectContext(const Rows &assignments, const Row &order, const Rows &payments);
ChatContext buildDirectContext(const std::optional<MemberSettlement> &settlement, const Row &member,
                               const QStringList &openOrderTitles);
ChatContext buildTeamContext(const MemberSettlements &settlements, const Rows &members);
// "человек" or "человека" after a count, as the team's head text says it.
QString teamPeopleWord(qint64 n);

// None for a chat without its order, member or a known type.
std::optional<ChatContext> loadChatContext(Database &db, const Row &chat);
QCoro::Task<std::optional<ChatContext>> loadChatContext(Row chat);

// The views' form: kind as "project"/"dm"/"team", the chip as text and colour.
QVariantMap chatContextToMap(const ChatContext &context);

} // namespace tarvolen
