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

std::optional<QString> localOrigin(const Row &state, const QString &ownDevice)
{
    if (state.value(QStringLiteral("dirty")).toInt() == 1)
        return ownDevice;
    const QVariant origin = state.value(QStringLiteral("originDevice"));
    if (origin.isNull() || !origin.isValid())
        return std::nullopt;
    return origin.toString();
}

void ensureOriginColumn(Database &db)
{
    // Asked every time: a restored or switched file may lack it again.
    if (db.rawQuery(QStringLiteral("SELECT 1 AS x FROM pragma_table_info('sync_state') WHERE name = 'originDevice'")).isEmpty())
        addColumnIfMissing(db, QStringLiteral("sync_state"), QStringLiteral("originDevice"), QStringLiteral("TEXT"));
}

void setOrigin(Database &db, const QString &table, qint64 id, const QString &device)
{
    db.rawUpdate(QStringLiteral("UPDATE sync_state SET originDevice = ? WHERE tableName = ? AND recordId = ?"), {device, table, id});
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
