#pragma once

#include "data/database.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace tarvolen {

inline const QString kSyncTable = QStringLiteral("sync_metadata");
inline const QString kSyncChannelName = QStringLiteral("sync_metadata_stream");
inline const QString kSyncOnConflict = QStringLiteral("scope_id,table_name,record_id");
inline const QString kEpochCursor = QStringLiteral("1970-01-01T00:00:00Z");
inline const QString kPullCursorKey = QStringLiteral("sync_pull_cursor");
inline const QString kDeviceIdKey = QStringLiteral("sync_device_id");
inline const QString kLastOkAtKey = QStringLiteral("sync_last_ok_at");
inline constexpr int kPushBatchRows = 300;
inline constexpr int kPullPageRows = 500;
// The backend refuses larger payloads; a received one above this is bad input.
inline constexpr int kMaxPayloadChars = 262144;

// Highest record version a device takes or sends: a version that only a
// faulty server could set is an unreadable row, and local edits always
// have room to count up.
inline constexpr qint64 kMaxSyncVersion = 9007199254740991; // 2^53 - 1, exact in every JSON reader

// What a payload carries besides the record, under a key no column has (a
// build that does not know it drops it with the other unknown keys).
inline const QString kSyncMetaKey = QStringLiteral("~sync");
struct SyncMeta
{
    std::optional<qint64> base; // the server version the write was made from
    std::optional<qint64> at; // when the write was made (a clock every device reads alike)
    QHash<QString, qint64> fieldAt; // when each field was last changed
    QList<QPair<QString, qint64>> replaced; // writes (device, version) this one replaced in a merge
};
// The payload plaintext: the row and the meta.
QString syncPayloadJson(const Row &row, const SyncMeta &meta);
// Removes the meta from a decrypted row; a malformed meta counts as none.
SyncMeta takeSyncMeta(Row *row);

bool isSyncedTable(const QString &table);

// One sync_metadata row as received, checked field by field.
struct RemoteSyncRow
{
    QString table;
    qint64 recordId = 0;
    qint64 version = 0;
    bool deleted = false;
    std::optional<QString> teamId;
    std::optional<QString> payload;
    QString updatedAt;
    QString deviceId;
};

// The row, or nothing with the reason in `why`: a missing or mistyped field,
// an unknown table, a payload that is too long or not two Base64 parts.
std::optional<RemoteSyncRow> readRemoteSyncRow(const QVariantMap &row, QString *why = nullptr);

// The upsert object of one record: the nine client columns, all present.
QJsonObject syncUpsertObject(const QString &userId, const std::optional<QString> &teamId, const QString &table,
                             qint64 recordId, qint64 version, const QString &deviceId, bool deleted,
                             const QString &payload, const QString &updatedAt);

// The plaintext of a payload: the local row as compact JSON, values as stored.
QString syncRowJson(const Row &row);
// A decrypted plaintext back to a row; nothing when it is not a JSON object.
std::optional<Row> syncRowFromJson(const QString &json);

// UTC now as the wire writes it: ISO-8601 with milliseconds and "Z".
QString syncUtcNow();

// Sixteen random hex digits and the Unix time in milliseconds in hex.
QString makeDeviceId();

// A short hash naming the key a cursor was read with; never the key.
QString workspaceKeyHash(const QString &keyText);

// The pull cursor of a workspace, bound to the backend user and the
// workspace key it was read with: when either differs, older rows were
// never fetched under them, so the pull starts from the epoch.
QString readPullCursor(const QString &scope, const QString &userId, const QString &keyText);
void storePullCursor(const QString &scope, const QString &cursor, const QString &userId, const QString &keyText);
// Removes the workspace's cursor and the legacy one.
void removePullCursor(const QString &scope);

} // namespace tarvolen
