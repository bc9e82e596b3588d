#include "supportservice.h"

#include "assistant/conversation/conversationstore.h"
#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "orders/orderstore.h"
#include "support/aboutlinks.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "reminders/signaldelivery.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/realtime.h"
#include "sync/cloud/supportexception.h"
#include "updates/apprelease.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSysInfo>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("support");
const QString kTable = QStringLiteral("support_messages");
const QString kBucket = QStringLiteral("support");
const QString kNudgePref = QStringLiteral("support_nudge_shown");
const QString kNoAccount = QStringLiteral("Аккаунт не определился");
} // namespace

SupportHooks &SupportHooks::instance()
{
    static SupportHooks *hooks = new SupportHooks;
    return *hooks;
}

void SupportHooks::setRestartTutorial(std::function<void()> hook)
{
    const bool had = bool(m_restartTutorial);
    m_restartTutorial = std::move(hook);
    if (had != bool(m_restartTutorial))
        Q_EMIT restartTutorialChanged();
}

void SupportHooks::restartTutorial() const
{
    if (m_restartTutorial)
        m_restartTutorial();
}

void openSupportChatGlobal()
{
    const auto &open = SupportHooks::instance().openSupportChat;
    if (!open)
        return;
    std::function<QCoro::Task<void>()> job = open;
    runDetached(job, kTag);
}

SupportService &SupportService::instance()
{
    static SupportService service;
    return service;
}

QString supportReplyTitle(int count)
{
    return count == 1 ? QStringLiteral("Разработчик ответил") : QStringLiteral("Разработчик ответил: ") + QString::number(count);
}

QString ordersNoun(int n)
{
    const int mod100 = n % 100;
    const int mod10 = n % 10;
    if (mod100 >= 11 && mod100 <= 14)
        return QStringLiteral("заказов");
    if (mod10 == 1)
        return QStringLiteral("заказ");
    if (mod10 >= 2 && mod10 <= 4)
        return QStringLiteral("заказа");
    return QStringLiteral("заказов");
}

QString supportNudgeText(int orders)
{
    return QStringLiteral("Кстати, вы ведёте здесь уже ") + QString::number(orders) + QLatin1Char(' ') + ordersNoun(orders)
        + QStringLiteral(" — приятно быть полезным. ТАРВОЛЕН делает один человек, без студии и инвесторов. Если приложение "
                         "экономит вам время, его можно поддержать: кнопка «Поддержать разработку» в «О приложении» (значок ⓘ в "
                         "шапке). Донат идёт на сервер, ИИ и публикацию в сторах. Спасибо, что вы в бете.");
}

QString diagnosticsText(const QVariantMap &facts, const QStringList &logLines)
{
    const QStringList header{
        QStringLiteral("=== ДИАГНОСТИКА ТАРВОЛЕН ==="),
        QStringLiteral("Версия: ") + facts.value(QStringLiteral("version")).toString() + QStringLiteral(" (сборка ")
            + facts.value(QStringLiteral("build")).toString() + QLatin1Char(')'),
        QStringLiteral("Платформа: ") + facts.value(QStringLiteral("platform")).toString() + QLatin1Char(' ')
            + facts.value(QStringLiteral("os")).toString(),
        QStringLiteral("Код установки: ") + facts.value(QStringLiteral("install_id")).toString(),
        QStringLiteral("Минут с установки: ") + facts.value(QStringLiteral("minutes_since_install")).toString(),
        QString(27, QLatin1Char('=')),
    };
    // A log line may itself hold line feeds: the cut counts lines of the joined text.
    QStringList log = logLines.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    if (logLines.isEmpty())
        log.clear();
    if (log.size() > SupportService::kDiagnosticsLogLines)
        log = log.mid(log.size() - SupportService::kDiagnosticsLogLines);
    return header.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + log.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QCoro::Task<QStringList> SupportService::unreadReplyIds()
{
    CloudBackend &cloud = CloudBackend::instance();
    if (!cloud.isCloudEnabled())
        co_return QStringList();
    CloudClient *client = co_await cloud.requireCloudClient();
    const QString uid = cloud.currentUserId();
    if (uid.isEmpty())
        co_return QStringList();
    CloudQuery q = client->from(kTable);
    q.select(QStringLiteral("id"))
        .eq(QStringLiteral("user_id"), uid)
        .eq(QStringLiteral("direction"), QStringLiteral("out"))
        .isNull(QStringLiteral("read_by_user_at"))
        .order(QStringLiteral("created_at"), false, CloudQuery::Nulls::Last);
    const CloudRows rows = co_await client->execute(std::move(q));
    QStringList ids;
    for (const QVariantMap &r : rows) {
        const QVariant id = r.value(QStringLiteral("id"));
        ids.append(id.typeId() == QMetaType::Double ? QString::number(qint64(id.toDouble())) : id.toString());
    }
    co_return ids;
}

QCoro::Task<int> SupportService::unreadReplyCount()
{
    const QStringList ids = co_await unreadReplyIds();
    co_return int(ids.size());
}

QCoro::Task<void> SupportService::checkSupportReplies()
{
    try {
        const QStringList ids = co_await unreadReplyIds();
        if (ids.isEmpty())
            co_return;
        NotifySignal signal;
        signal.title = supportReplyTitle(int(ids.size()));
        signal.body = QStringLiteral("Ответ ждёт в чате поддержки");
        signal.kind = NotifyKind::message;
        signal.loud = false;
        signal.action = [] { openSupportChatGlobal(); };
        // The oldest unread reply names the batch: one feed entry until it is read.
        const QString key = QStringLiteral("support-reply-") + ids.last();
        const QString refType = QStringLiteral("support");
        QCoro::Task<void> delivering = deliverSignal(std::move(signal), key, refType);
        co_await std::move(delivering);
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("проверка ответов не удалась: ") + errorText(e));
    }
}

QCoro::Task<QList<SupportMessage>> SupportService::loadSupportThread()
{
    CloudBackend &cloud = CloudBackend::instance();
    if (!cloud.isCloudEnabled())
        co_return QList<SupportMessage>();
    CloudClient *client = co_await cloud.requireCloudClient();
    const QString uid = cloud.currentUserId();
    if (uid.isEmpty())
        co_return QList<SupportMessage>();
    CloudQuery q = client->from(kTable);
    q.select().eq(QStringLiteral("user_id"), uid).order(QStringLiteral("created_at"), true);
    const CloudRows rows = co_await client->execute(std::move(q));
    const QDateTime now = Clock::instance().now();
    QList<SupportMessage> out;
    out.reserve(rows.size());
    for (const QVariantMap &r : rows)
        out.append(supportMessageFromRow(r, now));
    co_return out;
}

QCoro::Task<void> SupportService::markRepliesRead()
{
    CloudBackend &cloud = CloudBackend::instance();
    if (!cloud.isCloudEnabled())
        co_return;
    CloudClient *client = co_await cloud.requireCloudClient();
    const QString uid = cloud.currentUserId();
    if (uid.isEmpty())
        co_return;
    CloudQuery q = client->from(kTable);
    q.update(QJsonObject{{QStringLiteral("read_by_user_at"), toIsoUtc(Clock::instance().now())}})
        .eq(QStringLiteral("user_id"), uid)
        .eq(QStringLiteral("direction"), QStringLiteral("out"))
        .isNull(QStringLiteral("read_by_user_at"));
    co_await client->execute(std::move(q));
}

QCoro::Task<void> SupportService::sendSupportMessage(QString text, QList<SupportAttachment> attachments, QVariantMap meta)
{
    const QString body = text.trimmed();
    if (body.isEmpty() && attachments.isEmpty())
        co_return;
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = co_await cloud.requireCloudClient();
    const QString uid = cloud.currentUserId();
    if (uid.isEmpty())
        throw SupportException(kNoAccount);
    QJsonArray files;
    for (const SupportAttachment &a : attachments)
        files.append(a.toJson());
    const QJsonObject row{
        {QStringLiteral("user_id"), uid},
        {QStringLiteral("direction"), QStringLiteral("in")},
        {QStringLiteral("author_uid"), uid},
        {QStringLiteral("body"), body},
        {QStringLiteral("attachments"), files},
        {QStringLiteral("meta"), QJsonObject::fromVariantMap(meta)},
    };
    QString failure;
    try {
        CloudQuery q = client->from(kTable);
        q.insert(row);
        co_await client->execute(std::move(q));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isNull()) {
        logWarn(kTag, QStringLiteral("обращение не отправилось: ") + failure);
        throw SupportException(QStringLiteral("Сообщение не ушло. Попробуйте ещё раз"));
    }
}

QCoro::Task<SupportAttachment> SupportService::uploadSupportAttachment(QString objectName, QByteArray bytes,
                                                                      QString contentType, QString kind)
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = co_await cloud.requireCloudClient();
    const QString uid = cloud.currentUserId();
    if (uid.isEmpty())
        throw SupportException(kNoAccount);
    const QString path = uid + QLatin1Char('/') + objectName;
    QString failure;
    try {
        const QString cacheAge = QStringLiteral("3600");
        QCoro::Task<void> uploading = client->upload(kBucket, path, bytes, contentType, cacheAge, true);
        co_await std::move(uploading);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isNull()) {
        logWarn(kTag, QStringLiteral("вложение не загрузилось: ") + failure);
        throw SupportException(QStringLiteral("Вложение не загрузилось. Попробуйте ещё раз"));
    }
    SupportAttachment out;
    out.path = path;
    out.kind = kind;
    out.name = objectName;
    out.size = bytes.size();
    co_return out;
}

QCoro::Task<QByteArray> SupportService::downloadSupportAttachment(SupportAttachment attachment)
{
    CloudClient *client = co_await CloudBackend::instance().requireCloudClient();
    QString failure;
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> downloading = client->download(kBucket, attachment.path, kMaxDownloadBytes);
        bytes = co_await std::move(downloading);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isNull()) {
        logWarn(kTag, QStringLiteral("вложение не скачалось: ") + failure);
        throw SupportException(QStringLiteral("Вложение не открылось. Попробуйте ещё раз"));
    }
    co_return bytes;
}

RealtimeChannel *SupportService::subscribeSupportThread(std::function<void()> onChange)
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    const QString uid = cloud.currentUserId();
    if (!cloud.isCloudEnabled() || !client || uid.isEmpty())
        return nullptr;
    RealtimeChannel *channel = client->realtime().channel(QStringLiteral("support:") + uid);
    channel->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), kTable, QStringLiteral("user_id=eq.") + uid,
                               [onChange](const RealtimeChange &) {
                                   if (onChange)
                                       onChange();
                               });
    channel->subscribe();
    return channel;
}

void SupportService::unsubscribeSupportThread(RealtimeChannel *channel)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (channel && client)
        client->realtime().removeChannel(channel);
}

QVariantMap SupportService::supportAppInfo() const
{
    TelemetryService &t = TelemetryService::instance();
    return {
        {QStringLiteral("version"), kAppVersion},
        {QStringLiteral("build"), kAppBuild},
        {QStringLiteral("platform"), kPlatformKey},
        {QStringLiteral("os"), QSysInfo::prettyProductName()},
        {QStringLiteral("install_id"), t.installId()},
        {QStringLiteral("minutes_since_install"), t.minutesSinceInstall()},
    };
}

DiagnosticsFile SupportService::buildDiagnosticsFile() const
{
    DiagnosticsFile f;
    f.facts = supportAppInfo();
    f.bytes = diagnosticsText(f.facts, LogService::instance().lines()).toUtf8();
    f.fileName = QStringLiteral("diagnostics_") + QString::number(Clock::instance().now().toMSecsSinceEpoch()) + QStringLiteral(".txt");
    return f;
}

QCoro::Task<void> SupportService::postSupportNudgeOnce()
{
    // The nudge points at the donation card, which only a build with the page shows.
    if (Prefs::instance().boolean(kNudgePref, false) || AboutLinks::instance().donationUrl().isEmpty())
        co_return;
    auto db = co_await DatabaseService::instance().getDatabase();
    const int orders = firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM notes WHERE type = ? AND deletedAt IS NULL"),
                                               {kOrderType}),
                                  QStringLiteral("c"))
                           .toInt();
    if (orders <= 2)
        co_return;
    const QString role = QStringLiteral("bot");
    const QString text = supportNudgeText(orders);
    QCoro::Task<qint64> inserting = insertChatMessage(role, text);
    co_await std::move(inserting);
    Prefs::instance().setValue(kNudgePref, true);
}

} // namespace tarvolen
