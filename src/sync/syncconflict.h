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

// The local tables of origins, bases and replaced writes, created on first use by each database.
void ensureOriginTable(Database &db);
void setOrigin(Database &db, const QString &table, qint64 id, const QString &device);

// The server version each record was last in step at on this device: the
// version a local edit is made from, sent with it.
void ensureBaseTable(Database &db);
std::optional<qint64> baseVersion(Database &db, const QString &table, qint64 id);
void setBase(Database &db, const QString &table, qint64 id, qint64 version);

// A write of this device that another device's version replaced, kept in
// the transaction of the rows that replaced it, so a stop loses none.
struct LostEdit
{
    QString table;
    qint64 id = 0;
    qint64 version = 0;
    bool localDeleted = false; // the replaced write was a deletion
    bool remoteDeleted = false; // the version that replaced it is a deletion
    bool unreadable = false; // the version the server keeps cannot be read here
    QString label; // the record as its screens name it
    QString seenAt;
};
void ensureLostTable(Database &db);
// False when this write was kept already (one write, one notice).
bool keepLostEdit(Database &db, const LostEdit &l);
// Kept ones not yet put in the important feed, oldest first; then marked.
QList<LostEdit> unpublishedLostEdits(Database &db);
void markLostEditsPublished(Database &db, const QList<LostEdit> &edits);
// Those kept since `sinceUtc` (ISO-8601), oldest first.
QList<LostEdit> lostEditsSince(Database &db, const QString &sinceUtc);

// "клиент №12": what the user calls a record of a synced table.
QString recordName(const QString &table, qint64 id);
// The line on the sync page and in the important feed for local edits that
// another device's newer version replaced.
QString lostEditsLine(const QStringList &names);
// The line for edits of this device sent again above a version of another
// device that cannot be read here.
QString unreadableKeptLine(const QStringList &names);

} // namespace syncconflict

} // namespace tarvolen
