#pragma once

#include "data/database.h"
#include "expenses.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

namespace tarvolen {

// The narrow money page's finance rows: every order that is not cancelled with
// income or own expenses; keys `task`, `title`, `client`, `income` (income),
// `expense` (own expenses) and `profit` (income − expense), in the orders' order.
Rows buildMoneyPageRows(const Rows &orders, const ExpenseSplitByOrder &split);
// Every order by its id.
QHash<qint64, Row> ordersById(const Rows &orders);
// The live orders' titles by id (a null title as empty), read once per data
// state: a screen made again with nothing changed does not walk every order.
QCoro::Task<QHash<qint64, QString>> loadOrderTitles();

// The tax percent a new order takes: its own non-empty `taxPercent` text, else
// the scheme's percent for the client (a company when its `company` is set)
// as plain number text, empty when 0.
QCoro::Task<QString> resolveOrderTaxPercentText(Row order, qint64 clientId);
// The same for a client row at hand (one about to be inserted, too).
QString orderTaxPercentText(const QString &ownPercent, const std::optional<Row> &client);

} // namespace tarvolen
