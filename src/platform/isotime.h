#pragma once

#include <QDateTime>
#include <QString>

namespace tarvolen {

// The one local form every stored date is written in: yyyy-MM-ddTHH:mm:ss.zzz.
// Sums and sorts compare these as text, so nothing else may write dates.
QString toIsoLocal(const QDateTime &t);
QString isoNow(); // Clock::instance().now() in that form
// UTC with milliseconds and "Z", as the change-capture triggers write it.
QString toIsoUtc(const QDateTime &t);

// Reads every form the data can hold: the local form, with or without
// milliseconds, a zone designator or offset, a bare date, a space for "T".
// An invalid QDateTime when the text is not a date.
QDateTime parseIsoDateTime(const QString &text);
// The same reading, but a zone designator or offset keeps the text's own
// fields (date() and time() answer what was written) instead of moving to local time.
QDateTime parseIsoDateTimeFields(const QString &text);

} // namespace tarvolen
