#include "newsitem.h"

#include <QUrl>
#include <algorithm>

namespace tarvolen {

NewsItem newsItemFromNewsRow(const QVariantMap &row, const QDateTime &now)
{
    NewsItem item;
    item.title = textColumn(row, QStringLiteral("title"));
    item.body = textColumn(row, QStringLiteral("body"));
    const QVariant link = row.value(QStringLiteral("link"));
    if (link.isValid() && !link.isNull())
        item.link = textColumn(row, QStringLiteral("link"));
    const QDateTime published = parseReleaseTime(textColumn(row, QStringLiteral("published_at")));
    item.publishedAt = published.isValid() ? published : now;
    const QVariant id = row.value(QStringLiteral("id"));
    if (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int || id.typeId() == QMetaType::Double)
        item.id = numberColumn(row, QStringLiteral("id"));
    return item;
}

NewsItem newsItemFromRelease(const AppRelease &release)
{
    NewsItem item;
    item.title = QStringLiteral("Версия ") + release.version;
    item.body = release.notes;
    item.publishedAt = release.publishedAt;
    item.release = release;
    return item;
}

QList<NewsItem> mergeNewsFeed(QList<NewsItem> news, QList<NewsItem> releases)
{
    QList<NewsItem> all = std::move(news);
    all.append(std::move(releases));
    // Stable: of two entries published at once, the news item comes first.
    std::stable_sort(all.begin(), all.end(), [](const NewsItem &a, const NewsItem &b) { return a.publishedAt > b.publishedAt; });
    return all;
}

QString openableNewsLink(const std::optional<QString> &link)
{
    if (!link)
        return {};
    const QString trimmed = link->trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return trimmed;
}

} // namespace tarvolen
