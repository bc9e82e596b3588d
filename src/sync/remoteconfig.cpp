#include "remoteconfig.h"

#include "diagnostics/log/logservice.h"
#include "platform/prefs.h"
#include "sync/cloud/cloudbackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <stdexcept>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("config");

QString textOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return v.toVariant().toString();
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

QHash<QString, QString> decodeConfigCache(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    QHash<QString, QString> out;
    if (!doc.isObject())
        return out;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), textOf(it.value()));
    return out;
}

QHash<QString, QString> configFromRows(const QList<QVariantMap> &rows)
{
    QHash<QString, QString> out;
    for (const QVariantMap &row : rows) {
        const QString platform = textOf(row.value(QStringLiteral("platform"))).trimmed();
        if (!platform.isEmpty() && platform != kPlatformKey)
            continue;
        out.insert(textOf(row.value(QStringLiteral("key"))), textOf(row.value(QStringLiteral("value"))));
    }
    return out;
}

RemoteConfig &RemoteConfig::instance()
{
    static RemoteConfig *config = new RemoteConfig;
    return *config;
}

void RemoteConfig::resetForTest()
{
    m_values.clear();
    m_revision = 0;
}

void RemoteConfig::replace(QHash<QString, QString> values)
{
    m_values = std::move(values);
    ++m_revision;
    Q_EMIT revisionChanged();
}

QCoro::Task<void> RemoteConfig::loadCachedRemoteConfig()
{
    const QString text = Prefs::instance().string(kRemoteConfigCacheKey);
    if (text.isEmpty())
        co_return;
    try {
        replace(decodeConfigCache(text));
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("кэш конфига не прочитался: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> RemoteConfig::refreshRemoteConfig()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        co_return;
    QString failure;
    QHash<QString, QString> fresh;
    try {
        CloudQuery query = client->from(QStringLiteral("app_config")).select(QStringLiteral("key,value,platform")).anonymousOnly();
        const CloudRows rows = co_await client->execute(query);
        fresh = configFromRows(rows);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        logWarn(kTag, QStringLiteral("конфиг не обновился: ") + failure);
        co_return;
    }
    QJsonObject cache;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        cache.insert(it.key(), it.value());
    replace(std::move(fresh));
    Prefs::instance().setValue(kRemoteConfigCacheKey, QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact)));
}

bool RemoteConfig::isFeatureEnabled(const QString &key, bool fallback) const
{
    const QString value = m_values.value(key).trimmed().toLower();
    if (value.isEmpty())
        return fallback;
    return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("yes")
        || value == QLatin1String("on");
}

QString RemoteConfig::remoteString(const QString &key, const QString &fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->trimmed().isEmpty())
        return fallback;
    return *it;
}

std::optional<RemoteNotice> RemoteConfig::remoteNotice() const
{
    const QString text = remoteString(QStringLiteral("notice.text")).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString level = remoteString(QStringLiteral("notice.level"), QStringLiteral("info")).trimmed().toLower();
    if (level != QLatin1String("info") && level != QLatin1String("warn") && level != QLatin1String("bad"))
        level = QStringLiteral("info");
    return RemoteNotice{level, text};
}

} // namespace tarvolen
