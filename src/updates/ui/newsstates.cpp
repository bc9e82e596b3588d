#include "newsstates.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/telemetry.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/remoteconfig.h"
#include "sync/syncengine.h"
#include "updates/updateservice.h"

#include <QPointer>
#include <QUrl>
#include <cmath>

namespace tarvolen {

namespace {
QString dayText(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy")); }

QVariantMap statusRow(const QString &icon, const QString &label, const QString &value, bool ok)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("ok"), ok}};
}

QVariantMap entryOf(const NewsItem &item)
{
    return {{QStringLiteral("title"), item.title},
            {QStringLiteral("body"), item.body.trimmed()},
            {QStringLiteral("link"), openableNewsLink(item.link)},
            {QStringLiteral("date"), dayText(item.publishedAt)},
            {QStringLiteral("release"), item.release.has_value()},
            {QStringLiteral("newsId"), item.id ? *item.id : qint64(-1)}};
}
} // namespace

NewsScreenState::NewsScreenState(QObject *parent)
    : QObject(parent)
{
    UpdateService &svc = UpdateService::instance();
    connect(&svc, &UpdateService::lastCheckAtChanged, this, &NewsScreenState::checkedChanged);
    connect(&svc, &UpdateService::downloadProgressChanged, this, &NewsScreenState::progressChanged);
    connect(&svc, &UpdateService::installingChanged, this, &NewsScreenState::progressChanged);
    connect(&RemoteConfig::instance(), &RemoteConfig::revisionChanged, this, &NewsScreenState::noticeChanged);
    connect(&SyncEngine::instance(), &SyncEngine::phaseChanged, this, &NewsScreenState::systemChanged);
}

void NewsScreenState::apply(std::optional<AppRelease> release, QList<NewsItem> feed)
{
    m_release = std::move(release);
    m_feed.clear();
    for (const NewsItem &item : feed)
        m_feed.append(entryOf(item));
    m_loading = false;
    Q_EMIT loaded();
}

void NewsScreenState::showForTest(std::optional<AppRelease> release, QList<NewsItem> feed)
{
    m_started = true;
    apply(std::move(release), std::move(feed));
}

void NewsScreenState::load()
{
    if (m_started)
        return;
    m_started = true;
    recheck();
}

void NewsScreenState::recheck()
{
    QPointer<NewsScreenState> self(this);
    runDetached([self]() -> QCoro::Task<void> {
        UpdateService &svc = UpdateService::instance();
        QCoro::Task<std::optional<AppRelease>> check = svc.checkForUpdate();
        QCoro::Task<QList<NewsItem>> news = svc.loadNewsFeed();
        std::optional<AppRelease> release = co_await std::move(check);
        QList<NewsItem> feed = co_await std::move(news);
        if (self)
            self->apply(std::move(release), std::move(feed));
    }, QStringLiteral("update"));
}

bool NewsScreenState::hasOffer() const { return m_release && m_release->isNewerThanThisBuild(); }

QVariantMap NewsScreenState::offer() const
{
    if (!hasOffer())
        return {};
    const AppRelease &r = *m_release;
    const QString title = QStringLiteral("Версия ") + r.version;
    const QString line = QStringLiteral("сборка ") + QString::number(r.build) + QStringLiteral(" · ") + dayText(r.publishedAt);
    return {{QStringLiteral("title"), title},
            {QStringLiteral("line"), line},
            {QStringLiteral("notes"), r.notes.trimmed()},
            {QStringLiteral("mandatory"), r.mandatory}};
}

bool NewsScreenState::checked() const { return UpdateService::instance().lastCheckAt().isValid(); }

QString NewsScreenState::currentLine() const
{
    const QDateTime at = UpdateService::instance().lastCheckAt();
    if (!at.isValid())
        return QStringLiteral("нажмите — проверим обновление");
    return kAppVersion + QStringLiteral(" · сверено с сервером в ") + at.toString(QStringLiteral("HH:mm"));
}

QString NewsScreenState::narrowVersionLine() const
{
    if (!checked())
        return QStringLiteral("Твоя версия — ") + kAppVersion + QStringLiteral(" · сверки с сервером не было");
    return QStringLiteral("У тебя свежая версия — ") + kAppVersion;
}

bool NewsScreenState::downloading() const { return UpdateService::instance().downloadProgress().has_value(); }
bool NewsScreenState::installing() const { return UpdateService::instance().installing(); }

QString NewsScreenState::installingText() const
{
    const QString version = UpdateService::instance().installingVersion();
    return version.isEmpty() ? QStringLiteral("Устанавливаю…") : QStringLiteral("Устанавливаю версию ") + version + QStringLiteral("…");
}

double NewsScreenState::barFraction() const
{
    return std::clamp(UpdateService::instance().downloadProgress().value_or(0.0), 0.02, 1.0);
}

QString NewsScreenState::percentText() const
{
    return QString::number(std::lround(UpdateService::instance().downloadProgress().value_or(0.0) * 100)) + QLatin1Char('%');
}

QVariantMap NewsScreenState::notice() const
{
    const std::optional<RemoteNotice> n = RemoteConfig::instance().remoteNotice();
    if (!n || n->text.trimmed().isEmpty())
        return {};
    const QString colour = n->level == QLatin1String("bad") ? QStringLiteral("#FF5A6A")
        : n->level == QLatin1String("warn")                  ? QStringLiteral("#F5A623")
                                                             : QStringLiteral("#7B6BFF");
    return {{QStringLiteral("text"), n->text},
            {QStringLiteral("colour"), colour},
            {QStringLiteral("icon"), n->level == QLatin1String("info") ? QStringLiteral("info") : QStringLiteral("triangle-alert")}};
}

QVariantList NewsScreenState::systemRows() const
{
    const QString url = CloudSettings::fromBuild().backendUrl.trimmed();
    const QUrl parsed(url);
    const QString host = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : url;
    const SyncEngine::Phase phase = SyncEngine::instance().phase();
    const bool reachable = phase != SyncEngine::Phase::Error;
    QString storage;
    switch (phase) {
    case SyncEngine::Phase::Off:
        storage = QStringLiteral("локально (SQLite3 Multiple Ciphers)");
        break;
    case SyncEngine::Phase::Idle:
        storage = QStringLiteral("локально + шифрованное облако");
        break;
    case SyncEngine::Phase::Syncing:
        storage = QStringLiteral("синхронизирую…");
        break;
    case SyncEngine::Phase::Error:
        storage = QStringLiteral("облако недоступно, повторяю сам");
        break;
    }
    return {statusRow(QStringLiteral("cpu"), QStringLiteral("Движок ИИ"), QStringLiteral("deepseek-v4-flash"), url.startsWith(QLatin1String("http"))),
            statusRow(QStringLiteral("globe"), QStringLiteral("Эндпоинт"), host, reachable),
            statusRow(QStringLiteral("key-round"), QStringLiteral("Ключ ИИ"), QStringLiteral("на сервере, не в приложении"), true),
            statusRow(QStringLiteral("database"), QStringLiteral("Хранилище"), storage, reachable)};
}

QVariantList NewsScreenState::buildRows() const
{
    return {statusRow(QStringLiteral("tag"), QStringLiteral("Версия"), kAppVersion, true),
            statusRow(QStringLiteral("hash"), QStringLiteral("Сборка"), QString::number(kAppBuild), true),
            statusRow(QStringLiteral("monitor"), QStringLiteral("Платформа"), QStringLiteral("Linux"), true),
            statusRow(QStringLiteral("refresh-cw"), QStringLiteral("Канал обновлений"), QStringLiteral("проверяется раз в сутки"), true)};
}

void NewsScreenState::install()
{
    if (!hasOffer())
        return;
    m_installError.clear();
    Q_EMIT installErrorChanged();
    QPointer<NewsScreenState> self(this);
    const AppRelease release = *m_release;
    runDetached([self, release]() -> QCoro::Task<void> {
        const std::optional<QString> error = co_await UpdateService::instance().installUpdate(release);
        if (self && error) {
            self->m_installError = *error;
            Q_EMIT self->installErrorChanged();
        }
    }, QStringLiteral("update"));
}

void NewsScreenState::later()
{
    if (!hasOffer())
        return;
    UpdateService::instance().dismissUpdate(*m_release);
    UpdateService::instance().setAvailableRelease(std::nullopt);
}

void NewsScreenState::openLink(const QString &link)
{
    const QString url = openableNewsLink(link);
    if (!url.isEmpty())
        UrlOpener::instance().open(QUrl(url));
}

NewsCommentsState::NewsCommentsState(QObject *parent)
    : QObject(parent)
{
}

void NewsCommentsState::setNewsId(qint64 id)
{
    if (id == m_newsId)
        return;
    m_newsId = id;
    Q_EMIT newsIdChanged();
}

bool NewsCommentsState::available() const { return CloudBackend::instance().isCloudEnabled(); }

QVariantList NewsCommentsState::comments() const
{
    const QDateTime now = Clock::instance().now();
    const QString me = CloudBackend::instance().currentUserId();
    QVariantList out;
    for (const NewsComment &c : m_comments) {
        const QString author = c.authorName.trimmed();
        out.append(QVariantMap{{QStringLiteral("id"), c.id},
                               {QStringLiteral("author"), author.isEmpty() ? QStringLiteral("Пользователь") : author},
                               {QStringLiteral("own"), !me.isEmpty() && c.userId == me},
                               {QStringLiteral("age"), formatRelativeAge(c.createdAt, now)},
                               {QStringLiteral("body"), c.body}});
    }
    return out;
}

QString NewsCommentsState::headerText() const
{
    return m_comments.isEmpty() ? QStringLiteral("Обсудить") : QStringLiteral("Обсуждение · ") + QString::number(m_comments.size());
}

void NewsCommentsState::toggle()
{
    m_expanded = !m_expanded;
    Q_EMIT changed();
    if (!m_expanded || !m_comments.isEmpty() || m_newsId < 0)
        return;
    m_loading = true;
    Q_EMIT changed();
    QPointer<NewsCommentsState> self(this);
    const qint64 id = m_newsId;
    runDetached([self, id]() -> QCoro::Task<void> {
        QList<NewsComment> loaded;
        try {
            loaded = co_await NewsCommentsService::instance().loadNewsComments(id);
        } catch (const NewsCommentException &) {
            // No connection or no client: the thread shows as empty.
        }
        if (!self)
            co_return;
        self->m_comments = loaded;
        self->m_loading = false;
        Q_EMIT self->changed();
    }, QStringLiteral("news"));
}

void NewsCommentsState::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_sending || m_newsId < 0)
        return;
    m_sending = true;
    m_error.clear();
    Q_EMIT changed();
    QPointer<NewsCommentsState> self(this);
    const qint64 id = m_newsId;
    runDetached([self, id, trimmed]() -> QCoro::Task<void> {
        std::optional<NewsComment> stored;
        QString error;
        try {
            stored = co_await NewsCommentsService::instance().postNewsComment(id, trimmed);
        } catch (const NewsCommentException &e) {
            error = e.message();
        } catch (const std::exception &) {
            error = QStringLiteral("Комментарий не отправился");
        }
        if (!self)
            co_return;
        self->m_sending = false;
        self->m_error = error;
        if (stored) {
            self->m_comments.append(*stored);
            Q_EMIT self->sent();
        }
        Q_EMIT self->changed();
    }, QStringLiteral("news"));
}

void NewsCommentsState::remove(qint64 commentId)
{
    QPointer<NewsCommentsState> self(this);
    runDetached([self, commentId]() -> QCoro::Task<void> {
        co_await NewsCommentsService::instance().deleteNewsComment(commentId);
        if (!self)
            co_return;
        self->m_comments.removeIf([commentId](const NewsComment &c) { return c.id == commentId; });
        Q_EMIT self->changed();
    }, QStringLiteral("news"));
}

} // namespace tarvolen
