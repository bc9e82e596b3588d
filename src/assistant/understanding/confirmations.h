#pragma once

#include "platform/net/jsonnode.h"

#include <QString>
#include <optional>

namespace tarvolen {

// The yes/no question an intent asks before it changes data.
struct IntentConfirmation
{
    QString question;
    QString details;
    QString confirmLabel;
    bool destructive = false;
};

std::optional<IntentConfirmation> buildIntentConfirmation(const JsonNode &intent);
// "label: value" for each non-empty member, in the model's order, joined by " · ".
QString summarizeFields(const JsonNode &fields);
// The same for a roster card: the kind, the rate and the archive in words.
QString summarizeMemberFields(const JsonNode &fields);
QString refOrLastDiscussed(const QString &ref);
QString formatShortDate(const QString &iso);
QString formatMinutesRu(qint64 minutes);

} // namespace tarvolen
