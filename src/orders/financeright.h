#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvolen {

// The finance right: every writer of money (an order's amount, fee and tax,
// payments, expenses, a person's rate, a person's pay on an order) passes
// requireFinanceRight() itself, so no screen or intent can skip it. It lives
// here, the lowest library those writers share.

// The code of the AppError a writer throws without the right; screens show
// kFinanceRefusalText for it.
inline const QString kFinanceRightError = QStringLiteral("finance_right");
inline const QString kFinanceRefusalText = QStringLiteral("Финансы правит только владелец базы");

// Whether this user may change money; the app fills it at start from the team
// workspace. Unset means no: a missing wire must never grant the right, so a
// program without the team (a tool) wires the own workspace's yes itself.
std::function<bool()> &financeRightCheck();
bool hasFinanceRight();
// The wire of a program that only ever has the own workspace.
void grantOwnWorkspaceFinanceRight();
// Throws AppError kFinanceRightError without the right.
void requireFinanceRight();
// The refusal text when the exception is that refusal; empty otherwise.
QString financeRefusalText(const std::exception &e);
// Awaits a money write: the refusal text when it was refused for the finance
// right, empty when it went through; any other failure goes on.
template <typename T>
QCoro::Task<QString> financeRefusalOf(QCoro::Task<T> write)
{
    // No co_await inside a handler: the text is kept and returned after it.
    QString refused;
    try {
        co_await std::move(write);
    } catch (const std::exception &e) {
        refused = financeRefusalText(e);
        if (refused.isEmpty())
            throw;
    }
    co_return refused;
}

// Whether writing `values` over `stored` changes one of these columns (a
// value written as it is stored changes nothing; NULL and "" are one).
bool changesColumns(const Row &stored, const Row &values, const QStringList &columns);

} // namespace tarvolen
