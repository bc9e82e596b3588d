#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

namespace tarvolen {

struct RemoteNotice
{
    QString level; // "info", "warn" or "bad"
    QString text;
};

inline const QString kRemoteConfigCacheKey = QStringLiteral("remote_config_cache_v1");

// The developer's switches and notice from the backend table app_config,
// cached in the preferences so they act from the first second of a start.
class RemoteConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    static RemoteConfig &instance();

    QCoro::Task<void> loadCachedRemoteConfig();
    QCoro::Task<void> refreshRemoteConfig();

    bool isFeatureEnabled(const QString &key, bool fallback = true) const;
    QString remoteString(const QString &key, const QString &fallback = {}) const;
    std::optional<RemoteNotice> remoteNotice() const;
    int revision() const { return m_revision; }
    QHash<QString, QString> values() const { return m_values; }

    void resetForTest();

Q_SIGNALS:
    void revisionChanged();

private:
    RemoteConfig() = default;
    void replace(QHash<QString, QString> values);

    QHash<QString, QString> m_values;
    int m_revision = 0;
};

// The cache's JSON object as a map of texts; not an object gives an empty
// map. Throws on text that is not JSON at all.
QHash<QString, QString> decodeConfigCache(const QString &text);
// app_config rows as the map this build reads: rows for all platforms and
// for this one, in the order given, the last of a key winning.
QHash<QString, QString> configFromRows(const QList<QVariantMap> &rows);

} // namespace tarvolen
