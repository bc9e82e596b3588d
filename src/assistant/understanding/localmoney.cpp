// The written forms of money from a client and of our own spending.
#include "localintents.h"

namespace tarvolen {

std::optional<JsonNode> readPaymentIntent(const QString &, const LocalContext &) { return std::nullopt; }

std::optional<JsonNode> readExpenseIntent(const QString &, const LocalContext &) { return std::nullopt; }

} // namespace tarvolen
