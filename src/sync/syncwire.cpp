#include "syncwire.h"

#include "data/schema.h"
#include "payloadcipher.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "sync/cloud/cloudclient.h"

#include <QCryptographicHash>
#include <QJsonValue>

namespace tarvolen {

namespace {

QString cursorBindingKey(const QString &scope) { return kPullCursorKey + QLatin1Char('_') + scope + QStringLiteral("_bound"); }

QString cursorBinding(const QString &userId, const QString &keyText)
{
    return userId + QLatin1Char(' ') + workspaceKeyHash(keyText);
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> integerOf(const QVariant &v)
{
    if (!isNumber(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!(d >= -9.0e18 && d <= 9.0e18) || d != double(qint64(d)))
            return std::nullopt;
        return qint64(d);
    }
    return v.toLongLong();
}

bool isTwoBase64Parts(const QString &payload)
{
    const qsizetype dot = payload.indexOf(QLatin1Char('.'));
    if (dot <= 0 || payload.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return false;
    return decodeStrictBase64(payload.left(dot)).has_value() && decodeStrictBase64(payload.mid(dot + 1)).has_value();
}

} // namespace

bool isSyncedTable(const QString &table) { return syncedTables().contains(table); }

std::optional<RemoteSyncRow> readRemoteSyncRow(const QVariantMap &row, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<RemoteSyncRow> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    RemoteSyncRow out;
    const QVariant table = row.value(QStringLiteral("table_name"));
    if (table.typeId() != QMetaType::QString)
        return fail(QStringLiteral("нет table_name"));
    out.table = table.toString();
    if (!isSyncedTable(out.table))
        return fail(QStringLiteral("чужая таблица ") + out.table.left(64));
    const std::optional<qint64> id = integerOf(row.value(QStringLiteral("record_id")));
    if (!id)
        return fail(QStringLiteral("нет record_id"));
    out.recordId = *id;
    if (row.contains(QStringLiteral("version")) && !row.value(QStringLiteral("version")).isNull()) {
        const std::optional<qint64> version = integerOf(row.value(QStringLiteral("version")));
        if (!version)
            return fail(QStringLiteral("version не число"));
        if (*version < 0 || *version > kMaxSyncVersion)
            return fail(QStringLiteral("version вне допустимого"));
        out.version = *version;
    }
    const QVariant deleted = row.value(QStringLiteral("deleted"));
    out.deleted = deleted.typeId() == QMetaType::Bool && deleted.toBool();
    const QVariant team = row.value(QStringLiteral("team_id"));
    if (!team.isNull()) {
        if (team.typeId() != QMetaType::QString)
            return fail(QStringLiteral("team_id не текст"));
        out.teamId = team.toString();
    }
    const QVariant payload = row.value(QStringLiteral("encrypted_payload"));
    if (!payload.isNull()) {
        if (payload.typeId() != QMetaType::QString)
            return fail(QStringLiteral("encrypted_payload не текст"));
        const QString text = payload.toString();
        if (text.size() > kMaxPayloadChars)
            return fail(QStringLiteral("encrypted_payload слишком длинный"));
        if (!isTwoBase64Parts(text))
            return fail(QStringLiteral("encrypted_payload не из двух частей Base64"));
        out.payload = text;
    } else if (!out.deleted) {
        return fail(QStringLiteral("нет encrypted_payload"));
    }
    const QVariant updatedAt = row.value(QStringLiteral("updated_at"));
    if (updatedAt.typeId() != QMetaType::QString || updatedAt.toString().isEmpty())
        return fail(QStringLiteral("нет updated_at"));
    out.updatedAt = updatedAt.toString();
    const QVariant device = row.value(QStringLiteral("device_id"));
    if (device.typeId() == QMetaType::QString)
        out.deviceId = device.toString();
    return out;
}

QJsonObject syncUpsertObject(const QString &userId, const std::optional<QString> &teamId, const QString &table,
                             qint64 recordId, qint64 version, const QString &deviceId, bool deleted,
                             const QString &payload, const QString &updatedAt)
{
    QJsonObject o;
    o.insert(QStringLiteral("user_id"), userId);
    o.insert(QStringLiteral("team_id"), teamId ? QJsonValue(*teamId) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("table_name"), table);
    o.insert(QStringLiteral("record_id"), recordId);
    o.insert(QStringLiteral("version"), version);
    o.insert(QStringLiteral("device_id"), deviceId);
    o.insert(QStringLiteral("deleted"), deleted);
    o.insert(QStringLiteral("encrypted_payload"), payload.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(payload));
    o.insert(QStringLiteral("updated_at"), updatedAt);
    return o;
}

QString syncPayloadJson(const Row &row, const SyncMeta &meta)
{
    JsonObjectWriter w;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key() != kSyncMetaKey)
            w.addVariant(it.key(), it.value());
    JsonObjectWriter m;
    if (meta.base)
        m.addVariant(QStringLiteral("base"), *meta.base);
    if (meta.at)
        m.addVariant(QStringLiteral("at"), *meta.at);
    if (!meta.fieldAt.isEmpty()) {
        JsonObjectWriter c;
        for (auto it = meta.fieldAt.constBegin(); it != meta.fieldAt.constEnd(); ++it)
            c.addVariant(it.key(), it.value());
        m.addRaw(QStringLiteral("c"), c.toJson());
    }
    if (!meta.replaced.isEmpty()) {
        QStringList items;
        for (const auto &[device, version] : meta.replaced)
            items << jsonArrayText({jsonValueText(device), QString::number(version)});
        m.addRaw(QStringLiteral("r"), jsonArrayText(items));
    }
    w.addRaw(kSyncMetaKey, m.toJson());
    return w.toJson();
}

SyncMeta takeSyncMeta(Row *row)
{
    SyncMeta meta;
    const QVariant v = row->take(kSyncMetaKey);
    if (v.typeId() != QMetaType::QVariantMap)
        return meta;
    const QVariantMap m = v.toMap();
    const auto bounded = [](const QVariant &v) -> std::optional<qint64> {
        const std::optional<qint64> n = integerOf(v);
        return n && *n >= 0 && *n <= kMaxSyncVersion ? n : std::nullopt;
    };
    meta.base = bounded(m.value(QStringLiteral("base")));
    meta.at = bounded(m.value(QStringLiteral("at")));
    const QVariantMap c = m.value(QStringLiteral("c")).toMap();
    for (auto it = c.constBegin(); it != c.constEnd(); ++it)
        if (const std::optional<qint64> at = bounded(it.value()))
            meta.fieldAt.insert(it.key(), *at);
    for (const QVariant &item : m.value(QStringLiteral("r")).toList()) {
        const QVariantList pair = item.toList();
        if (pair.size() == 2 && pair.at(0).typeId() == QMetaType::QString)
            if (const std::optional<qint64> v = bounded(pair.at(1)))
                meta.replaced.append({pair.at(0).toString(), *v});
    }
    return meta;
}

QString syncRowJson(const Row &row)
{
    JsonObjectWriter w;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        w.addVariant(it.key(), it.value());
    return w.toJson();
}

std::optional<Row> syncRowFromJson(const QString &json)
{
    try {
        const QVariant v = variantFromJson(json.toUtf8());
        if (v.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        return v.toMap();
    } catch (...) {
        return std::nullopt;
    }
}

QString syncUtcNow() { return toIsoUtc(Clock::instance().now()); }

QString makeDeviceId()
{
    const QByteArray random = Random::instance().bytes(8).toHex();
    const qint64 ms = Clock::instance().now().toMSecsSinceEpoch();
    return QString::fromLatin1(random) + QString::number(ms, 16);
}

QString workspaceKeyHash(const QString &keyText)
{
    if (keyText.isEmpty())
        return QStringLiteral("-");
    // A domain prefix keeps this hash from matching any other use of the key.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("tarvolen-cursor-key:"));
    h.addData(keyText.toUtf8());
    return QString::fromLatin1(h.result().toHex().left(16));
}

QString readPullCursor(const QString &scope, const QString &userId, const QString &keyText)
{
    Prefs &p = Prefs::instance();
    const QString key = kPullCursorKey + QLatin1Char('_') + scope;
    QString cursor = p.string(key);
    if (cursor.isEmpty())
        cursor = p.string(kPullCursorKey);
    if (cursor.isEmpty())
        return kEpochCursor;
    // A cursor read by another user or under another key (or one stored
    // before cursors were bound) skipped rows this pair never saw.
    if (p.string(cursorBindingKey(scope)) != cursorBinding(userId, keyText))
        return kEpochCursor;
    return cursor;
}

void storePullCursor(const QString &scope, const QString &cursor, const QString &userId, const QString &keyText)
{
    Prefs &p = Prefs::instance();
    p.setValue(kPullCursorKey + QLatin1Char('_') + scope, cursor);
    p.setValue(cursorBindingKey(scope), cursorBinding(userId, keyText));
}

void removePullCursor(const QString &scope)
{
    Prefs &p = Prefs::instance();
    p.remove(kPullCursorKey + QLatin1Char('_') + scope);
    p.remove(cursorBindingKey(scope));
    p.remove(kPullCursorKey);
}

} // namespace tarvolen
