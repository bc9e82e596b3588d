#pragma once

#include "data/database.h"

#include <QHash>
#include <QList>
#include <QPair>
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

// When each field of a record was last changed, on a clock every device
// reads alike (milliseconds since the epoch, times 1000, plus a counter), and
// a hash of the value it was changed to: a field whose value no longer has
// that hash was changed here since.
struct FieldClock
{
    qint64 at = 0; // 0: not known (a row of an older build)
    quint64 hash = 0;
};
using FieldClocks = QHash<QString, FieldClock>;
inline const QString kWriteClock = QStringLiteral("~at"); // the write as a whole (a deletion has only this)
quint64 valueHash(const QVariant &value);
QString clocksText(const FieldClocks &clocks);
FieldClocks clocksFromText(const QString &json);
// The clocks of a row received with per-field times `at` (missing: 0).
FieldClocks clocksOfRow(const Row &row, const QHash<QString, qint64> &at, qint64 writeAt);
// The clocks of the local row now: a field changed since `stored` takes `editAt`.
FieldClocks clocksAfterEdit(const std::optional<Row> &row, const FieldClocks &stored, qint64 editAt);
// The latest time among the clocks.
qint64 latestClock(const FieldClocks &clocks);

// Two writes of one record neither was made from: fields changed by only one
// side keep that change; a field both changed keeps the later change (equal
// times: the larger device id, as the version rule breaks ties).
struct Merged
{
    Row row;
    FieldClocks clocks;
    bool deleted = false;
    bool localLost = false; // a change of this device gave way
    bool remoteLost = false; // a change of the other device gave way
    bool localKept = false; // the result is not the other device's write: it must be sent
};
Merged mergeWrites(const std::optional<Row> &local, const FieldClocks &localClocks, const QString &localDevice,
                   const std::optional<Row> &remote, const FieldClocks &remoteClocks, const QString &remoteDevice);

// The server version each record was last in step at on this device (the
// version a local edit is made from, sent with it), the clocks of the
// record's fields as this device holds them, and the writes of other
// devices a merge here replaced, to be named with the next push.
struct Base
{
    qint64 version = 0;
    FieldClocks clocks;
    QList<QPair<QString, qint64>> replaced; // device, version
    QString device; // whose write this device holds (the tie rule's origin)
};
void ensureBaseTable(Database &db);
std::optional<Base> baseOf(Database &db, const QString &table, qint64 id);
std::optional<qint64> baseVersion(Database &db, const QString &table, qint64 id);
void setBase(Database &db, const QString &table, qint64 id, const Base &base);
void setBase(Database &db, const QString &table, qint64 id, qint64 version, const QString &device);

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
// The record as its screens name it ("клиент «Иван Петров»", "расход «Бензин»
// — 1500 ₽, 14.03"); recordName when the row says nothing of itself.
QString recordLabel(const QString &table, qint64 id, const std::optional<Row> &row);
// The sync page's and the important feed's text for replaced writes: those
// replaced, then those sent above a version that does not read here; each
// list the first five names, then how many more.
QString lostEditsText(const QList<LostEdit> &edits);
// The line on the sync page and in the important feed for local edits that
// another device's newer version replaced.
QString lostEditsLine(const QStringList &names);
// The line for edits of this device sent again above a version of another
// device that cannot be read here.
QString unreadableKeptLine(const QStringList &names);

} // namespace syncconflict

} // namespace tarvolen
