#include "supportmessage.h"

#include "platform/isotime.h"

namespace tarvolen {

namespace {
bool isJsonNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString asText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

QDateTime readTime(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return {};
    const QDateTime t = parseIsoDateTime(v.toString());
    return t.isValid() ? t.toLocalTime() : QDateTime();
}
} // namespace

QString supportDirectionWire(SupportDirection d)
{
    return d == SupportDirection::outbound ? QStringLiteral("out") : QStringLiteral("in");
}

SupportDirection supportDirectionFromWire(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("out") ? SupportDirection::outbound
                                                                                              : SupportDirection::inbound;
}

SupportAttachment SupportAttachment::fromJson(const QVariantMap &object)
{
    SupportAttachment a;
    a.path = asText(object.value(QStringLiteral("path")));
    a.name = asText(object.value(QStringLiteral("name")));
    const QVariant kind = object.value(QStringLiteral("kind"));
    a.kind = kind.isValid() && !kind.isNull() ? kind.toString() : QStringLiteral("file");
    const QVariant size = object.value(QStringLiteral("size"));
    a.size = isJsonNumber(size) ? qint64(size.toDouble()) : 0;
    if (size.typeId() == QMetaType::LongLong || size.typeId() == QMetaType::Int)
        a.size = size.toLongLong();
    return a;
}

QJsonObject SupportAttachment::toJson() const
{
    return QJsonObject{{QStringLiteral("path"), path},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("size"), size}};
}

SupportMessage supportMessageFromRow(const QVariantMap &row, const QDateTime &now)
{
    if (!isJsonNumber(row.value(QStringLiteral("id"))))
        throw SupportRowError("support_messages row without a numeric id");
    SupportMessage m;
    m.direction = supportDirectionFromWire(row.value(QStringLiteral("direction")));
    m.body = asText(row.value(QStringLiteral("body")));
    const QVariant attachments = row.value(QStringLiteral("attachments"));
    if (attachments.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : attachments.toList()) {
            // An element that is not an object carries nothing to show.
            if (item.typeId() == QMetaType::QVariantMap)
                m.attachments.append(SupportAttachment::fromJson(item.toMap()));
        }
    }
    const QDateTime created = readTime(row.value(QStringLiteral("created_at")));
    m.createdAt = created.isValid() ? created : now.toLocalTime();
    return m;
}

} // namespace tarvolen
