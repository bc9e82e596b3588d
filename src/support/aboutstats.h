#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace tarvolen {

// What the user's own base holds, one COUNT(*) per table.
struct LocalCounts
{
    int orders = 0;   // live rows of notes with type 'задача'
    int clients = 0;  // live clients
    int messages = 0; // every row of the assistant's conversation
    int team = 0;     // every team member
};
QCoro::Task<LocalCounts> countLocalStats();
// The length of tarvolen.db (its side files not counted); 0 when it cannot be read.
qint64 databaseFileSize();

// "—" below a byte, "3.5 МБ" from a mebibyte, else whole kibibytes "1024 КБ".
QString formatDatabaseSize(qint64 bytes);
// Rounded half away from zero, digits grouped by three with a plain space,
// never an exponent however large.
QString groupThousands(double value);

// The numeric entries of an answer of public_stats; empty for anything that
// is not an object.
QMap<QString, double> readPublicStats(const QVariant &answer);
// The answer of public_stats, or nothing when the cloud is off or the call failed.
QCoro::Task<std::optional<QMap<QString, double>>> fetchPublicStats();

} // namespace tarvolen
