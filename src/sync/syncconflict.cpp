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
}

void setOrigin(Database &db, const QString &table, qint64 id, const QString &device)
{
    db.rawInsert(QStringLiteral("INSERT INTO sync_origin (tableName, recordId, device) VALUES (?, ?, ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET device = excluded.device"),
                 {table, id, device});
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

} // namespace tarvolen::syncconflict
