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

// The same reading as parseIsoDateTime for loops over many rows: the same
// instant and the same local date() and time(), held as a fixed offset from
// UTC (the local one of that instant) instead of local time. A local-time
// QDateTime asks the C library for the zone on every construction and every
// conversion; here the zone's offsets are read once per calendar day and
// kept until the zone changes. Compare such values with each other or with
// localInstant()/asInstant() values: against a local-time QDateTime the
// comparison is still right, only slow.
QDateTime parseIsoInstant(const QString &text);
// A local wall time (midnight when no time is given) as such a fixed-offset value.
QDateTime localInstant(const QDate &date, const QTime &time = QTime(0, 0));
// Any QDateTime as such a value; one that is not local time comes back as it is.
QDateTime asInstant(const QDateTime &t);
// Any QDateTime, whatever its spec, as such a value at the local offset of its
// instant: date() and time() answer the local wall clock. Arithmetic on a
// fixed-offset value keeps the old offset, so a moment moved across a change
// of summer time comes back here to read its local day.
QDateTime toLocalInstant(const QDateTime &t);

} // namespace tarvolen
