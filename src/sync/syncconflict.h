#pragma once

#include "data/database.h"

#include <QString>
#include <optional>

namespace tarvolen {

// Which of two versions of one record every device and the server keep.
// The higher version wins. Equal versions from two devices go to the larger
// device id, compared byte by byte (the server's trigger compares the same
// bytes), so all of them end on the same row whatever order the rows come in.
namespace syncconflict {

// localDevice: the device whose version this device holds; nullopt when not
// known (a row from before the origin was kept): then equal versions keep
// the local record.
bool remoteWins(qint64 localVersion, const std::optional<QString> &localDevice, qint64 remoteVersion,
                const QString &remoteDevice);

// The device whose version a sync_state row holds: this one while the row
// is dirty, else the stored origin.
std::optional<QString> localOrigin(Database &db, const QString &table, qint64 id, const Row &state, const QString &ownDevice);

// The local table of origins, created on first use by each database.
void ensureOriginTable(Database &db);
void setOrigin(Database &db, const QString &table, qint64 id, const QString &device);

// "клиент №12": what the user calls a record of a synced table.
QString recordName(const QString &table, qint64 id);
// The line on the sync page and in the important feed for local edits that
// another device's newer version replaced.
QString lostEditsLine(const QStringList &names);

} // namespace syncconflict

} // namespace tarvolen
