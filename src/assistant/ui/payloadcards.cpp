#include "payloadcards.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace tarvolen {

namespace {

const QString kCard = QStringLiteral("card");

std::optional<qint64> integerId(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Beyond 2^53 a double no longer names one integer.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

QString text(const QJsonObject &o, const char *key) { return payloadText(o.value(QLatin1String(key))); }

} // namespace

QString PayloadCard::kindName() const
{
    switch (kind) {
    case Order: return QStringLiteral("order");
    case Client: return QStringLiteral("client");
    case Expense: return QStringLiteral("expense");
    case None: break;
    }
    return {};
}

QString payloadText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return {};
    }
}

PayloadCard payloadCardFrom(const QJsonObject &o)
{
    PayloadCard card;
    const QString kind = payloadText(o.value(kCard));
    if (kind == QLatin1String("order")) {
        card.kind = PayloadCard::Order;
        const QJsonValue status = o.value(QLatin1String("status"));
        card.fields = {
            {QStringLiteral("client"), text(o, "client")},
            {QStringLiteral("title"), text(o, "title")},
            {QStringLiteral("amount"), text(o, "amount")},
            {QStringLiteral("status"), status.isUndefined() || status.isNull() ? QStringLiteral("Новые") : payloadText(status)},
            {QStringLiteral("start"), text(o, "datetime")},
            {QStringLiteral("deadline"), text(o, "deadline")},
            {QStringLiteral("code"), text(o, "code")},
        };
        card.openId = integerId(o.value(QLatin1String("id")));
    } else if (kind == QLatin1String("client")) {
        card.kind = PayloadCard::Client;
        card.fields = {
            {QStringLiteral("name"), text(o, "name")},
            {QStringLiteral("subtitle"), text(o, "subtitle")},
            {QStringLiteral("phone"), text(o, "phone")},
            {QStringLiteral("code"), text(o, "code")},
        };
        card.openId = integerId(o.value(QLatin1String("id")));
    } else if (kind == QLatin1String("expense")) {
        card.kind = PayloadCard::Expense;
        QVariantList lines;
        const QJsonValue rawLines = o.value(QLatin1String("lines"));
        if (rawLines.isArray()) {
            for (const QJsonValue &line : rawLines.toArray()) {
                if (!line.isObject())
                    continue;
                const QJsonObject l = line.toObject();
                lines.append(QVariantMap{{QStringLiteral("title"), text(l, "title")},
                                         {QStringLiteral("amount"), text(l, "amount")}});
            }
        }
        const QJsonValue positive = o.value(QLatin1String("profitPositive"));
        card.fields = {
            {QStringLiteral("taskTitle"), text(o, "taskTitle")},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("total"), text(o, "total")},
            {QStringLiteral("profit"), text(o, "profit")},
            // Only an explicit false turns the profit red.
            {QStringLiteral("profitPositive"), !(positive.isBool() && !positive.toBool())},
        };
        card.openId = integerId(o.value(QLatin1String("taskId")));
    }
    return card;
}

std::optional<QJsonObject> PayloadCardCache::decode(const QString &payload)
{
    const auto hit = m_objects.constFind(payload);
    if (hit != m_objects.constEnd())
        return *hit;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    if (m_objects.size() > kLimit)
        m_objects.clear();
    const QJsonObject object = doc.object();
    m_objects.insert(payload, object);
    return object;
}

PayloadCard PayloadCardCache::card(const QString &payload)
{
    if (payload.isEmpty())
        return {};
    const std::optional<QJsonObject> object = decode(payload);
    return object ? payloadCardFrom(*object) : PayloadCard{};
}

} // namespace tarvolen
