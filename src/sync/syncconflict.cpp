#include "syncconflict.h"

#include "data/schema.h"

#include <QHash>

namespace tarvolen::syncconflict {

bool remoteWins(qint64 localVersion, const std::optional<QString> &localDevice, qint64 remoteVersion,
                const QString &remoteDevice)
{
    if (remoteVersion != localVersion)
        return remoteVersion > localVersion;
    if (!localDevice)
        return false;
    return remoteDevice.toUtf8() > localDevice->toUtf8();
}

namespace {

// Whose version each record holds, beside sync_state rather than in it: a
// backup or snapshot keeps the shape every build restores.
const QString kCreateOriginTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_origin (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, device TEXT NOT NULL, "
    "PRIMARY KEY (tableName, recordId))");
const bool kOriginShapeRegistered = registerOwnedSchema(QStringLiteral("sync_origin"), {kCreateOriginTable});

const QString kCreateBaseTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_base (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, version INTEGER NOT NULL, "
    "PRIMARY KEY (tableName, recordId))");
const bool kBaseShapeRegistered = registerOwnedSchema(QStringLiteral("sync_base"), {kCreateBaseTable});

const QString kCreateLostTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_lost (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, version INTEGER NOT NULL, "
    "localDeleted INTEGER NOT NULL DEFAULT 0, remoteDeleted INTEGER NOT NULL DEFAULT 0, unreadable INTEGER NOT NULL DEFAULT 0, "
    "label TEXT NOT NULL DEFAULT '', seenAt TEXT NOT NULL, published INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (tableName, recordId, version))");
const bool kLostShapeRegistered = registerOwnedSchema(QStringLiteral("sync_lost"), {kCreateLostTable});

LostEdit lostEditOf(const Row &r)
{
    LostEdit l;
    l.table = r.value(QStringLiteral("tableName")).toString();
    l.id = r.value(QStringLiteral("recordId")).toLongLong();
    l.version = r.value(QStringLiteral("version")).toLongLong();
    l.localDeleted = r.value(QStringLiteral("localDeleted")).toInt() == 1;
    l.remoteDeleted = r.value(QStringLiteral("remoteDeleted")).toInt() == 1;
    l.unreadable = r.value(QStringLiteral("unreadable")).toInt() == 1;
    l.label = r.value(QStringLiteral("label")).toString();
    l.seenAt = r.value(QStringLiteral("seenAt")).toString();
    return l;
}

QList<LostEdit> lostEditsOf(const Rows &rows)
{
    QList<LostEdit> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.append(lostEditOf(r));
    return out;
}

} // namespace

std::optional<QString> localOrigin(Database &db, const QString &table, qint64 id, const Row &state, const QString &ownDevice)
{
    if (state.value(QStringLiteral("dirty")).toInt() == 1)
        return ownDevice;
    const Rows r = db.rawQuery(QStringLiteral("SELECT device FROM sync_origin WHERE tableName = ? AND recordId = ?"),
                               {table, id});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(QStringLiteral("device")).toString();
}

void ensureOriginTable(Database &db)
{
    // Asked every time: a restored or switched file may lack it again.
    Q_UNUSED(kOriginShapeRegistered);
    db.execute(kCreateOriginTable);
    ensureBaseTable(db);
    ensureLostTable(db);
}

void setOrigin(Database &db, const QString &table, qint64 id, const QString &device)
{
    db.rawInsert(QStringLiteral("INSERT INTO sync_origin (tableName, recordId, device) VALUES (?, ?, ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET device = excluded.device"),
                 {table, id, device});
}

void ensureBaseTable(Database &db)
{
    Q_UNUSED(kBaseShapeRegistered);
    db.execute(kCreateBaseTable);
}

std::optional<qint64> baseVersion(Database &db, const QString &table, qint64 id)
{
    const Rows r = db.rawQuery(QStringLiteral("SELECT version FROM sync_base WHERE tableName = ? AND recordId = ?"), {table, id});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(QStringLiteral("version")).toLongLong();
}

void setBase(Database &db, const QString &table, qint64 id, qint64 version)
{
    db.rawInsert(QStringLiteral("INSERT INTO sync_base (tableName, recordId, version) VALUES (?, ?, ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET version = excluded.version"),
                 {table, id, version});
}

void ensureLostTable(Database &db)
{
    Q_UNUSED(kLostShapeRegistered);
    db.execute(kCreateLostTable);
}

bool keepLostEdit(Database &db, const LostEdit &l)
{
    return db.rawInsert(QStringLiteral("INSERT OR IGNORE INTO sync_lost (tableName, recordId, version, localDeleted, remoteDeleted, "
                                       "unreadable, label, seenAt, published) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {l.table, l.id, l.version, l.localDeleted ? 1 : 0, l.remoteDeleted ? 1 : 0, l.unreadable ? 1 : 0, l.label,
                         l.seenAt})
        > 0;
}

QList<LostEdit> unpublishedLostEdits(Database &db)
{
    return lostEditsOf(db.rawQuery(QStringLiteral("SELECT * FROM sync_lost WHERE published = 0 ORDER BY seenAt, tableName, recordId, version")));
}

void markLostEditsPublished(Database &db, const QList<LostEdit> &edits)
{
    db.transaction([&](Database &txn) {
        for (const LostEdit &l : edits)
            txn.rawUpdate(QStringLiteral("UPDATE sync_lost SET published = 1 WHERE tableName = ? AND recordId = ? AND version = ?"),
                          {l.table, l.id, l.version});
    });
}

QList<LostEdit> lostEditsSince(Database &db, const QString &sinceUtc)
{
    return lostEditsOf(db.rawQuery(QStringLiteral("SELECT * FROM sync_lost WHERE seenAt >= ? ORDER BY seenAt, tableName, recordId, version"),
                                   {sinceUtc}));
}

QString recordName(const QString &table, qint64 id)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("notes"), QStringLiteral("заказ")},
        {QStringLiteral("clients"), QStringLiteral("клиент")},
        {QStringLiteral("expenses"), QStringLiteral("расход")},
        {QStringLiteral("team_members"), QStringLiteral("участник команды")},
        {QStringLiteral("task_assignees"), QStringLiteral("исполнитель заказа")},
        {QStringLiteral("chats"), QStringLiteral("чат")},
        {QStringLiteral("chat_participants"), QStringLiteral("участник чата")},
        {QStringLiteral("messages"), QStringLiteral("сообщение")},
        {QStringLiteral("work_sessions"), QStringLiteral("учёт времени")},
        {QStringLiteral("payments"), QStringLiteral("платёж")},
    };
    return names.value(table, QStringLiteral("запись")) + QStringLiteral(" №") + QString::number(id);
}

QString lostEditsLine(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return QStringLiteral("Изменено на другом устройстве: ") + names.join(QStringLiteral(", "))
           + QStringLiteral(". Ваша правка здесь заменена более новой версией.");
}

QString unreadableKeptLine(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return QStringLiteral("Версия с другого устройства здесь не читается: ") + names.join(QStringLiteral(", "))
           + QStringLiteral(". Сохранена ваша правка.");
}

} // namespace tarvolen::syncconflict
