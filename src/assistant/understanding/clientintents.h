#pragma once

#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

namespace tarvolen {

class AssistantScreenState;

// The address book and the user's own requisites from a sentence.

// The marker of a client created with an order: it counts as no description.
inline const QString kAutoClientNotes = QStringLiteral("создан автоматически из задачи");

// The columns an `add_client` fills on a client that already exists: only
// the empty ones (or the automatic description), never an overwrite.
Row clientFillIns(const Row &stored, const JsonNode &intent);
// The requisites `update_profile` saves, in the order collected.
QList<QPair<QString, QString>> collectRequisites(const JsonNode &intent);

QCoro::Task<void> applyAddClientIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyUpdateClientIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyUpdateProfileIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
