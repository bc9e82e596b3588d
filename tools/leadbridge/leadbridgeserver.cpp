#include "leadbridgeserver.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>

namespace tarvolen {

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

QHttpServerResponse jsonReply(const QJsonObject &body, int status = 200)
{
    return QHttpServerResponse(kJson, QJsonDocument(body).toJson(QJsonDocument::Compact),
                               QHttpServerResponder::StatusCode(status));
}

qint64 leadId(const QJsonObject &lead) { return qint64(lead.value(QStringLiteral("id")).toDouble()); }

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

LeadBridgeServer::LeadBridgeServer(const QString &token, QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
    , m_token(token)
{
    m_server->route(QStringLiteral("/health"), [this](const QHttpServerRequest &r) { return health(r); });
    m_server->route(QStringLiteral("/inbox/ack"), QHttpServerRequest::Method::Post,
                    [this](const QHttpServerRequest &r) { return ack(r); });
    m_server->route(QStringLiteral("/inbox"), QHttpServerRequest::Method::Get,
                    [this](const QHttpServerRequest &r) { return inbox(r); });
}

LeadBridgeServer::~LeadBridgeServer() = default;

quint16 LeadBridgeServer::listen(const QHostAddress &address, quint16 port)
{
    m_port = m_server->listen(address, port);
    return m_port;
}

QString LeadBridgeServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

bool LeadBridgeServer::loadLeadsFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError) {
        if (error)
            *error = pe.errorString();
        return false;
    }
    const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("leads")).toArray();
    QList<QJsonObject> leads;
    for (const QJsonValue &v : list) {
        if (v.isObject())
            leads.append(v.toObject());
    }
    setLeads(leads);
    return true;
}

void LeadBridgeServer::setLeads(const QList<QJsonObject> &leads)
{
    m_leads = leads;
    std::stable_sort(m_leads.begin(), m_leads.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return leadId(a) < leadId(b); });
}

void LeadBridgeServer::addLead(const QJsonObject &lead)
{
    QList<QJsonObject> all = m_leads;
    all.append(lead);
    setLeads(all);
}

void LeadBridgeServer::setInboxReply(int status, const QByteArray &body, const QByteArray &contentType)
{
    m_inboxReply = RawReply{status, body, contentType};
}

void LeadBridgeServer::record(const QHttpServerRequest &request)
{
    const QString method = request.method() == QHttpServerRequest::Method::Post ? QStringLiteral("POST")
                                                                                 : QStringLiteral("GET");
    QString line = method + QLatin1Char(' ') + request.url().path();
    if (request.url().hasQuery())
        line += QLatin1Char('?') + request.url().query();
    const QByteArray auth = headerValue(request, QByteArrayLiteral("Authorization"));
    if (!auth.isNull())
        line += QStringLiteral(" auth=") + QString::fromUtf8(auth);
    m_log.append(line);
}

bool LeadBridgeServer::authorised(const QHttpServerRequest &request) const
{
    return headerValue(request, QByteArrayLiteral("Authorization")) == QByteArrayLiteral("Bearer ") + m_token.toUtf8();
}

std::optional<QHttpServerResponse> LeadBridgeServer::redirected(const QHttpServerRequest &request) const
{
    if (m_redirectBase.isEmpty())
        return std::nullopt;
    // A base with a path of its own on this server is served normally there.
    const QString ownPath = QUrl(m_redirectBase).path();
    if (!ownPath.isEmpty() && request.url().path().startsWith(ownPath))
        return std::nullopt;
    QString target = m_redirectBase + request.url().path();
    if (request.url().hasQuery())
        target += QLatin1Char('?') + request.url().query();
    QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
    r.setHeader(QByteArrayLiteral("Location"), target.toUtf8());
    return r;
}

QHttpServerResponse LeadBridgeServer::health(const QHttpServerRequest &request)
{
    record(request);
    if (auto r = redirected(request))
        return std::move(*r);
    return jsonReply({{QStringLiteral("ok"), m_healthStatus == 200}}, m_healthStatus);
}

QHttpServerResponse LeadBridgeServer::inbox(const QHttpServerRequest &request)
{
    record(request);
    ++m_inboxRequests;
    if (auto r = redirected(request))
        return std::move(*r);
    if (!authorised(request))
        return jsonReply({{QStringLiteral("error"), QStringLiteral("unauthorized")}}, 401);
    if (m_inboxReply)
        return QHttpServerResponse(m_inboxReply->contentType, m_inboxReply->body,
                                   QHttpServerResponder::StatusCode(m_inboxReply->status));

    const QUrlQuery query(request.url());
    const qint64 after = query.queryItemValue(QStringLiteral("after")).toLongLong();
    int limit = query.hasQueryItem(QStringLiteral("limit")) ? query.queryItemValue(QStringLiteral("limit")).toInt() : 50;
    limit = std::clamp(limit, 1, 200);
    QJsonArray page;
    for (const QJsonObject &lead : m_leads) {
        if (leadId(lead) <= after)
            continue;
        if (page.size() >= limit)
            break;
        page.append(lead);
    }
    return jsonReply({{QStringLiteral("leads"), page}});
}

QHttpServerResponse LeadBridgeServer::ack(const QHttpServerRequest &request)
{
    record(request);
    if (auto r = redirected(request))
        return std::move(*r);
    if (!authorised(request))
        return jsonReply({{QStringLiteral("error"), QStringLiteral("unauthorized")}}, 401);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body());
    const QJsonValue id = doc.object().value(QStringLiteral("id"));
    if (!id.isDouble())
        return jsonReply({{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("id")}}, 400);
    const auto before = m_leads.size();
    m_leads.removeIf([&](const QJsonObject &lead) { return leadId(lead) == qint64(id.toDouble()); });
    return jsonReply({{QStringLiteral("ok"), m_leads.size() < before}});
}

} // namespace tarvolen
