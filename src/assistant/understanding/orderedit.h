#pragma once

#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvolen {

class AssistantScreenState;
class PipelineTable;

// "update_task": one sentence changes an order's columns.

// What one update would write, worked out before anything is written.
struct OrderUpdatePlan
{
    QStringList columns; // in the order the reply lists them
    Row values;
    QString amountChange; // "сумма +50 000 ₽ → 80 000 ₽" when amountAdd moved the budget
    QString clientName;   // the order moves to this client
    bool newClient = false; // inserted in the same write
    QString question;     // asked before writing, unless confirmed
};

// `client` is the existing client the name found (none: a new one).
OrderUpdatePlan planOrderUpdate(const Row &order, const JsonNode &fields, const std::optional<Row> &client);

QCoro::Task<void> applyUpdateTaskIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyOrderUpdate(AssistantScreenState &state, JsonNode update, bool confirmed = false);

// Puts update_task, add_subtask and stage_edit into the pipeline's table.
void installOrderEditHandlers(PipelineTable &table);

} // namespace tarvolen
