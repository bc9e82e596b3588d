#pragma once

#include "apprelease.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// One entry of the news feed: a news row or a release.
struct NewsItem
{
    QString title;
    QString body;
    std::optional<QString> link;
    QDateTime publishedAt;
    std::optional<AppRelease> release;
    std::optional<qint64> id; // the key of its comment thread

    bool operator==(const NewsItem &) const = default;
};

NewsItem newsItemFromNewsRow(const QVariantMap &row, const QDateTime &now);
NewsItem newsItemFromRelease(const AppRelease &release);

// News rows then release rows, newest first.
QList<NewsItem> mergeNewsFeed(QList<NewsItem> news, QList<NewsItem> releases);

// The trimmed link when it is an http(s) address a browser may open, else empty.
QString openableNewsLink(const std::optional<QString> &link);

} // namespace tarvolen
