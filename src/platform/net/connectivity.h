#pragma once

#include <QObject>
#include <QStringList>

namespace tarvolen {

// The platform's view of the network: the kinds of connection up right now
// ("none" when there is none), and a signal whenever that changes.
class Connectivity : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QStringList connectionKinds() const = 0;

    static Connectivity &instance();
    // Replace the process seam; takes ownership.
    static void setInstance(Connectivity *seam);

Q_SIGNALS:
    void changed(const QStringList &kinds);
};

// QNetworkInformation: "wifi", "ethernet", "mobile", "bluetooth", "other" or
// "none". Without a backend on this system it reports "other" (reachability
// unknown) and never changes, so nothing waits on it for good.
class SystemConnectivity final : public Connectivity
{
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);
    QStringList connectionKinds() const override;
};

// For tests: the kinds are set by hand.
class FakeConnectivity final : public Connectivity
{
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    QStringList connectionKinds() const override { return m_kinds; }
    void setKinds(const QStringList &kinds)
    {
        m_kinds = kinds;
        Q_EMIT changed(m_kinds);
    }

private:
    QStringList m_kinds{QStringLiteral("other")};
};

} // namespace tarvolen
