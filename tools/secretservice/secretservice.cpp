#include "secretservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

namespace tarvolen::secretservice {

namespace {

const QString kName = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceIface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kPromptIface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kPromptPrefix = QStringLiteral("/org/freedesktop/secrets/prompt/");
const QString kControlPath = QStringLiteral("/org/tarvolen/SecretStandIn");
const QString kControlIface = QStringLiteral("org.tarvolen.SecretStandIn");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusObjectPath none() { return QDBusObjectPath(QStringLiteral("/")); }

QVariant emptyPaths() { return QVariant::fromValue(QList<QDBusObjectPath>{}); }

} // namespace

SecretServiceStandIn::SecretServiceStandIn(QObject *parent)
    : QDBusVirtualObject(parent)
{
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
}

bool SecretServiceStandIn::start(QString *error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = QStringLiteral("no session bus");
        return false;
    }
    if (!bus.registerVirtualObject(kServicePath, this, QDBusConnection::SubPath)
        || !bus.registerVirtualObject(kControlPath, this, QDBusConnection::SingleNode)) {
        *error = QStringLiteral("objects not registered");
        return false;
    }
    if (!bus.registerService(kName)) {
        *error = QStringLiteral("%1 is taken: %2").arg(kName, bus.lastError().message());
        return false;
    }
    return true;
}

QString SecretServiceStandIn::introspect(const QString &) const { return {}; }

bool SecretServiceStandIn::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString path = message.path();
    const QString iface = message.interface();
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    auto reply = [&](const QList<QVariant> &out) {
        connection.send(message.createReply(out));
        return true;
    };

    if (path == kControlPath && member == QLatin1String("Prompts"))
        return reply({m_prompts});

    if (iface == kProps || member == QLatin1String("GetAll") || member == QLatin1String("Get")) {
        if (member == QLatin1String("GetAll"))
            return reply({QVariantMap{{QStringLiteral("Collections"), emptyPaths()}}});
        return reply({QVariant::fromValue(QDBusVariant(emptyPaths()))});
    }

    if (path.startsWith(kPromptPrefix)) {
        if (member == QLatin1String("Prompt")) {
            ++m_prompts;
            reply({});
            // As gnome-keyring does when the user presses "Отмена": dismissed, no object.
            QDBusMessage done = QDBusMessage::createSignal(path, kPromptIface, QStringLiteral("Completed"));
            done << true << QVariant::fromValue(QDBusVariant(QVariant::fromValue(none())));
            connection.send(done);
            return true;
        }
        return reply({}); // Dismiss
    }

    // A write into the default alias finds no collection behind it (as in
    // gnome-keyring), so the client asks to create one: the desktop's
    // "new keyring password" dialog.
    if (member == QLatin1String("CreateItem")) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("Object does not exist at path “%1”").arg(path)));
        return true;
    }
    if (member == QLatin1String("CreateCollection")) {
        const QString prompt = kPromptPrefix + QString::number(m_nextPrompt++);
        return reply({QVariant::fromValue(none()), QVariant::fromValue(QDBusObjectPath(prompt))});
    }

    if (path != kServicePath) // a session's Close and the like
        return reply({});

    if (member == QLatin1String("OpenSession")) {
        if (args.value(0).toString() != QLatin1String("plain")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                                     QStringLiteral("only plain sessions")));
            return true;
        }
        return reply({QVariant::fromValue(QDBusVariant(QString())),
                      QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/session/1")))});
    }
    if (member == QLatin1String("ReadAlias"))
        return reply({QVariant::fromValue(none())});
    if (member == QLatin1String("SearchItems"))
        return reply({emptyPaths(), emptyPaths()});
    if (member == QLatin1String("Unlock") || member == QLatin1String("Lock"))
        return reply({emptyPaths(), QVariant::fromValue(none())});
    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
    return true;
}

} // namespace tarvolen::secretservice
