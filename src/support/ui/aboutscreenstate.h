#pragma once

#include "support/aboutlinks.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// "О приложении": the base's own figures, the platform's live ones, the
// developer's unread replies, the release on offer, documents and ways out.
// Everything is read once when it opens; late answers are dropped.
class AboutScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool localLoading READ localLoading NOTIFY localChanged)
    Q_PROPERTY(int ordersCount READ ordersCount NOTIFY localChanged)
    Q_PROPERTY(int clientsCount READ clientsCount NOTIFY localChanged)
    Q_PROPERTY(int messagesCount READ messagesCount NOTIFY localChanged)
    Q_PROPERTY(int teamCount READ teamCount NOTIFY localChanged)
    Q_PROPERTY(QString databaseSize READ databaseSize NOTIFY localChanged)
    Q_PROPERTY(bool publicLoading READ publicLoading NOTIFY publicChanged)
    Q_PROPERTY(bool publicOffline READ publicOffline NOTIFY publicChanged)
    Q_PROPERTY(bool live READ live NOTIFY publicChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY publicChanged)
    Q_PROPERTY(double moneyTracked READ moneyTracked NOTIFY publicChanged)
    Q_PROPERTY(double ordersProcessed READ ordersProcessed NOTIFY publicChanged)
    Q_PROPERTY(double peopleActivated READ peopleActivated NOTIFY publicChanged)
    Q_PROPERTY(double recordsEncrypted READ recordsEncrypted NOTIFY publicChanged)
    Q_PROPERTY(double voiceNotes READ voiceNotes NOTIFY publicChanged)
    Q_PROPERTY(double downtimeSeconds READ downtimeSeconds NOTIFY publicChanged)
    Q_PROPERTY(int unreadReplies READ unreadReplies NOTIFY unreadChanged)
    Q_PROPERTY(QString releaseVersion READ releaseVersion NOTIFY releaseChanged)
    Q_PROPERTY(bool showDonation READ showDonation CONSTANT)
    Q_PROPERTY(bool showStore READ showStore CONSTANT)
    Q_PROPERTY(QVariantList documents READ documents CONSTANT)
    Q_PROPERTY(QString acceptanceLine READ acceptanceLine CONSTANT)
    Q_PROPERTY(bool canRestartTutorial READ canRestartTutorial NOTIFY tutorialChanged)
public:
    explicit AboutScreenState(QObject *parent = nullptr);

    bool localLoading() const { return m_localLoading; }
    int ordersCount() const { return m_orders; }
    int clientsCount() const { return m_clients; }
    int messagesCount() const { return m_messages; }
    int teamCount() const { return m_team; }
    QString databaseSize() const;
    bool publicLoading() const { return m_publicLoading; }
    bool publicOffline() const { return m_publicOffline; }
    bool live() const { return !m_publicLoading && !m_publicOffline; }
    QString statusText() const;
    double moneyTracked() const { return stat("money_tracked"); }
    double ordersProcessed() const { return stat("orders_processed"); }
    double peopleActivated() const { return stat("people_activated"); }
    double recordsEncrypted() const { return stat("records_encrypted"); }
    double voiceNotes() const { return stat("voice_notes"); }
    double downtimeSeconds() const { return stat("downtime_seconds"); }
    int unreadReplies() const { return m_unread; }
    QString releaseVersion() const;
    bool showDonation() const;
    bool showStore() const;
    QVariantList documents() const;
    QString acceptanceLine() const;
    bool canRestartTutorial() const;

    // The three loads, started once, none awaited.
    Q_INVOKABLE void load();
    Q_INVOKABLE static QString groupThousands(double value);
    Q_INVOKABLE void openDonation();
    Q_INVOKABLE void openStore();
    Q_INVOKABLE void openSupportChat();
    Q_INVOKABLE void restartTutorial();
    Q_INVOKABLE void sendTestNotification();

    QCoro::Task<void> loadLocalStats();
    QCoro::Task<void> loadPublicStats();
    QCoro::Task<void> loadUnreadReplies();
    QCoro::Task<void> openSupportChatAndRecount();
    QCoro::Task<void> sendTestNotificationFromAbout();

Q_SIGNALS:
    void localChanged();
    void publicChanged();
    void unreadChanged();
    void releaseChanged();
    void tutorialChanged();

private:
    double stat(const char *key) const;
    bool m_loaded = false;
    bool m_localLoading = true;
    int m_orders = 0, m_clients = 0, m_messages = 0, m_team = 0;
    qint64 m_databaseBytes = 0;
    bool m_publicLoading = true;
    bool m_publicOffline = false;
    QMap<QString, double> m_public;
    int m_unread = 0;
};

} // namespace tarvolen
