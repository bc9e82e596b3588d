#include "socialsignin.h"

#include "diagnostics/log/logservice.h"
#include "documents/requisites.h"
#include "platform/apppaths.h"
#include "platform/net/http.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/signalwait.h"
#include "platform/urlopener.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/syncengine.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <openssl/sha.h>

namespace tarvolen {

namespace {

const QString kSocialTag = QStringLiteral("social");
constexpr int kAvatarTimeoutMs = 15'000;
constexpr int kMaxAvatarSide = 4096;

const QList<std::pair<QByteArray, QByteArray>> &corsHeaders()
{
    static const QList<std::pair<QByteArray, QByteArray>> headers{
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Methods", "POST, GET, OPTIONS"},
        {"Access-Control-Allow-Headers", "content-type"},
        {"Access-Control-Allow-Private-Network", "true"},
    };
    return headers;
}

class ReceiverServer final : public QAbstractHttpServer
{
public:
    explicit ReceiverServer(LoopbackReceiver *owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QByteArray method =
            QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()))).toUpper();
        const auto [status, body] = m_owner->serve(method, request.url(), request.body());
        QHttpServerResponse resp(status == 204 ? QByteArray() : QByteArrayLiteral("text/plain; charset=utf-8"), body,
                                 QHttpServerResponder::StatusCode(status));
        for (const auto &h : corsHeaders())
            resp.addHeader(h.first, h.second);
        resp.write(makeResponder(request, socket));
        // The flow closes the receiver as soon as it is fulfilled, which drops
        // the connection: the answer has to be on its way before that, or the
        // redirect page reports a failure for a sign-in that goes on.
        socket->flush();
        return true;
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
        socket->flush();
    }

private:
    LoopbackReceiver *m_owner;
};

QString valueText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString jsonText(const QJsonObject &o, const char *key) { return valueText(o.value(QLatin1String(key))); }

QString exchangeErrorText(const QString &code, const QString &title)
{
    if (code == QLatin1String("vkid_not_configured"))
        return QStringLiteral("Вход через ") + title + QStringLiteral(" ещё не подключён на сервере");
    if (code == QLatin1String("unknown_provider"))
        return QStringLiteral("Сервер не знает вход через ") + title;
    if (code == QLatin1String("redirect_not_allowed"))
        return QStringLiteral("Адрес возврата не разрешён на сервере — проверьте настройку");
    if (code == QLatin1String("vk_exchange_failed"))
        return title + QStringLiteral(" не подтвердил вход, попробуйте ещё раз");
    return QStringLiteral("Не получилось войти через ") + title;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

} // namespace

// --- receiver ---------------------------------------------------------------

LoopbackReceiver::LoopbackReceiver() = default;

LoopbackReceiver::~LoopbackReceiver() { close(); }

bool LoopbackReceiver::listen(quint16 port)
{
    auto server = std::make_unique<ReceiverServer>(this);
    const quint16 bound = server->listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        QString why = QStringLiteral("порт ") + QString::number(port) + QStringLiteral(" не взять");
        const QList<QTcpServer *> servers = server->servers();
        if (!servers.isEmpty())
            why = servers.first()->errorString();
        logWarn(kSocialTag, QStringLiteral("локальный приёмник не поднялся: ") + why);
        return false;
    }
    m_server = std::move(server);
    m_port = bound;
    return true;
}

void LoopbackReceiver::close()
{
    if (!m_server)
        return;
    // Deleting the server drops its listening socket and every open connection.
    for (QTcpServer *s : m_server->servers())
        s->close();
    m_server.reset();
}

std::pair<int, QByteArray> LoopbackReceiver::serve(const QByteArray &method, const QUrl &url, const QByteArray &body)
{
    if (method == "OPTIONS")
        return {204, {}};
    QVariantMap params;
    if (method == "POST") {
        QString why;
        if (body.size() > kMaxBodyBytes) {
            why = QStringLiteral("больше ") + QString::number(kMaxBodyBytes / 1024) + QStringLiteral(" КБ");
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(body);
            QJsonParseError error;
            const QJsonDocument doc = utf8.hasError() ? QJsonDocument() : QJsonDocument::fromJson(text.toUtf8(), &error);
            if (utf8.hasError())
                why = QStringLiteral("не UTF-8");
            else if (error.error != QJsonParseError::NoError)
                why = error.errorString();
            else if (!doc.isObject())
                why = QStringLiteral("не объект JSON");
            else {
                const QJsonObject o = doc.object();
                for (auto it = o.begin(); it != o.end(); ++it)
                    params.insert(it.key(), valueText(it.value()));
            }
        }
        if (!why.isEmpty())
            logWarn(kSocialTag, QStringLiteral("тело возврата не разобрано: ") + why);
    } else {
        const QUrlQuery query(url);
        for (const auto &[k, v] : query.queryItems(QUrl::FullyDecoded))
            params.insert(k, v);
    }
    if (params.isEmpty())
        return {400, QByteArrayLiteral("bad request")};
    if (!m_done) {
        m_done = true;
        Q_EMIT fulfilled(params);
    }
    return {200, QByteArrayLiteral("ok")};
}

// --- helpers ----------------------------------------------------------------

QString generateCodeVerifier(int length)
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~");
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(alphabet.at(int(Random::instance().below(quint64(alphabet.size())))));
    return out;
}

QString codeChallengeOf(const QString &verifier)
{
    const QByteArray bytes = verifier.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_LENGTH)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString social::normalizePhone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString digits;
    for (const QChar c : trimmed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('7')))
        return QLatin1Char('+') + digits;
    return trimmed;
}

void importProfileFields(const QString &email, const QString &name, const QString &phone)
{
    const std::pair<QString, QString> pairs[] = {
        {name, QStringLiteral("fio")},
        {email, QStringLiteral("email")},
        {social::normalizePhone(phone), QStringLiteral("phone")},
    };
    for (const auto &[value, key] : pairs) {
        if (value.isEmpty())
            continue;
        if (!Prefs::instance().string(key).trimmed().isEmpty())
            continue;
        saveRequisite(key, value);
    }
}

QCoro::Task<void> importAvatar(QString providerId, QString url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty() || !Prefs::instance().string(QStringLiteral("acc_photo")).trimmed().isEmpty())
        co_return;
    const auto provider = signInProvider(providerId);
    const QString title = provider ? provider->title : providerId;
    QString failure;
    try {
        const QUrl u(trimmed, QUrl::StrictMode);
        const bool https = u.scheme() == QLatin1String("https");
        const bool loopback = u.scheme() == QLatin1String("http") && isLoopbackHost(u.host());
        if (!u.isValid() || u.host().isEmpty() || !(https || loopback))
            throw std::runtime_error("адрес не https");
        QNetworkAccessManager nam;
        HttpCall call;
        call.url = u;
        call.timeoutMs = kAvatarTimeoutMs;
        call.maxBodyBytes = SocialSignIn::kMaxAvatarBytes;
        const HttpReply reply = co_await sendHttp(nam, call);
        if (!reply.ok())
            throw std::runtime_error(reply.errorText.toStdString());
        if (reply.status != 200 || reply.body.isEmpty())
            throw std::runtime_error("ответ " + std::to_string(reply.status));
        QBuffer buffer;
        buffer.setData(reply.body);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kMaxAvatarSide || size.height() > kMaxAvatarSide)
            throw std::runtime_error("не картинка или слишком большая");
        const QImage image = reader.read();
        if (image.isNull())
            throw std::runtime_error("не картинка");
        const QString path = AppPaths::filePath(QStringLiteral("avatar_") + providerId + QStringLiteral(".jpg"));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 90) || !file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        AppPaths::restrictToOwner(path); // a new file follows the umask
        Prefs::instance().setValue(QStringLiteral("acc_photo"), path);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        logWarn(kSocialTag, QStringLiteral("аватар из ") + title + QStringLiteral(" не сохранён: ") + failure);
}

// --- the flow ---------------------------------------------------------------

SocialSignIn &SocialSignIn::instance()
{
    static SocialSignIn *s = new SocialSignIn;
    return *s;
}

void SocialSignIn::resetForTest()
{
    m_port = kLoopbackPort;
    m_waitMs = kWaitMs;
}

std::unique_ptr<LoopbackReceiver> SocialSignIn::startLoopbackReceiver()
{
    auto receiver = std::make_unique<LoopbackReceiver>();
    if (!receiver->listen(m_port))
        return nullptr;
    return receiver;
}

QCoro::Task<SocialSignInResult> SocialSignIn::signInWithProvider(QString providerId, SocialSignInPurpose purpose)
{
    const std::optional<SignInProvider> found = signInProvider(providerId);
    if (!found)
        co_return SocialSignInResult{false, QStringLiteral("Такого входа нет"), {}, {}};
    const SignInProvider provider = *found;
    const QString &title = provider.title;
    if (!provider.hasClientId)
        co_return SocialSignInResult{false,
                                     QStringLiteral("Вход через ") + title
                                         + QStringLiteral(" ещё не подключён: нужен идентификатор приложения из кабинета"),
                                     {}, {}};
    if (!CloudBackend::instance().cloudClient())
        co_return SocialSignInResult{false, QStringLiteral("Облако выключено — вход через ") + title + QStringLiteral(" недоступен"), {}, {}};

    const QString verifier = generateCodeVerifier(64);
    const QString challenge = codeChallengeOf(verifier);
    const QString state = generateCodeVerifier(24);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(provider.authHost);
    url.setPath(QStringLiteral("/authorize"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("client_id"), provider.clientId);
    q.addQueryItem(QStringLiteral("code_challenge"), challenge);
    q.addQueryItem(QStringLiteral("code_challenge_method"), provider.challengeMethod);
    q.addQueryItem(QStringLiteral("redirect_uri"), oauthSettings().oauthRedirectUrl);
    q.addQueryItem(QStringLiteral("state"), state);
    if (!provider.scope.isEmpty())
        q.addQueryItem(QStringLiteral("scope"), provider.scope);
    // Encoded fully, so a "+" or "&" in a value never changes the query.
    QString encoded;
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(k)) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(v));
    }
    url.setQuery(encoded, QUrl::StrictMode);

    std::unique_ptr<LoopbackReceiver> receiver = startLoopbackReceiver();
    if (!receiver)
        co_return SocialSignInResult{false, QStringLiteral("Порт 8765 занят — закройте лишние программы и повторите"), {}, {}};
    m_active = receiver.get();
    if (!UrlOpener::instance().open(url)) {
        receiver->close();
        co_return SocialSignInResult{false, QStringLiteral("Не удалось открыть страницу ") + title, {}, {}};
    }
    Q_EMIT waitingForRedirect(url);
    const auto arrived = co_await waitForSignal(receiver.get(), &LoopbackReceiver::fulfilled, std::chrono::milliseconds(m_waitMs));
    receiver->close();
    receiver.reset();
    if (!arrived)
        co_return SocialSignInResult{false, kSocialCanceled, {}, {}};
    const QVariantMap params = std::get<0>(*arrived);
    if (params.value(QStringLiteral("state")).toString() != state) {
        logWarn(kSocialTag, QStringLiteral("ответ ") + title + QStringLiteral(" с чужим state — отброшен"));
        co_return SocialSignInResult{false, QStringLiteral("Ответ ") + title + QStringLiteral(" не совпал с запросом"), {}, {}};
    }
    const QString code = params.value(QStringLiteral("code")).toString();
    const QString deviceId = params.value(QStringLiteral("device_id")).toString();
    if (code.isEmpty() || (provider.needsDeviceId && deviceId.isEmpty()))
        co_return SocialSignInResult{false, kSocialCanceled, {}, {}};
    SocialSignInResult r = co_await exchange(provider, code, verifier, deviceId, purpose);
    co_return r;
}

QCoro::Task<SocialSignInResult> SocialSignIn::exchange(SignInProvider provider, QString code, QString verifier,
                                                       QString deviceId, SocialSignInPurpose purpose)
{
    const QString title = provider.title;
    CloudBackend &backend = CloudBackend::instance();
    QString failure;
    try {
        CloudClient *client = backend.cloudClient();
        if (!client)
            throw std::runtime_error("нет клиента облака");
        const QJsonObject request{
            {QStringLiteral("provider"), provider.id},
            {QStringLiteral("code"), code},
            {QStringLiteral("code_verifier"), verifier},
            {QStringLiteral("device_id"), deviceId},
            {QStringLiteral("redirect_uri"), oauthSettings().oauthRedirectUrl},
            {QStringLiteral("client_id"), provider.clientId},
        };
        const HttpReply reply = co_await client->invokeFunction(QStringLiteral("vkid/exchange"),
                                                                QJsonDocument(request).toJson(QJsonDocument::Compact),
                                                                kExchangeTimeoutMs, kMaxExchangeReplyBytes);
        if (reply.failure == HttpReply::Failure::TooLarge) {
            logWarn(kSocialTag, QStringLiteral("ответ сервера не JSON (") + QString::number(reply.status)
                                    + QStringLiteral("): больше ") + QString::number(kMaxExchangeReplyBytes / 1024) + QStringLiteral(" КБ"));
            co_return SocialSignInResult{false, QStringLiteral("Сервер входа ответил непонятным (") + QString::number(reply.status) + QLatin1Char(')'), {}, {}};
        }
        if (!reply.ok())
            throw std::runtime_error(reply.errorText.toStdString());
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &perr);
        if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
            logWarn(kSocialTag, QStringLiteral("ответ сервера не JSON (") + QString::number(reply.status) + QStringLiteral("): ")
                                    + QString::fromUtf8(reply.body).left(200));
            co_return SocialSignInResult{false, QStringLiteral("Сервер входа ответил непонятным (") + QString::number(reply.status) + QLatin1Char(')'), {}, {}};
        }
        const QJsonObject answer = doc.object();
        if (reply.status != 200) {
            const QString errorCode = jsonText(answer, "error");
            logWarn(kSocialTag, QStringLiteral("обмен кода не удался: ") + errorCode);
            co_return SocialSignInResult{false, exchangeErrorText(errorCode, title), {}, {}};
        }
        if (answer.value(QStringLiteral("linked")).toBool(false) != true) {
            const QString tokenHash = jsonText(answer, "token_hash");
            if (tokenHash.isEmpty())
                co_return SocialSignInResult{false, QStringLiteral("Сервер не выдал вход"), {}, {}};
            // The identity is another account's. Linking must not turn this
            // device into that account (it would push this account's rows there).
            if (purpose == SocialSignInPurpose::Link) {
                logWarn(kSocialTag, QStringLiteral("вход ") + title + QStringLiteral(" принадлежит другому аккаунту — привязка отклонена"));
                co_return SocialSignInResult{false, QStringLiteral("Этот вход через ") + title + QStringLiteral(" уже привязан к другому аккаунту"), {}, {}};
            }
            const QString before = backend.currentUserId();
            co_await client->verifyTokenHash(tokenHash, QStringLiteral("magiclink"));
            // Another user's realtime channel and cursor must not stay.
            if (backend.currentUserId() != before)
                SyncEngine::instance().restartSync();
        }
        const QString email = jsonText(answer, "email");
        QStringList names;
        for (const char *k : {"first_name", "last_name"})
            if (const QString t = jsonText(answer, k).trimmed(); !t.isEmpty())
                names << t;
        const QString name = names.join(QLatin1Char(' '));
        importProfileFields(email, name, jsonText(answer, "phone"));
        co_await importAvatar(provider.id, jsonText(answer, "avatar"));
        QStringList sent;
        for (const char *k : {"email", "phone", "first_name", "avatar"})
            if (!jsonText(answer, k).trimmed().isEmpty())
                sent << QString::fromLatin1(k);
        logInfo(kSocialTag, title + QStringLiteral(" прислал: ") + (sent.isEmpty() ? QStringLiteral("ничего") : sent.join(QStringLiteral(", "))));
        co_return SocialSignInResult{true, {}, email.isEmpty() ? QString() : email, name};
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    logWarn(kSocialTag, QStringLiteral("вход через ") + title + QStringLiteral(" сорвался: ") + failure);
    co_return SocialSignInResult{false, QStringLiteral("Нет связи с сервером входа"), {}, {}};
}

QCoro::Task<bool> SocialSignIn::isProviderLinked(QString providerId)
{
    CloudBackend &backend = CloudBackend::instance();
    CloudClient *client = backend.cloudClient();
    const QString uid = backend.currentUserId();
    if (!client || uid.isEmpty())
        co_return false;
    const auto provider = signInProvider(providerId);
    const QString title = provider ? provider->title : providerId;
    QString firstError;
    try {
        std::function<QCoro::Task<CloudRows>()> q = [client, uid, providerId] {
            return client->execute(client->from(QStringLiteral("external_identities"))
                                       .select(QStringLiteral("external_id"))
                                       .eq(QStringLiteral("user_id"), uid)
                                       .eq(QStringLiteral("provider"), providerId)
                                       .limit(1));
        };
        const CloudRows rows = co_await backend.fetchWithTimeout<CloudRows>(q, std::chrono::seconds(10));
        co_return !rows.isEmpty();
    } catch (const std::exception &e) {
        firstError = QString::fromUtf8(e.what());
    }
    if (providerId == QLatin1String("vk")) {
        try {
            std::function<QCoro::Task<CloudRows>()> q = [client, uid] {
                return client->execute(client->from(QStringLiteral("vk_identities"))
                                           .select(QStringLiteral("vk_user_id"))
                                           .eq(QStringLiteral("user_id"), uid)
                                           .limit(1));
            };
            const CloudRows rows = co_await backend.fetchWithTimeout<CloudRows>(q, std::chrono::seconds(10));
            co_return !rows.isEmpty();
        } catch (const std::exception &) {
        }
    }
    logWarn(kSocialTag, QStringLiteral("привязка ") + title + QStringLiteral(" не прочитана: ") + firstError);
    co_return false;
}

} // namespace tarvolen
