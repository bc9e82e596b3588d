#include "aiproxy.h"

#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "ecmaregex.h"
#include "masker.h"
#include "platform/clock.h"
#include "platform/net/jsonnode.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudsettings.h"
#include "sync/remoteconfig.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("ai");

QCoro::Task<void> sleepMs(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await waitForSignal(&timer, &QTimer::timeout, std::chrono::milliseconds(ms + 60000));
}

QString defaultToken()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        return {};
    const std::optional<CloudSession> session = client->session();
    return session ? session->accessToken : QString();
}

QString statusMessage(int status, const QString &body)
{
    switch (status) {
    case 429:
        return QStringLiteral("Дневной лимит ИИ исчерпан — он обновится завтра. Остальное приложение работает как обычно.");
    case 402:
        return QStringLiteral("Закончился баланс ИИ. Нужно пополнить счёт — приложение при этом работает, не понимает "
                              "только свободные фразы.");
    case 401:
        return QStringLiteral("ИИ-сервис не распознал аккаунт. Перезайдите в приложение; если повторится — сообщите в "
                              "поддержку.");
    default:
        break;
    }
    if (status == 400 && body.contains(QLatin1String("supported API model names")))
        return QStringLiteral("Сервис ИИ сменил название модели, поэтому разбор текста сейчас не работает. Это лечится на "
                              "сервере, без обновления приложения. Напишите в «Чат с разработчиком», если не поправится "
                              "за час.");
    return QStringLiteral("Сервер ИИ ответил ошибкой ") + QString::number(status)
         + QStringLiteral(". Подробности записал в журнал (О приложении → Диагностика).");
}

// A reply body as UTF-8; anything else is the decoder's error.
QString strictUtf8(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    if (decoder.hasError())
        throw std::runtime_error("ответ ИИ не в UTF-8");
    return text;
}

} // namespace

QString classifyNetworkError(const HttpReply &failure)
{
    if (failure.failure == HttpReply::Failure::Timeout)
        return QStringLiteral("timeout");
    switch (QNetworkReply::NetworkError(failure.networkError)) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("dns");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("timeout");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("refused");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("unreachable");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("reset");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("tls");
    default:
        break;
    }
    // The rest of the network layer (codes below 100) has no word of its own.
    if (failure.networkError > 0 && failure.networkError < 100)
        return QStringLiteral("socket");
    return QStringLiteral("other");
}

AiProxyClient &AiProxyClient::instance()
{
    static AiProxyClient client;
    return client;
}

AiProxyClient::AiProxyClient() { resetForTest(); }

void AiProxyClient::resetForTest()
{
    m_baseUrl = CloudSettings::fromBuild().backendUrl;
    m_timings = AiProxyTimings();
    m_token = defaultToken;
    m_enabled = [] { return RemoteConfig::instance().isFeatureEnabled(QStringLiteral("feature.ai"), true); };
    m_accountId.clear();
    m_warmUpStamp.reset();
}

QUrl AiProxyClient::aiProxyUrl() const
{
    static const QRegularExpression trailing(QStringLiteral("/+$"));
    QString base = m_baseUrl;
    base.remove(trailing);
    return QUrl(base + QStringLiteral("/functions/v1/ai-proxy"));
}

QString AiProxyClient::aiAccountId()
{
    if (!m_accountId.isEmpty())
        return m_accountId;
    static const QRegularExpression valid(QStringLiteral("^TRV-[A-Z0-9-]{3,40}$"));
    QString id;
    try {
        id = Prefs::instance().string(QStringLiteral("acc_id")).trimmed();
    } catch (...) {
        id.clear();
    }
    m_accountId = valid.match(id).hasMatch() ? id : QStringLiteral("TRV-OWN-LOCAL-0000");
    return m_accountId;
}

QByteArray aiRequestBody(const QList<AiChatMessage> &messages, bool json, int maxTokens, double temperature)
{
    QStringList wire;
    for (const AiChatMessage &m : messages)
        wire << JsonObjectWriter().add(QStringLiteral("role"), m.role).add(QStringLiteral("content"), m.text).toJson();
    JsonObjectWriter w;
    w.add(QStringLiteral("model"), "deepseek-v4-flash")
        .addRaw(QStringLiteral("messages"), jsonArrayText(wire))
        .add(QStringLiteral("temperature"), temperature)
        .add(QStringLiteral("max_tokens"), qint64(std::max(maxTokens, 1000)))
        .add(QStringLiteral("stream"), false);
    if (json)
        w.addRaw(QStringLiteral("response_format"), JsonObjectWriter().add(QStringLiteral("type"), "json_object").toJson());
    return w.toJson().toUtf8();
}

QCoro::Task<QString> AiProxyClient::chatComplete(QList<AiChatMessage> messages, int maxTokens, double temperature,
                                                 bool json)
{
    for (AiChatMessage &m : messages)
        if (m.role.isEmpty())
            m.role = QStringLiteral("user");
    QString answer = co_await callAiProxy(std::move(messages), json, maxTokens, temperature);
    co_return answer;
}

QCoro::Task<QString> AiProxyClient::callAiProxy(QList<AiChatMessage> messages, bool json, int maxTokens,
                                                double temperature)
{
    // Without an address the request would go to a relative path: no retry could ever reach a model.
    if (!isConfigured()) {
        logInfo(kTag, QStringLiteral("запрос не отправлен: в сборке нет адреса сервера ИИ"));
        throw AiProxyException(QStringLiteral("В этой сборке нет языковой модели, поэтому свободный текст здесь не "
                                              "разбирается. Остальное приложение работает как обычно."),
                               false, true);
    }
    if (m_enabled && !m_enabled()) {
        logInfo(kTag, QStringLiteral("запрос отклонён рубильником feature.ai"));
        throw AiProxyException(QStringLiteral("Разбор текста сейчас выключен — мы чиним его на сервере. Остальное "
                                              "приложение работает как обычно: заказы, деньги и команда на месте."),
                               false);
    }
    const QByteArray body = aiRequestBody(messages, json, maxTokens, temperature);
    const QString account = aiAccountId();
    const QString token = m_token ? m_token() : QString();
    const AiProxyTimings timings = m_timings;
    const QUrl url = aiProxyUrl();
    logInfo(kTag, QStringLiteral("запрос(proxy): ") + QString::number(messages.size()) + QStringLiteral(" сообщ., json=")
                      + (json ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", maxTokens=")
                      + QString::number(maxTokens));

    QElapsedTimer started;
    started.start();
    std::optional<HttpReply> reply;
    HttpReply lastFailure;
    int attempt = 0;
    const int attempts = int(timings.attemptTimeoutsMs.size());
    for (attempt = 1; attempt <= attempts; ++attempt) {
        HttpCall call;
        call.method = HttpCall::Method::Post;
        call.url = url;
        call.headers = {{"Content-Type", "application/json"}, {"X-Tarvolen-Account", account.toUtf8()}};
        if (!token.isEmpty())
            call.headers.append({"Authorization", "Bearer " + token.toUtf8()});
        call.body = body;
        call.timeoutMs = timings.attemptTimeoutsMs.at(attempt - 1);
        call.maxBodyBytes = timings.maxBodyBytes;
        call.texts.timeout = QStringLiteral("прокси ИИ не ответил за %1 с");
        call.texts.tooLarge = QStringLiteral("ответ ИИ больше %1 КБ");
        call.texts.redirect = QStringLiteral("прокси ИИ переадресует на другой адрес (%1)");
        // A fresh connection for each attempt: nothing carries over.
        QNetworkAccessManager nam;
        HttpReply r = co_await sendHttp(nam, call);
        if (r.failure == HttpReply::Failure::TooLarge)
            throw std::runtime_error(r.errorText.toStdString());
        if (r.ok()) {
            if ((r.status == 502 || r.status == 503 || r.status == 504) && attempt < attempts) {
                logWarn(kTag, QStringLiteral("шлюз ответил ") + QString::number(r.status) + QStringLiteral(", попытка ")
                                  + QString::number(attempt) + QStringLiteral(" из ") + QString::number(attempts));
                co_await sleepMs(attempt * timings.retryStepMs);
                continue;
            }
            reply = std::move(r);
            break;
        }
        lastFailure = r;
        logWarn(kTag, QStringLiteral("попытка ") + QString::number(attempt) + QStringLiteral(" (proxy) не удалась: ")
                          + r.errorText);
        if (attempt < attempts)
            co_await sleepMs(attempt * timings.retryStepMs);
    }
    const qint64 elapsed = started.nsecsElapsed() / 1000 / 1000;
    TelemetryService &telemetry = TelemetryService::instance();

    if (!reply) {
        const QString reason = classifyNetworkError(lastFailure);
        logError(kTag, QStringLiteral("нет связи с прокси после всех попыток (причина: ") + reason + QLatin1Char(')'),
                 ErrorInfo{QStringLiteral("NetworkError"), lastFailure.errorText, true});
        const QVariantMap props{{QStringLiteral("reason"), reason},
                                {QStringLiteral("ms"), elapsed},
                                {QStringLiteral("attempts"), attempts},
                                {QStringLiteral("host"), url.host()}};
        const QString event = QStringLiteral("ai_fail");
        co_await telemetry.trackEvent(event, props);
        throw AiProxyException(QStringLiteral("нет связи"), true);
    }

    if (reply->status == 200) {
        const QString text = strictUtf8(reply->body);
        const JsonNode root = parseJson(text); // a body that is not JSON is the decoder's error
        const JsonNode *choices = root.member(QStringLiteral("choices"));
        if (!choices || !choices->isArray() || choices->items.isEmpty()) {
            logError(kTag, QStringLiteral("пустой ответ (choices) за ") + QString::number(elapsed) + QStringLiteral(" мс"));
            throw AiProxyException(QStringLiteral("Пустой ответ ИИ"), false);
        }
        QString answer;
        if (const JsonNode *message = choices->items.first().member(QStringLiteral("message")))
            if (const JsonNode *content = message->member(QStringLiteral("content")))
                answer = content->kind == JsonNode::String ? content->text
                       : content->kind == JsonNode::Null   ? QString()
                                                           : content->toText();
        QString line = QStringLiteral("ответ ") + QString::number(answer.size()) + QStringLiteral(" симв. за ")
                     + QString::number(elapsed) + QStringLiteral(" мс");
        const JsonNode *usage = root.member(QStringLiteral("usage"));
        if (usage && usage->isObject()) {
            const auto token = [usage](const char *key) {
                const JsonNode *v = usage->member(QString::fromLatin1(key));
                return v && v->kind != JsonNode::Null ? v->toText() : QString();
            };
            const QString cached = token("prompt_cache_hit_tokens");
            line += QStringLiteral(" · токены ") + token("prompt_tokens") + QLatin1Char('+') + token("completion_tokens")
                  + QStringLiteral(" (из кэша ") + (cached.isEmpty() ? QStringLiteral("—") : cached) + QLatin1Char(')');
        }
        logInfo(kTag, line);
        if (elapsed > timings.slowMs) {
            const QVariantMap props{{QStringLiteral("ms"), elapsed},
                                    {QStringLiteral("attempts"), attempt},
                                    {QStringLiteral("in_msgs"), int(messages.size())}};
            const QString event = QStringLiteral("ai_slow");
            co_await telemetry.trackEvent(event, props);
        }
        co_return answer;
    }

    const QString bodyText = QString::fromUtf8(reply->body);
    logError(kTag, QStringLiteral("HTTP ") + QString::number(reply->status) + QStringLiteral(" за ")
                       + QString::number(elapsed) + QStringLiteral(" мс: ")
                       + (bodyText.size() > 300 ? bodyText.left(300) : bodyText));
    const QString reason = QStringLiteral("http_") + QString::number(reply->status);
    const QVariantMap props{{QStringLiteral("reason"), reason},
                            {QStringLiteral("ms"), elapsed},
                            {QStringLiteral("host"), url.host()}};
    const QString event = QStringLiteral("ai_fail");
    co_await telemetry.trackEvent(event, props);
    throw AiProxyException(statusMessage(reply->status, bodyText), false);
}

QCoro::Task<void> AiProxyClient::warmUpAiProxy()
{
    if (!isConfigured())
        co_return;
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    if (m_warmUpStamp && now - *m_warmUpStamp < m_timings.warmUpIntervalMs)
        co_return;
    m_warmUpStamp = now;
    HttpCall call;
    call.method = HttpCall::Method::Post;
    call.url = aiProxyUrl();
    call.headers = {{"Content-Type", "application/json"}};
    call.body = "{\"messages\":[]}";
    call.timeoutMs = m_timings.warmUpTimeoutMs;
    QNetworkAccessManager nam;
    co_await sendHttp(nam, call); // the answer does not matter
}

QCoro::Task<QString> askLlmPlain(QString text)
{
    PersonalDataMasker masker;
    const QString masked = masker.maskText(text);
    QList<AiChatMessage> messages{{QStringLiteral("user"), masked}};
    QString answer = co_await AiProxyClient::instance().chatComplete(std::move(messages), 1000, 0.4, false);
    if (masker.hasLabels())
        answer = masker.unmaskText(answer);
    co_return answer;
}

} // namespace tarvolen
