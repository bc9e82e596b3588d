#pragma once

#include <QDBusAbstractAdaptor>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace tarvolen {

// One copy per session: two would deliver every reminder twice and race on
// the database. The first copy owns the application id on the session bus
// and answers org.freedesktop.Application; a later start asks it to show its
// window and ends. Without a session bus a lock file in the runtime
// directory decides, taken over from a copy that died.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { First, Handed, Refused };

    explicit SingleInstance(QString appId, QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome claim();
    // Frees the name and the lock (before a new version starts).
    void release();

    QString objectPath() const;
    static QString lockPath(const QString &appId);

Q_SIGNALS:
    // Another start asked to be shown, with the activation token it found.
    void activateRequested(const QString &token);

private:
    friend class ApplicationAdaptor;
    QString m_appId;
    bool m_onBus = false;
    std::unique_ptr<QLockFile> m_lock;
};

class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance *owner);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData);

private:
    SingleInstance *m_owner;
};

// The activation token of this start, from the launcher's environment.
QString activationTokenFromEnvironment();

} // namespace tarvolen
