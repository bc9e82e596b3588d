#include "avitolead.h"

#include "platform/net/jsonnode.h"

namespace tarvolen {

namespace {
const QString kSource = QStringLiteral("Avito");

QString textField(const JsonNode &item, const QString &key)
{
    const JsonNode *v = item.member(key);
    return v ? v->toText() : QString();
}
} // namespace

std::optional<AvitoLead> parseLead(const JsonNode &item)
{
    const JsonNode *idNode = item.member(QStringLiteral("id"));
    if (!idNode)
        return std::nullopt;
    const std::optional<qint64> id = idNode->integer();
    if (!id)
        return std::nullopt;
    AvitoLead lead;
    lead.id = *id;
    lead.brief = textField(item, QStringLiteral("brief"));
    lead.authorName = textField(item, QStringLiteral("author_name"));
    lead.itemTitle = textField(item, QStringLiteral("item_title"));
    lead.text = textField(item, QStringLiteral("text"));
    // "phone" may come along; it is not kept.
    return lead;
}

QList<AvitoLead> parseLeads(const QString &body)
{
    const JsonNode root = parseJson(body);
    QList<AvitoLead> leads;
    if (!root.isObject())
        return leads;
    const JsonNode *list = root.member(QStringLiteral("leads"));
    if (!list || !list->isArray())
        return leads;
    for (const JsonNode &item : list->items) {
        if (!item.isObject())
            continue;
        if (auto lead = parseLead(item))
            leads.append(*lead);
    }
    return leads;
}

QList<std::pair<QByteArray, QByteArray>> bearerHeaders(const QString &token)
{
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
}

LeadNotice leadNoticeText(int count, const QString &authorName)
{
    const QString name = authorName.trimmed();
    if (count > 1)
        return {QStringLiteral("Новых обращений: ") + QString::number(count) + QStringLiteral(" — в разбор"),
                QStringLiteral("Новые лиды с Avito")};
    if (!name.isEmpty())
        return {name + QStringLiteral(" · в разбор"), QStringLiteral("Новый лид с Avito")};
    return {QStringLiteral("Обращение в разбор ассистенту"), QStringLiteral("Новый лид с Avito")};
}

QString leadEventTitle(const QString &authorName)
{
    const QString name = authorName.trimmed();
    return QStringLiteral("Новый лид с ") + kSource + QStringLiteral(" — ")
        + (name.isEmpty() ? QStringLiteral("Клиент ") + kSource : name);
}

QString cutText(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    int end = max;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("…");
}

QString leadEventBody(const QString &itemTitle, const QString &text)
{
    QStringList parts;
    const QString item = itemTitle.trimmed();
    const QString message = cutText(text.trimmed(), 140);
    if (!item.isEmpty())
        parts << item;
    if (!message.isEmpty())
        parts << message;
    return parts.join(QStringLiteral(" · "));
}

QString leadDedupKey(qint64 id)
{
    return QStringLiteral("lead-") + kSource.toLower() + QLatin1Char('-') + QString::number(id);
}

} // namespace tarvolen
