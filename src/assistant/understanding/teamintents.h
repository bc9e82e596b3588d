#pragma once

#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tarvolen {

class AssistantScreenState;

// The roster and the people on orders from a sentence.

// `team`'s action means taking people off an order.
bool isTakeOffAction(const QString &action);

// The changes `update_member` reads, in the order the reply lists them
// (archivedAt null when a person comes back to the list).
struct MemberChanges
{
    QStringList columns;
    Row values;
    bool isEmpty() const { return columns.isEmpty(); }
};
MemberChanges readMemberChanges(const JsonNode &fields);
// "роль дизайнер, ставка, ₽ 2000.0"; a cleared archivedAt reads "вернул в список".
QString memberChangesText(const MemberChanges &changes);

QCoro::Task<void> applyTeamIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyUpdateMemberIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyAssignEditIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
