#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tarvolen {

struct LegalAcceptance
{
    QString edition;
    QDateTime acceptedAt;
};

// Stores the current edition, then the moment (local time, milliseconds).
void recordLegalAcceptance();
// Nothing when the edition is missing or the date does not read as one.
std::optional<LegalAcceptance> loadLegalAcceptance();
// Whether the stored edition is the current one.
bool legalEditionAccepted();

} // namespace tarvolen
