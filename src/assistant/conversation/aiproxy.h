#pragma once

#include "platform/net/http.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tarvolen {

// Every failure of a language-model request. The message is shown to the
// user as it stands; `network` is set only when no HTTP reply came back;
// `noModel` when this build has no backend to ask (no request was made).
class AiProxyException : public std::runtime_error
{
public:
    AiProxyException(const QString &message, bool network, bool noModel = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_network(network)
        , m_noModel(noModel)
    {
    }
    QString message() const { return m_message; }
    bool network() const { return m_network; }
    bool noModel() const { return m_noModel; }
    // No model could be reached: none configured, or no reply after the retries.
    bool modelUnreachable() const { return m_network || m_noModel; }

private:
    QString m_message;
    bool m_network;
    bool m_noModel;
};

// What a caller builds: role "system", "user" or "assistant", and the text.
struct AiChatMessage
{
    QString role;
    QString text;
};

// The attempts' limits and the waits between them, replaced in tests.
struct AiProxyTimings
{
    QList<int> attemptTimeoutsMs{20000, 30000, 45000};
    int retryStepMs = 600;  // the wait after attempt n is n times this
    int slowMs = 8000;      // a success above this is reported as slow
    int warmUpTimeoutMs = 8000;
    qint64 warmUpIntervalMs = 10 * 60 * 1000;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

// The reason word of a failure that brought no HTTP reply: our own time
// limit, or the network layer's error code.
QString classifyNetworkError(const HttpReply &failure);

// The only road to the language model: the backend's ai-proxy function.
class AiProxyClient
{
public:
    static AiProxyClient &instance();

    // backendBaseUrl without trailing slashes + "/functions/v1/ai-proxy".
    QUrl aiProxyUrl() const;
    // A build without a backend address has no model: nothing is sent then.
    bool isConfigured() const { return !m_baseUrl.trimmed().isEmpty(); }
    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    void setTimings(const AiProxyTimings &timings) { m_timings = timings; }
    const AiProxyTimings &timings() const { return m_timings; }
    // The session's access token, empty without one (defaults to the cloud client's).
    void setTokenSource(std::function<QString()> source) { m_token = std::move(source); }
    // The remote switch feature.ai (defaults to RemoteConfig).
    void setFeatureSwitch(std::function<bool()> enabled) { m_enabled = std::move(enabled); }

    QCoro::Task<QString> chatComplete(QList<AiChatMessage> messages, int maxTokens, double temperature,
                                      bool json = false);
    // `messages` are wire messages: role and content.
    QCoro::Task<QString> callAiProxy(QList<AiChatMessage> messages, bool json, int maxTokens, double temperature);
    QCoro::Task<void> warmUpAiProxy();
    QString aiAccountId();

    void resetForTest();

private:
    AiProxyClient();

    QString m_baseUrl;
    AiProxyTimings m_timings;
    std::function<QString()> m_token;
    std::function<bool()> m_enabled;
    QString m_accountId;
    std::optional<qint64> m_warmUpStamp; // ms since epoch on the clock
};

// One user message, masked on the way out and restored on the way back.
QCoro::Task<QString> askLlmPlain(QString text);

// The request body, members in the order the function reads them.
QByteArray aiRequestBody(const QList<AiChatMessage> &messages, bool json, int maxTokens, double temperature);

} // namespace tarvolen
