#pragma once

#include "data/database.h"
#include "money/expenses.h"
#include "money/moneypulse.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

namespace tarvolen {

// What the quick answers read, loaded once per question.
struct QuickData
{
    Rows orders; // live, newest first
    int clientCount = 0;
    double ownExpensesAllTime = 0;
    ExpenseSplitByOrder split;
    // The pulse's month figures: recognised income and own expenses of this
    // month and of the one before.
    PeriodTotals month;
};

// Pure: the answer for the data, or none when the text is not such a question.
std::optional<QString> quickAnswerFor(const QString &text, const QuickData &data, const QDate &today);
// Reads the data only for a text that is one of the questions.
QCoro::Task<std::optional<QString>> answerQuickQuestion(QString text);

} // namespace tarvolen
