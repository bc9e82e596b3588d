#include "newscomments.h"

#include "apprelease.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "sync/cloud/cloudbackend.h"

#include <QJsonObject>

namespace tarvolen {

namespace {
const QString kNewsTag = QStringLiteral("news");
const QString kCommentsTable = QStringLiteral("app_news_comments");

QString anyText(const QVariantMap &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 requiredNumber(const QVariantMap &row, const QString &column)
{
    const QVariant v = row.value(column);
    const int type = v.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::Int && type != QMetaType::Double)
        throw RowFormatError(QStringLiteral("столбец %1 не число").arg(column).toStdString());
    return type == QMetaType::Double ? qint64(v.toDouble()) : v.toLongLong();
}

QDateTime localTime(const QString &text)
{
    const QDateTime t = parseIsoDateTime(text);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}
} // namespace

NewsComment readNewsComment(const QVariantMap &row, const QDateTime &now)
{
    NewsComment c;
    c.id = requiredNumber(row, QStringLiteral("id"));
    requiredNumber(row, QStringLiteral("news_id"));
    c.userId = anyText(row, QStringLiteral("user_id"));
    c.authorName = anyText(row, QStringLiteral("author_name"));
    c.body = anyText(row, QStringLiteral("body"));
    const QDateTime created = localTime(anyText(row, QStringLiteral("created_at")));
    c.createdAt = created.isValid() ? created : now;
    c.deletedAt = localTime(anyText(row, QStringLiteral("deleted_at")));
    return c;
}

QString formatRelativeAge(const QDateTime &createdAt, const QDateTime &now)
{
    const qint64 secs = createdAt.secsTo(now);
    if (secs < 60)
        return QStringLiteral("только что");
    if (secs < 3600)
        return QString::number(secs / 60) + QStringLiteral(" мин назад");
    if (secs < 86400)
        return QString::number(secs / 3600) + QStringLiteral(" ч назад");
    if (secs < 7 * 86400)
        return QString::number(secs / 86400) + QStringLiteral(" дн назад");
    return createdAt.toLocalTime().toString(QStringLiteral("dd.MM"));
}

NewsCommentsService &NewsCommentsService::instance()
{
    static NewsCommentsService s;
    return s;
}

QCoro::Task<CloudClient *> NewsCommentsService::commentsClient()
{
    CloudBackend &cloud = CloudBackend::instance();
    if (!cloud.isCloudEnabled())
        throw NewsCommentException(QStringLiteral("Облако выключено в настройках"));
    if (!co_await cloud.ensureCloudSession())
        throw NewsCommentException(QStringLiteral("Нет связи с облаком"));
    CloudClient *client = cloud.cloudClient();
    if (!client)
        throw NewsCommentException(QStringLiteral("Облако недоступно"));
    co_return client;
}

QCoro::Task<QList<NewsComment>> NewsCommentsService::loadNewsComments(qint64 newsId)
{
    QList<NewsComment> out;
    if (!CloudBackend::instance().isCloudEnabled())
        co_return out;
    CloudClient *client = co_await commentsClient();
    try {
        CloudQuery query = client->from(kCommentsTable)
                               .select()
                               .eq(QStringLiteral("news_id"), newsId)
                               .order(QStringLiteral("created_at"), true);
        const CloudRows rows = co_await client->execute(std::move(query));
        const QDateTime now = Clock::instance().now();
        for (const QVariantMap &row : rows) {
            NewsComment c = readNewsComment(row, now);
            if (!c.deletedAt.isValid())
                out.append(std::move(c));
        }
    } catch (const std::exception &e) {
        logError(kNewsTag, QStringLiteral("комментарии не загрузились"), ErrorInfo::fromException(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<NewsComment> NewsCommentsService::postNewsComment(qint64 newsId, QString text)
{
    const QString body = text.trimmed();
    if (body.isEmpty())
        throw NewsCommentException(QStringLiteral("Пустой комментарий"));
    if (body.size() > kMaxLength)
        throw NewsCommentException(QStringLiteral("Слишком длинно: максимум 2000 символов"));
    CloudClient *client = co_await commentsClient();
    const QString userId = CloudBackend::instance().currentUserId();
    if (userId.isEmpty())
        throw NewsCommentException(QStringLiteral("Аккаунт не определился"));
    const QString name = m_greetingName ? m_greetingName() : QString();
    const QJsonObject row{{QStringLiteral("news_id"), newsId},
                          {QStringLiteral("user_id"), userId},
                          {QStringLiteral("author_name"), name},
                          {QStringLiteral("body"), body}};
    CloudRows stored;
    try {
        CloudQuery query = client->from(kCommentsTable).insert(row).returning();
        stored = co_await client->execute(std::move(query));
    } catch (const CloudError &e) {
        if (e.kind() != CloudError::Kind::Http)
            throw;
        if (e.message().contains(QLatin1String("comment daily limit")))
            throw NewsCommentException(QStringLiteral("На сегодня хватит: 20 комментариев в сутки"));
        throw NewsCommentException(QStringLiteral("Комментарий не отправился: ") + e.message());
    }
    if (stored.size() != 1)
        throw NewsCommentException(QStringLiteral("Комментарий не отправился: облако вернуло %1 строк").arg(stored.size()));
    NewsComment c = readNewsComment(stored.first(), Clock::instance().now());
    co_return c;
}

QCoro::Task<void> NewsCommentsService::deleteNewsComment(qint64 commentId)
{
    CloudClient *client = co_await commentsClient();
    const QString when = toIsoUtc(Clock::instance().now());
    CloudQuery query = client->from(kCommentsTable)
                           .update(QJsonObject{{QStringLiteral("deleted_at"), when}})
                           .eq(QStringLiteral("id"), commentId);
    co_await client->execute(std::move(query));
}

} // namespace tarvolen
