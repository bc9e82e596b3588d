#pragma once

#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>

namespace tarvolen {

class AssistantScreenState;

// Money said in a sentence: expenses (with a tax percent and unpaid roles),
// money received or promised, and corrections of payments and expenses.

// A sum under 1000 was said in thousands when the thousandfold still fits
// within 1.5 of what the client pays in all (budget or fee, the larger):
// a payment is the client's money, never only the fee.
double applyPaymentThousands(double amount, double budget, double income);
// "6.0" for 6, "6.5" for 6.5: the percent as a decimal with a point.
QString taxTitlePercent(double percent);
// "prepay", "final", "milestone" or "payment" as given; else inferred.
QString inferPaymentKind(const QString &given, double amount, double remaining, double fullPrice, bool hasPayments,
                         double paidSum);
// "предоплата", "остаток" or "платёж".
QString paymentKindLabel(const QString &kind);

QCoro::Task<void> applyExpenseIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyAddPaymentIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyPaymentEditIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyExpenseEditIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
