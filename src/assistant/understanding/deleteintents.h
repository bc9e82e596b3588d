#pragma once

#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>

namespace tarvolen {

class AssistantScreenState;
struct LastMention;

// Deleting and restoring by a sentence. Orders and clients go to the trash;
// a person of the roster is removed for good, so that is always asked first.

enum class DeleteTarget { Order, Client, Member };
DeleteTarget readDeleteTarget(const QString &target);

QCoro::Task<void> applyDeleteIntent(AssistantScreenState &state, JsonNode intent, QString message);
QCoro::Task<void> deleteMentioned(AssistantScreenState &state, LastMention mention);
QCoro::Task<void> applyRestoreIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
