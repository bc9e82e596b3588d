#pragma once

#include "orders/ui/rowlistmodel.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

// Small pieces the money view-models share; not for other libraries.
namespace tarvolen::stateparts {

// Started, not awaited: a failure is logged and leaves the screen as it was.
// Callers pass what the coroutine needs as parameters, never as lambda
// captures: a capturing coroutine lambda outlives its closure here.
// A write refused for the finance right is told, not only logged.
QCoro::Task<void> toastRefusal(QCoro::Task<void> task);
void detach(QCoro::Task<void> task);
Row expenseRow(qint64 taskId, const QString &category, const QString &title, const QString &amount, const QString &payer);
// View maps become model rows keyed by their "id".
Rows toRows(const QVariant &list);
// Saving the scheme signals no data change; its page closing is the cue.
bool schemeClosed(const QString &pageKey);

} // namespace tarvolen::stateparts
