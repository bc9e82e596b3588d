#pragma once

#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>

namespace tarvolen {

// One message in, one intent out: the model's object with its member order,
// personal data restored in every value, or {"intent":"chat","_parseError":true}.
// Errors of the language-model client reach the caller.
QCoro::Task<JsonNode> routeIntent(QString message, QString recentMentions);
// The system text the router sends (without the masking note).
QString routerSystemText(const QString &recentMentions, const QDateTime &now);

} // namespace tarvolen
