#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The release the update service announces, as the shell shows it (the
// top bar's chip, the narrow layout's banner). The app keeps it in step with
// the service and plugs in the postponement; the shell never includes it.
class AvailableUpdate : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AvailableUpdate)
    QML_SINGLETON
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(int build READ build NOTIFY changed)
public:
    struct Release
    {
        QString version;
        int build = 0;
        bool mandatory = false;
        bool operator==(const Release &) const = default;
    };

    static AvailableUpdate &instance();
    static AvailableUpdate *create(QQmlEngine *, QJSEngine *);

    bool present() const { return m_release.has_value(); }
    QString version() const { return m_release ? m_release->version : QString(); }
    int build() const { return m_release ? m_release->build : 0; }
    std::optional<Release> release() const { return m_release; }
    void set(std::optional<Release> release);

    // Whether the user postponed this release, and postponing it; none
    // plugged in: never postponed, nothing stored.
    std::function<bool(const Release &)> isDismissed;
    std::function<void(const Release &)> dismiss;

Q_SIGNALS:
    void changed();

private:
    AvailableUpdate() = default;
    std::optional<Release> m_release;
};

// The narrow layout's strip over its pages: shown while a release is
// announced that the user has not postponed; its close button postpones it.
class UpdateBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
public:
    explicit UpdateBannerState(QObject *parent = nullptr);

    bool shown() const;
    QString text() const;
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    void follow();
    std::optional<int> m_askedBuild;
    bool m_dismissed = false;
};

} // namespace tarvolen
