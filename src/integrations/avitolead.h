#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>

namespace tarvolen {

struct JsonNode;

// One lead of the bridge's inbox.
struct AvitoLead
{
    qint64 id = 0;
    QString brief;
    QString authorName;
    QString itemTitle;
    QString text;

    bool operator==(const AvitoLead &) const = default;
};

// The inbox reply: an object whose "leads" array holds the lead objects.
// Anything else yields no leads; a body that is not JSON throws JsonSyntaxError.
QList<AvitoLead> parseLeads(const QString &body);
// None unless "id" is an integer token; text fields are not trimmed.
std::optional<AvitoLead> parseLead(const JsonNode &item);

// Every bridge request but the health check carries this header.
QList<std::pair<QByteArray, QByteArray>> bearerHeaders(const QString &token);

struct LeadNotice
{
    QString body;
    QString title;
};
// The popup after a poll that stored `count` new leads; `authorName` is the
// author of the last one stored.
LeadNotice leadNoticeText(int count, const QString &authorName);

// The important event that stands for a lead.
QString leadEventTitle(const QString &authorName);
QString leadEventBody(const QString &itemTitle, const QString &text);
QString leadDedupKey(qint64 id);

// The first `max` characters and "…" when the text is longer; a surrogate
// pair is never split.
QString cutText(const QString &text, int max);

} // namespace tarvolen

Q_DECLARE_METATYPE(tarvolen::AvitoLead)
