#pragma once

#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

namespace tarvolen {

// The connections overview: one tile per connection, those that work under
// "РАБОТАЕТ", the rest under "МОЖНО ПОДКЛЮЧИТЬ".
class IntegrationsScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList liveTiles READ liveTiles NOTIFY changed)
    Q_PROPERTY(QVariantList otherTiles READ otherTiles NOTIFY changed)
    Q_PROPERTY(bool autoLoad MEMBER m_autoLoad)
public:
    enum class Status { Live, Action, Blocked, Planned };

    explicit IntegrationsScreenState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool avitoWorking() const { return m_avitoWorking; }
    QVariantList tiles() const;
    QVariantList liveTiles() const;
    QVariantList otherTiles() const;

    void classBegin() override {}
    void componentComplete() override;

    // On mount and whenever a page opened from the screen closes.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadIntegrations();

    static QString statusLabel(Status s);
    static QString statusTone(Status s); // success, warning, muted

Q_SIGNALS:
    void changed();

private:
    QHash<QString, bool> m_linked;
    bool m_avitoWorking = false;
    bool m_loading = true;
    bool m_autoLoad = true;
};

} // namespace tarvolen
