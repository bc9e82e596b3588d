#include "avitobridge.h"
#include "platform/signalwait.h"

#include "platform/net/http.h"
#include "platform/net/jsonnode.h"
#include "platform/prefs.h"
#include "platform/securestore.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QCoroSignal>

namespace tarvolen {

namespace {

HttpCall getCall(const QString &url, const QString &path, int timeoutMs)
{
    HttpCall c;
    c.url = QUrl(url + path);
    c.timeoutMs = timeoutMs;
    c.maxBodyBytes = AvitoBridge::kMaxBodyBytes;
    return c;
}

} // namespace

AvitoBridge::AvitoBridge() = default;
AvitoBridge::~AvitoBridge() = default;

AvitoBridge &AvitoBridge::instance()
{
    static AvitoBridge *bridge = new AvitoBridge;
    return *bridge;
}

QNetworkAccessManager &AvitoBridge::network()
{
    if (!m_nam)
        m_nam = std::make_unique<QNetworkAccessManager>();
    return *m_nam;
}

QString AvitoBridge::normalizeBridgeUrl(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return s;
    if (!s.startsWith(QLatin1String("http://")) && !s.startsWith(QLatin1String("https://")))
        s.prepend(QLatin1String("https://"));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QCoro::Task<BridgeSettings> AvitoBridge::readBridgeSettings()
{
    Prefs &prefs = Prefs::instance();
    BridgeSettings s;
    s.enabled = prefs.boolean(kEnabledKey, false);
    s.url = prefs.string(kUrlKey);
    if (prefs.contains(kLegacyTokenKey)) {
        // A token kept in the clear by an older build: move it once. Until the
        // secret store takes it, it stays where it is, so it is never lost.
        const QString legacy = prefs.string(kLegacyTokenKey).trimmed();
        if (legacy.isEmpty()) {
            prefs.remove(kLegacyTokenKey);
        } else {
            const bool moved = co_await SecureStore::instance().write(kSecretKey, legacy);
            if (moved) {
                prefs.remove(kLegacyTokenKey);
                prefs.setValue(kTokenSetKey, true);
            }
            s.token = legacy;
            co_return s;
        }
    }
    if (prefs.boolean(kTokenSetKey, false)) {
        const SecureValue v = co_await SecureStore::instance().read(kSecretKey);
        if (v.found())
            s.token = v.value;
    }
    co_return s;
}

QCoro::Task<bool> AvitoBridge::saveBridgeSettings(const QString &token, const QString &url,
                                                  std::optional<bool> enabled)
{
    Prefs &prefs = Prefs::instance();
    const QString normalized = normalizeBridgeUrl(url);
    if (normalized != prefs.string(kUrlKey))
        prefs.remove(kCursorKey); // another bridge numbers its leads anew
    prefs.setValue(kUrlKey, normalized);

    bool kept = true;
    const QString t = token.trimmed();
    if (t.isEmpty()) {
        co_await SecureStore::instance().remove(kSecretKey);
        prefs.setValue(kTokenSetKey, false);
        prefs.remove(kLegacyTokenKey);
    } else if (co_await SecureStore::instance().write(kSecretKey, t)) {
        prefs.setValue(kTokenSetKey, true);
        prefs.remove(kLegacyTokenKey);
    } else {
        kept = false;
    }

    if (enabled)
        prefs.setValue(kEnabledKey, *enabled);
    co_return kept;
}

QCoro::Task<std::optional<QString>> AvitoBridge::checkBridge()
{
    const BridgeSettings s = co_await readBridgeSettings();
    if (s.url.isEmpty())
        co_return QStringLiteral("Не указан адрес моста");

    const HttpReply health = co_await sendHttp(network(), getCall(s.url, QStringLiteral("/health"), m_probeTimeoutMs));
    if (!health.ok())
        co_return QStringLiteral("Нет связи: ") + health.errorText;
    if (health.status != 200)
        co_return QStringLiteral("Мост ответил ") + QString::number(health.status);

    HttpCall probe = getCall(s.url, QStringLiteral("/inbox?limit=1"), m_probeTimeoutMs);
    probe.headers = bearerHeaders(s.token);
    const HttpReply inbox = co_await sendHttp(network(), probe);
    if (!inbox.ok())
        co_return QStringLiteral("Нет связи: ") + inbox.errorText;
    if (inbox.status == 401)
        co_return QStringLiteral("Мост жив, но токен не подходит");
    if (inbox.status == 200)
        co_return std::nullopt;
    co_return QStringLiteral("Инбокс ответил ") + QString::number(inbox.status);
}

QCoro::Task<QList<AvitoLead>> AvitoBridge::fetchPage(const BridgeSettings &s, qint64 after)
{
    HttpCall call = getCall(s.url,
                            QStringLiteral("/inbox?after=%1&limit=%2").arg(after).arg(kPageSize),
                            m_inboxTimeoutMs);
    call.headers = bearerHeaders(s.token);
    const HttpReply reply = co_await sendHttp(network(), call);
    if (!reply.ok())
        throw BridgeError(reply.errorText);
    if (reply.status != 200)
        throw BridgeError(QStringLiteral("Exception: inbox ") + QString::number(reply.status));
    try {
        QList<AvitoLead> leads = parseLeads(reply.text());
        co_return leads;
    } catch (const JsonSyntaxError &e) {
        throw BridgeError(QStringLiteral("ответ моста ") + e.message());
    }
}

QCoro::Task<QList<AvitoLead>> AvitoBridge::fetchInbox()
{
    const BridgeSettings s = co_await readBridgeSettings();
    QList<AvitoLead> all;
    if (!s.enabled || s.url.isEmpty() || s.token.isEmpty())
        co_return all;
    QSet<qint64> seen;
    qint64 after = 0;
    for (int page = 0; page < kMaxPages; ++page) {
        const QList<AvitoLead> leads = co_await fetchPage(s, after);
        qint64 highest = after;
        for (const AvitoLead &lead : leads) {
            if (!seen.contains(lead.id)) {
                seen.insert(lead.id);
                all.append(lead);
            }
            highest = std::max(highest, lead.id);
        }
        // A short page is the end; a bridge that ignores `after` would repeat itself.
        if (leads.size() < kPageSize || highest <= after)
            break;
        after = highest;
    }
    co_return all;
}

QCoro::Task<bool> AvitoBridge::ackLead(qint64 id)
{
    try {
        const BridgeSettings s = co_await readBridgeSettings();
        if (s.url.isEmpty() || s.token.isEmpty())
            co_return false;
        HttpCall call = getCall(s.url, QStringLiteral("/inbox/ack"), m_probeTimeoutMs);
        call.method = HttpCall::Method::Post;
        call.headers = bearerHeaders(s.token);
        call.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        call.body = QByteArrayLiteral("{\"id\":") + QByteArray::number(id) + '}';
        const HttpReply reply = co_await sendHttp(network(), call);
        if (!reply.ok() || reply.status != 200)
            co_return false;
        const JsonNode root = parseJson(reply.text());
        const JsonNode *okNode = root.isObject() ? root.member(QStringLiteral("ok")) : nullptr;
        co_return okNode && okNode->kind == JsonNode::Bool && okNode->boolean;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AvitoBridge::addLeadEvent(const QString &authorName, const QString &itemTitle, qint64 id,
                                            const QString &text)
{
    const bool added = co_await ImportantEventsService::instance().addImportantEvent(
        QStringLiteral("lead"), leadEventTitle(authorName), leadEventBody(itemTitle, text), QStringLiteral("lead"),
        id, leadDedupKey(id));
    co_return added;
}

QCoro::Task<int> AvitoBridge::pollAvitoInbox()
{
    // One poll at a time: overlapping polls (start and resume) would read the
    // same page and race for the same events.
    while (m_polling)
        co_await waitForSignal(this, &AvitoBridge::pollFinished);
    m_polling = true;
    int stored = 0;
    try {
        stored = co_await runPoll();
    } catch (...) {
        stored = 0;
    }
    m_polling = false;
    Q_EMIT pollFinished(stored);
    co_return stored;
}

QCoro::Task<int> AvitoBridge::runPoll()
{
    const BridgeSettings s = co_await readBridgeSettings();
    if (!s.enabled || s.url.isEmpty() || s.token.isEmpty())
        co_return 0;

    Prefs &prefs = Prefs::instance();
    qint64 after = prefs.integer(kCursorKey, 0);
    int fresh = 0;
    QString lastAuthor;
    for (int page = 0; page < kMaxPages; ++page) {
        QList<AvitoLead> leads;
        try {
            leads = co_await fetchPage(s, after);
        } catch (...) {
            // What earlier pages stored is announced below; the rest waits for the next poll.
            break;
        }
        qint64 highest = after;
        bool complete = true;
        for (const AvitoLead &lead : leads) {
            const auto r = co_await ImportantEventsService::instance().addImportantEventResult(
                QStringLiteral("lead"), leadEventTitle(lead.authorName), leadEventBody(lead.itemTitle, lead.text),
                QStringLiteral("lead"), lead.id, leadDedupKey(lead.id));
            if (r == ImportantEventsService::AddResult::Failed) {
                complete = false;
                break;
            }
            if (r == ImportantEventsService::AddResult::Inserted) {
                ++fresh;
                lastAuthor = lead.authorName;
            }
            highest = std::max(highest, lead.id);
        }
        // The place moves only past a page stored whole, so no lead is skipped.
        if (!complete)
            break;
        if (highest > after)
            prefs.setValue(kCursorKey, highest);
        if (leads.size() < kPageSize || highest <= after)
            break;
        after = highest;
    }

    if (fresh >= 1) {
        const LeadNotice notice = leadNoticeText(fresh, lastAuthor);
        co_await NotificationService::instance().showImportantPopup(NotificationKey{0, QStringLiteral("lead"), QString(), kPopupId}, notice.title, notice.body);
    }
    co_return fresh;
}

namespace {
// A free coroutine: a capturing lambda would not outlive its first suspension.
QCoro::Task<void> pollDetached(AvitoBridge *bridge)
{
    co_await bridge->pollAvitoInbox();
}
} // namespace

void AvitoBridge::startPoll()
{
    pollDetached(this);
}

void AvitoBridge::setTimeoutsForTest(int probeMs, int inboxMs)
{
    m_probeTimeoutMs = probeMs;
    m_inboxTimeoutMs = inboxMs;
}

void AvitoBridge::resetForTest()
{
    m_nam.reset();
    m_probeTimeoutMs = 8000;
    m_inboxTimeoutMs = 12000;
    m_polling = false;
}

} // namespace tarvolen
