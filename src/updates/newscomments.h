#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tarvolen {

class CloudClient;

// A foreseen failure of the comments, with the text the thread shows.
class NewsCommentException : public std::runtime_error
{
public:
    explicit NewsCommentException(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct NewsComment
{
    qint64 id = 0;
    QString userId;
    QString authorName;
    QString body;
    QDateTime createdAt;
    QDateTime deletedAt;
};

// Throws RowFormatError when `id` or `news_id` is not a number.
NewsComment readNewsComment(const QVariantMap &row, const QDateTime &now);

// "только что", "5 мин назад", "3 ч назад", "2 дн назад", else dd.MM.
QString formatRelativeAge(const QDateTime &createdAt, const QDateTime &now);

// The client of app_news_comments: the whole feature needs the cloud.
class NewsCommentsService
{
public:
    static constexpr int kMaxLength = 2000;

    static NewsCommentsService &instance();

    QCoro::Task<CloudClient *> commentsClient();
    QCoro::Task<QList<NewsComment>> loadNewsComments(qint64 newsId);
    QCoro::Task<NewsComment> postNewsComment(qint64 newsId, QString text);
    QCoro::Task<void> deleteNewsComment(qint64 commentId);

    // The author's first name; the app plugs in the profile's.
    void setGreetingNameSource(std::function<QString()> source) { m_greetingName = std::move(source); }

private:
    std::function<QString()> m_greetingName;
};

} // namespace tarvolen
