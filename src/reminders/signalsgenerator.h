#pragma once

#include "data/database.h"
#include "orders/orderstore.h"

#include <QDateTime>
#include <QCoroTask>

namespace tarvolen {

// Scans the orders, their payments and chats and files what needs the
// user's eye: overdue deliveries, silent orders, late payments, money still
// owed after delivery and, from the 20th, last month's tax to set aside.
// The keys carry the week (the month for the tax), so one fact is filed once
// a week however often this runs. Never throws; a run asked for while one
// runs is skipped.
QCoro::Task<void> generateSignals();

// The order and payment columns the generator reads, for a read of the same rows elsewhere.
const QStringList &signalOrderColumns(bool taxDue);
const QStringList &signalPaymentColumns();

// Milliseconds since 1970 UTC over a week, rounded down: it turns on Thursdays at 00:00 UTC.
qint64 signalWeekNumber(const QDateTime &now);

struct ImportantEvent;
// The money candidates of the orders, in order (late payments, the rest after
// delivery, the tax line last), leaving out those whose key is filed. Reads
// the tax preferences; the company clients are given by lower-cased name.
QList<ImportantEvent> moneySignalCandidates(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now,
                                            qint64 week, const QSet<QString> &companyClients,
                                            const QSet<QString> &filed = {});

} // namespace tarvolen
