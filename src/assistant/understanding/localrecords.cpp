// The written forms of a new client and of a reminder or task with a time.
#include "localintents.h"

namespace tarvolen {

std::optional<JsonNode> readClientIntent(const QString &, const LocalContext &) { return std::nullopt; }

std::optional<JsonNode> readReminderIntent(const QString &, const LocalContext &) { return std::nullopt; }

} // namespace tarvolen
