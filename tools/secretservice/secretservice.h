#pragma once

#include <QDBusVirtualObject>

namespace tarvolen::secretservice {

// org.freedesktop.secrets with no default collection: reads find nothing,
// a write makes the client ask to create the default collection, and the
// prompt for it completes as dismissed. The control object
// /org/tarvolen/SecretStandIn (interface org.tarvolen.SecretStandIn) answers
// Prompts() with how many prompts were shown.
class SecretServiceStandIn final : public QDBusVirtualObject
{
    Q_OBJECT
public:
    explicit SecretServiceStandIn(QObject *parent = nullptr);
    // Registers the objects and takes the name on the session bus.
    bool start(QString *error);
    int prompts() const { return m_prompts; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    int m_prompts = 0;
    int m_nextPrompt = 1;
};

} // namespace tarvolen::secretservice
