#include "legalacceptance.h"

#include "documents/legaldocuments.h"
#include "platform/clock.h"
#include "platform/prefs.h"

namespace tarvolen {

namespace {
const QString kAcceptVersionPref = QStringLiteral("legal_accept_version");
const QString kAcceptDatePref = QStringLiteral("legal_accept_date");

// Local time without a zone, milliseconds always, microseconds when not zero.
QString acceptanceStamp()
{
    const Clock &clock = Clock::instance();
    const QDateTime now = clock.now();
    QString text = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int micros = int(clock.microsSinceEpoch() % 1000);
    if (micros > 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}
} // namespace

void recordLegalAcceptance()
{
    Prefs::instance().setValue(kAcceptVersionPref, kLegalEdition);
    Prefs::instance().setValue(kAcceptDatePref, acceptanceStamp());
}

std::optional<LegalAcceptance> loadLegalAcceptance()
{
    const Prefs &p = Prefs::instance();
    if (!p.contains(kAcceptVersionPref) || !p.contains(kAcceptDatePref))
        return std::nullopt;
    QString date = p.string(kAcceptDatePref);
    // Microseconds beyond the milliseconds are dropped for reading.
    const int dot = date.indexOf(QLatin1Char('.'));
    if (dot > 0 && date.size() > dot + 4)
        date.truncate(dot + 4);
    const QDateTime at = QDateTime::fromString(date, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return LegalAcceptance{p.string(kAcceptVersionPref), at};
}

bool legalEditionAccepted() { return Prefs::instance().string(kAcceptVersionPref) == kLegalEdition; }

} // namespace tarvolen
