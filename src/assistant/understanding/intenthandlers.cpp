#include "intenthandlers.h"

#include "clientintents.h"
#include "deleteintents.h"
#include "moneyintents.h"
#include "pipeline.h"
#include "teamintents.h"
#include "timeintents.h"

namespace tarvolen {

namespace {

using IntentApply = QCoro::Task<void> (*)(AssistantScreenState &, JsonNode);

void putHandler(PipelineTable &table, const char *name, IntentApply apply)
{
    table.setHandler(QString::fromLatin1(name), [apply](AssistantScreenState &state, JsonNode intent, QString) -> QCoro::Task<void> {
        co_await apply(state, intent);
    });
}

} // namespace

void installRecordIntentHandlers(PipelineTable &table)
{
    putHandler(table, "add_client", &applyAddClientIntent);
    putHandler(table, "update_client", &applyUpdateClientIntent);
    putHandler(table, "update_profile", &applyUpdateProfileIntent);
    putHandler(table, "team", &applyTeamIntent);
    putHandler(table, "update_member", &applyUpdateMemberIntent);
    putHandler(table, "assign_edit", &applyAssignEditIntent);
    putHandler(table, "worklog", &applyWorklogIntent);
    putHandler(table, "work_edit", &applyWorkEditIntent);
    putHandler(table, "restore", &applyRestoreIntent);
    putHandler(table, "expense", &applyExpenseIntent);
    putHandler(table, "add_payment", &applyAddPaymentIntent);
    putHandler(table, "payment_edit", &applyPaymentEditIntent);
    putHandler(table, "expense_edit", &applyExpenseEditIntent);
    table.setHandler(QStringLiteral("delete"), [](AssistantScreenState &state, JsonNode intent, QString message) -> QCoro::Task<void> {
        co_await applyDeleteIntent(state, intent, message);
    });
}

} // namespace tarvolen
