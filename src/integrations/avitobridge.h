#pragma once

#include "avitolead.h"

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace tarvolen {

struct BridgeSettings
{
    bool enabled = false;
    QString token;
    QString url;
};

// A failed inbox read; the message is what the lead panel shows after
// "Лиды не получены: ".
class BridgeError : public std::runtime_error
{
public:
    explicit BridgeError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The client of the user's lead bridge: its settings, the check, the inbox,
// acknowledgements and the poll that turns new leads into important events.
// Every operation reads the settings afresh.
class AvitoBridge : public QObject
{
    Q_OBJECT
public:
    static inline const QString kUrlKey = QStringLiteral("avito_bridge_url");
    static inline const QString kEnabledKey = QStringLiteral("avito_bridge_enabled");
    // Where the token lived in the clear; read only to move it to the secret store.
    static inline const QString kLegacyTokenKey = QStringLiteral("avito_bridge_token");
    static inline const QString kTokenSetKey = QStringLiteral("avito_bridge_token_set");
    static inline const QString kSecretKey = QStringLiteral("avito_bridge_token");
    // The highest lead id already stored as an event: the poll reads after it.
    static inline const QString kCursorKey = QStringLiteral("avito_bridge_last_lead_id");

    static constexpr int kPageSize = 50;
    static constexpr int kMaxPages = 20;
    static constexpr int kPopupId = 175177728;
    static constexpr qint64 kMaxBodyBytes = 2 * 1024 * 1024;

    static AvitoBridge &instance();

    static QString normalizeBridgeUrl(const QString &text);

    QCoro::Task<BridgeSettings> readBridgeSettings();
    // False when the token could not be put in the secret store; the old one
    // then stays as it was. A changed address forgets the poll's place.
    QCoro::Task<bool> saveBridgeSettings(const QString &token, const QString &url,
                                         std::optional<bool> enabled = std::nullopt);

    // None when the bridge and the token are fine, else the message for the user.
    QCoro::Task<std::optional<QString>> checkBridge();
    // The whole waiting inbox from its start, page by page (bounded).
    // Throws BridgeError; empty without a request when intake is off or incomplete.
    QCoro::Task<QList<AvitoLead>> fetchInbox();
    QCoro::Task<bool> ackLead(qint64 id);
    // Stores new leads as important events, one popup per poll; answers how
    // many were new. Polls run one at a time: a second one waits its turn.
    QCoro::Task<int> pollAvitoInbox();
    // The poll at start and on resume, not awaited.
    void startPoll();
    bool polling() const { return m_polling; }

    // Stores the event that stands for a lead; false when it was stored before.
    static QCoro::Task<bool> addLeadEvent(const QString &authorName, const QString &itemTitle, qint64 id,
                                          const QString &text);

    void setTimeoutsForTest(int probeMs, int inboxMs);
    void resetForTest();

Q_SIGNALS:
    void pollFinished(int stored);

private:
    AvitoBridge();
    ~AvitoBridge() override;
    QNetworkAccessManager &network();
    QCoro::Task<QList<AvitoLead>> fetchPage(const BridgeSettings &s, qint64 after);
    QCoro::Task<int> runPoll();

    std::unique_ptr<QNetworkAccessManager> m_nam;
    bool m_polling = false;
    int m_probeTimeoutMs = 8000;
    int m_inboxTimeoutMs = 12000;
};

} // namespace tarvolen
