#include "cloudclient.h"
#include "clouderror.h"
#include "realtime.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/net/jsonnode.h"
#include "platform/securestore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace tarvolen {

namespace {

const QString kClientTag = QStringLiteral("supabase");
constexpr int kRequestTimeoutMs = 30'000;
constexpr qint64 kAuthReplyCap = 256 * 1024;

HttpFailureTexts cloudTexts()
{
    return {QStringLiteral("ответ облака больше %1 КБ"), QStringLiteral("облако не ответило за %1 с"),
            QStringLiteral("облако переадресует на другой адрес (%1)")};
}

QVariant toVariant(const JsonNode &n)
{
    switch (n.kind) {
    case JsonNode::Null: return QVariant();
    case JsonNode::Bool: return n.boolean;
    case JsonNode::Number:
        if (const auto i = n.integer())
            return QVariant::fromValue<qint64>(*i);
        return n.text.toDouble();
    case JsonNode::String: return n.text;
    case JsonNode::Array: {
        QVariantList list;
        list.reserve(n.items.size());
        for (const JsonNode &item : n.items)
            list.append(toVariant(item));
        return list;
    }
    case JsonNode::Object: {
        QVariantMap map;
        for (const auto &[key, value] : n.members)
            map.insert(key, toVariant(value));
        return map;
    }
    }
    return {};
}

QString jsonText(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QJsonValue v = o.value(QLatin1String(k));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return {};
}

CloudError::Kind kindOf(HttpReply::Failure f)
{
    switch (f) {
    case HttpReply::Failure::Timeout: return CloudError::Kind::Timeout;
    case HttpReply::Failure::TooLarge: return CloudError::Kind::TooLarge;
    case HttpReply::Failure::Redirect: return CloudError::Kind::Redirect;
    default: return CloudError::Kind::Network;
    }
}

QString encodedPath(const QString &path)
{
    QStringList parts;
    for (const QString &segment : path.split(QLatin1Char('/')))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return parts.join(QLatin1Char('/'));
}

} // namespace

void throwIfFailed(const HttpReply &reply)
{
    if (!reply.ok())
        throw CloudError(kindOf(reply.failure), 0, {}, reply.errorText);
    if (reply.status < 400)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    const QJsonObject o = doc.object();
    QString code = jsonText(o, {"error_code", "code", "error"});
    if (code.isEmpty() && o.value(QStringLiteral("code")).isDouble())
        code = QString::number(o.value(QStringLiteral("code")).toInt());
    QString message = jsonText(o, {"message", "msg", "error_description", "error"});
    if (message.isEmpty())
        message = QStringLiteral("облако ответило кодом %1").arg(reply.status);
    throw CloudError(CloudError::Kind::Http, reply.status, code, message, jsonText(o, {"details", "hint"}));
}

QVariant variantFromJson(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return {};
    try {
        return toVariant(parseJson(QString::fromUtf8(body)));
    } catch (const JsonSyntaxError &) {
        throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило не JSON"));
    }
}

CloudRows rowsFromReply(const QByteArray &body)
{
    const QVariant v = variantFromJson(body);
    if (v.typeId() != QMetaType::QVariantList)
        throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило не списком строк"));
    CloudRows rows;
    const QVariantList list = v.toList();
    rows.reserve(list.size());
    for (const QVariant &item : list) {
        if (item.typeId() != QMetaType::QVariantMap)
            throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило не списком строк"));
        rows.append(item.toMap());
    }
    return rows;
}

CloudClient::CloudClient(QUrl url, QString anonKey, SecureStore *store, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_anonKey(std::move(anonKey))
    , m_store(store)
    , m_nam(std::make_unique<QNetworkAccessManager>())
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        runDetached([this]() -> QCoro::Task<void> { co_await refreshSession(); }, kClientTag);
    });
}

CloudClient::~CloudClient() = default;

QUrl CloudClient::functionUrl(const QString &path) const
{
    QUrl u = m_url;
    u.setPath(m_url.path() + QStringLiteral("/functions/v1/") + path);
    return u;
}

qint64 CloudClient::nowSecs() const { return Clock::instance().microsSinceEpoch() / 1'000'000; }

std::optional<CloudUser> CloudClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

HttpCall CloudClient::call(HttpCall::Method method, const QString &pathAndQuery) const
{
    HttpCall c;
    c.method = method;
    c.url = QUrl(m_url.toString() + pathAndQuery, QUrl::StrictMode);
    c.timeoutMs = kRequestTimeoutMs;
    c.texts = cloudTexts();
    c.headers.append(HttpHeader("Accept", "application/json"));
    return c;
}

QCoro::Task<void> CloudClient::restoreSession()
{
    const SecureValue stored = co_await m_store->read(kCloudSessionKey);
    m_storeLocked = stored.status == SecureValue::Unavailable;
    if (!stored.found())
        co_return;
    std::optional<CloudSession> s = CloudSession::fromStored(stored.value);
    if (!s) {
        logWarn(kClientTag, QStringLiteral("сохранённая сессия облака не читается, начинаем без неё"));
        co_return;
    }
    m_session = std::move(s);
    Q_EMIT sessionChanged();
    Q_EMIT accessTokenChanged(m_session->accessToken);
    scheduleRefresh(true);
}

QCoro::Task<void> CloudClient::adoptSession(CloudSession session)
{
    // The same token with a new user record keeps its refresh time.
    const bool newToken = !m_session || m_session->accessToken != session.accessToken;
    m_session = std::move(session);
    const QString stored = m_session->toStored();
    const bool written = co_await m_store->write(kCloudSessionKey, stored);
    if (!written)
        logWarn(kClientTag, QStringLiteral("хранилище секретов не приняло сессию облака; она живёт до выхода"));
    else
        m_storeLocked = false;
    Q_EMIT sessionChanged();
    Q_EMIT accessTokenChanged(m_session->accessToken);
    if (newToken)
        scheduleRefresh(false);
}

QCoro::Task<void> CloudClient::dropSession()
{
    m_refreshTimer.stop();
    m_refreshDue = QDeadlineTimer(QDeadlineTimer::Forever);
    const bool had = m_session.has_value();
    m_session.reset();
    co_await m_store->remove(kCloudSessionKey);
    if (had)
        Q_EMIT sessionChanged();
}

void CloudClient::scheduleRefresh(bool restored)
{
    if (!m_session) {
        m_refreshTimer.stop();
        m_refreshDue = QDeadlineTimer(QDeadlineTimer::Forever);
        return;
    }
    constexpr qint64 kDayMs = 24 * 3600 * 1000LL;
    const qint64 marginMs = qint64(m_refreshMargin) * 1000;
    qint64 dueMs = 0;
    if (m_session->lifetimeSecs > 0) {
        // The expiry is the server's clock and the device's may be hours off:
        // only the lifetime counts. One shorter than twice the margin is
        // refreshed halfway, not at once.
        const qint64 lifeMs = m_session->lifetimeSecs * 1000;
        dueMs = qMax(lifeMs - marginMs, lifeMs / 2);
    } else {
        // Only the absolute expiry is known: the device clock is all there is.
        // A restored session that looks due is refreshed once, soon; a fresh
        // answer without a lifetime is not refreshed again at once.
        dueMs = (m_session->expiresAt - nowSecs()) * 1000 - marginMs;
        dueMs = qBound<qint64>(restored ? 0 : 30'000, dueMs, kDayMs);
    }
    dueMs = qMin(dueMs, kDayMs);
    m_refreshDue = QDeadlineTimer(dueMs);
    m_refreshTimer.start(int(qMax<qint64>(1000, dueMs)));
}

QCoro::Task<HttpReply> CloudClient::send(HttpCall base, Auth auth)
{
    for (int attempt = 0;; ++attempt) {
        QString bearer = m_anonKey;
        bool withSession = false;
        if (auth == Auth::User && m_session) {
            bearer = co_await freshAccessToken();
            withSession = m_session.has_value();
        }
        HttpCall c = base;
        c.headers.append(HttpHeader("apikey", m_anonKey.toUtf8()));
        c.headers.append(HttpHeader("Authorization", "Bearer " + bearer.toUtf8()));
        HttpReply reply = co_await sendHttp(*m_nam, c);
        if (reply.ok() && reply.status == 401 && withSession && attempt == 0) {
            // Another request may have refreshed meanwhile: then just retry.
            if (m_session && m_session->accessToken != bearer)
                continue;
            const bool refreshed = co_await refreshSession();
            if (refreshed)
                continue;
        }
        co_return reply;
    }
}

QCoro::Task<QString> CloudClient::freshAccessToken()
{
    if (m_session && m_refreshDue.hasExpired())
        co_await refreshSession();
    const QString token = m_session ? m_session->accessToken : m_anonKey;
    co_return token;
}

QCoro::Task<bool> CloudClient::refreshSession()
{
    std::function<QCoro::Task<bool>()> work = [this] { return doRefresh(); };
    const bool ok = co_await m_refreshFlight.run(work);
    co_return ok;
}

QCoro::Task<bool> CloudClient::doRefresh()
{
    if (!m_session)
        co_return false;
    const QJsonObject body{{QStringLiteral("refresh_token"), m_session->refreshToken}};
    std::optional<CloudSession> renewed;
    bool revoked = false;
    QString failure;
    try {
        const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/token?grant_type=refresh_token"), body, false);
        renewed = CloudSession::fromAuthReply(reply, nowSecs());
        if (!renewed)
            failure = QStringLiteral("ответ без сессии");
    } catch (const CloudError &e) {
        // The auth service refused the token itself (rotated, reused, revoked):
        // the session is over. Anything else may pass; the session stays.
        revoked = e.kind() == CloudError::Kind::Http && e.status() >= 400 && e.status() < 500;
        failure = e.code().isEmpty() ? e.message() : e.code();
    }
    if (renewed) {
        co_await adoptSession(*renewed);
        co_return true;
    }
    if (revoked) {
        logWarn(kClientTag, QStringLiteral("сессия облака больше не действует: ") + failure);
        co_await dropSession();
    } else {
        logWarn(kClientTag, QStringLiteral("токен облака не обновился: ") + failure);
        // Try again in a while rather than at once.
        if (m_session)
            m_refreshTimer.start(30'000);
    }
    co_return false;
}

QCoro::Task<QJsonObject> CloudClient::authCall(QString pathAndQuery, QJsonObject body, bool withUserToken,
                                               HttpCall::Method method)
{
    HttpCall c = call(method, pathAndQuery);
    c.maxBodyBytes = kAuthReplyCap;
    c.headers.append(HttpHeader("Content-Type", "application/json"));
    c.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const HttpReply reply = co_await send(c, withUserToken ? Auth::User : Auth::AnonKey);
    throwIfFailed(reply);
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (!doc.isObject())
        throw CloudError(CloudError::Kind::BadReply, reply.status, {}, QStringLiteral("облако ответило не JSON"));
    co_return doc.object();
}

QCoro::Task<void> CloudClient::signUpAnonymously()
{
    const QJsonObject body{{QStringLiteral("data"), QJsonObject()}};
    const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/signup"), body, false);
    std::optional<CloudSession> s = CloudSession::fromAuthReply(reply, nowSecs());
    if (!s)
        throw CloudError(CloudError::Kind::NoSession, 0, {}, QStringLiteral("вход прошёл без сессии"));
    co_await adoptSession(*s);
}

QCoro::Task<void> CloudClient::signInWithPassword(const QString &email, const QString &password)
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/token?grant_type=password"), body, false);
    std::optional<CloudSession> s = CloudSession::fromAuthReply(reply, nowSecs());
    if (!s)
        throw CloudError(CloudError::Kind::NoSession, 0, {}, QStringLiteral("вход прошёл без сессии"));
    co_await adoptSession(*s);
}

QCoro::Task<void> CloudClient::updateUser(const QString &email, const QString &password)
{
    if (!m_session)
        throw CloudError(CloudError::Kind::NoSession, 0, {}, QStringLiteral("нет сессии"));
    QJsonObject body;
    if (!email.isEmpty())
        body.insert(QStringLiteral("email"), email);
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/user"), body, true, HttpCall::Method::Put);
    const CloudUser user = cloudUserFromJson(reply);
    if (m_session && user.id == m_session->user.id) {
        CloudSession updated = *m_session;
        updated.user = user;
        co_await adoptSession(updated);
    }
}

QCoro::Task<CloudUser> CloudClient::fetchUser()
{
    if (!m_session)
        throw CloudError(CloudError::Kind::NoSession, 0, {}, QStringLiteral("нет сессии"));
    const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/user"), {}, true, HttpCall::Method::Get);
    const CloudUser user = cloudUserFromJson(reply);
    if (user.id.isEmpty())
        throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило без пользователя"));
    if (m_session && user.id == m_session->user.id) {
        CloudSession updated = *m_session;
        updated.user = user;
        co_await adoptSession(updated);
    }
    co_return user;
}

QCoro::Task<void> CloudClient::verifyTokenHash(const QString &tokenHash, const QString &type)
{
    const QJsonObject body{{QStringLiteral("type"), type}, {QStringLiteral("token_hash"), tokenHash}};
    const QJsonObject reply = co_await authCall(QStringLiteral("/auth/v1/verify"), body, false);
    std::optional<CloudSession> s = CloudSession::fromAuthReply(reply, nowSecs());
    if (!s)
        throw CloudError(CloudError::Kind::NoSession, 0, {}, QStringLiteral("вход прошёл без сессии"));
    co_await adoptSession(*s);
}

QCoro::Task<void> CloudClient::signOut()
{
    if (m_session) {
        HttpCall c = call(HttpCall::Method::Post, QStringLiteral("/auth/v1/logout"));
        c.maxBodyBytes = kAuthReplyCap;
        // The server's answer changes nothing: the device forgets the session either way.
        co_await send(c, Auth::User);
    }
    co_await dropSession();
}

QCoro::Task<CloudRows> CloudClient::execute(CloudQuery query)
{
    HttpCall::Method method = HttpCall::Method::Get;
    switch (query.action()) {
    case CloudQuery::Action::Select: method = HttpCall::Method::Get; break;
    case CloudQuery::Action::Insert:
    case CloudQuery::Action::Upsert: method = HttpCall::Method::Post; break;
    case CloudQuery::Action::Update: method = HttpCall::Method::Patch; break;
    case CloudQuery::Action::Delete: method = HttpCall::Method::Delete; break;
    }
    HttpCall c = call(method, query.pathAndQuery());
    c.headers.append(query.headers());
    c.body = query.body();
    c.maxBodyBytes = query.replyCap();
    const HttpReply reply = co_await send(c, query.isAnonymousOnly() ? Auth::AnonKey : Auth::User);
    throwIfFailed(reply);
    if (!query.wantsRows())
        co_return CloudRows{};
    if (query.isSingle()) {
        const QVariant one = variantFromJson(reply.body);
        if (one.typeId() != QMetaType::QVariantMap)
            throw CloudError(CloudError::Kind::BadReply, 0, {}, QStringLiteral("облако ответило не строкой"));
        CloudRows single{one.toMap()};
        co_return single;
    }
    CloudRows rows = rowsFromReply(reply.body);
    co_return rows;
}

QCoro::Task<QVariant> CloudClient::rpc(QString function, QJsonObject params, bool anonymousOnly)
{
    HttpCall c = call(HttpCall::Method::Post,
                      QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(QUrl::toPercentEncoding(function)));
    c.headers.append(HttpHeader("Content-Type", "application/json"));
    c.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
    const HttpReply reply = co_await send(c, anonymousOnly ? Auth::AnonKey : Auth::User);
    throwIfFailed(reply);
    QVariant v = variantFromJson(reply.body);
    co_return v;
}

QCoro::Task<void> CloudClient::upload(QString bucket, QString path, QByteArray bytes, QString contentType,
                                      QString cacheControl, bool upsert)
{
    HttpCall c = call(HttpCall::Method::Post, QStringLiteral("/storage/v1/object/") + encodedPath(bucket) + QLatin1Char('/')
                                                  + encodedPath(path));
    c.headers.append(HttpHeader("Content-Type", contentType.toUtf8()));
    c.headers.append(HttpHeader("cache-control", "max-age=" + cacheControl.toUtf8()));
    c.headers.append(HttpHeader("x-upsert", upsert ? "true" : "false"));
    c.body = std::move(bytes);
    c.timeoutMs = 120'000;
    const HttpReply reply = co_await send(c, Auth::User);
    throwIfFailed(reply);
}

QCoro::Task<QByteArray> CloudClient::download(QString bucket, QString path, qint64 maxBytes)
{
    HttpCall c = call(HttpCall::Method::Get, QStringLiteral("/storage/v1/object/authenticated/") + encodedPath(bucket)
                                                 + QLatin1Char('/') + encodedPath(path));
    c.maxBodyBytes = maxBytes;
    c.timeoutMs = 120'000;
    const HttpReply reply = co_await send(c, Auth::User);
    throwIfFailed(reply);
    QByteArray body = reply.body;
    co_return body;
}

QCoro::Task<HttpReply> CloudClient::invokeFunction(QString path, QByteArray body, int timeoutMs, qint64 maxReplyBytes)
{
    HttpCall c = call(HttpCall::Method::Post, QStringLiteral("/functions/v1/") + path);
    c.maxBodyBytes = maxReplyBytes;
    c.headers.append(HttpHeader("Content-Type", "application/json"));
    c.body = std::move(body);
    c.timeoutMs = timeoutMs;
    HttpReply reply = co_await send(c, Auth::User);
    co_return reply;
}

RealtimeClient &CloudClient::realtime()
{
    if (!m_realtime) {
        m_realtime = new RealtimeClient(m_url, m_anonKey, this);
        if (m_session)
            m_realtime->setAccessToken(m_session->accessToken);
        connect(this, &CloudClient::accessTokenChanged, m_realtime, &RealtimeClient::setAccessToken);
    }
    return *m_realtime;
}

bool isMissingColumnError(const std::exception &error)
{
    if (const auto *cloud = dynamic_cast<const CloudError *>(&error); cloud && cloud->isTimeout())
        return false;
    const QString text = QString::fromUtf8(error.what()).toLower();
    if (text.contains(QLatin1String("42703")))
        return true;
    return text.contains(QLatin1String("column"))
        && (text.contains(QLatin1String("does not exist")) || text.contains(QLatin1String("not found")));
}

} // namespace tarvolen
