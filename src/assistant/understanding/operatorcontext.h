#pragma once

#include "assistant/conversation/aiproxy.h"
#include "data/database.h"
#include "money/advisor.h"
#include "money/expenses.h"
#include "money/moneypulse.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace tarvolen {

class AssistantScreenState;

// Cancelled orders count as closed here.
bool isClosedStatus(const QString &status);
QString orderTitle(const Row &order);
QString orderStatusText(const Row &order);
QString formatDueShort(const QString &iso);
QString describeOrderLine(const Row &order);
Rows matchOrdersToQuestion(const Rows &candidates, const QString &question);

struct TeamDebt
{
    double owed = 0;
    int members = 0;
};
QString formatMoneyFacts(const MoneyPulse &pulse, const TeamDebt &team);

// What the summary is made of, read once.
struct SummaryInputs
{
    Rows orders;      // live, newest first
    Rows assignments; // memberId, memberName, role, title, status, deadline
    Rows members;     // name, role
    int clientCount = 0;
    double ownExpensesAllTime = 0;
    ExpenseSplitByOrder split;
    QString moneyFacts;
};

// Income (fees) and profit by the money core, over orders that are not cancelled.
struct SummaryFigures
{
    double income = 0;
    double profit = 0;
    int withoutFee = 0;
};
SummaryFigures summaryFigures(const Rows &orders, double ownExpensesAllTime, const ExpenseSplitByOrder &split);
QString buildDatabaseSummary(const SummaryInputs &in, const QString &question);

// The money facts come from `pulse` when given, else from a pulse of their own.
QCoro::Task<SummaryInputs> loadSummaryInputs(std::optional<MoneyPulse> pulse = std::nullopt);
QCoro::Task<QString> loadMoneyFacts(std::optional<MoneyPulse> pulse = std::nullopt);
QCoro::Task<QString> loadDatabaseSummary(QString question);
// The advisor's points for the prompt; a check that failed never reads as "all clear".
QString doubtfulPointsText(const AdvisorResult &result);
// One pulse serves the money facts and the advisor's check.
QCoro::Task<QString> buildOperatorContext(AssistantScreenState &state, QString question);
QList<AiChatMessage> recentHistoryForLlm(const AssistantScreenState &state);

// The operator's answer, personal data masked on the way out and restored.
QCoro::Task<QString> askOperator(QString question, QString context, QList<AiChatMessage> history = {},
                                 QString extraInstruction = {});
QString operatorSystemPrompt(const QString &today, const QString &extraInstruction, const QString &maskingNote,
                             const QString &maskedContext);

bool isRefusalReply(const QString &text);
bool claimsDoneAction(const QString &text);

} // namespace tarvolen
