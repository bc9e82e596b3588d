#include "intentfields.h"

#include "orders/steptime.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QString nodeText(const JsonNode *node) { return node ? node->toText().trimmed() : QString(); }

} // namespace

QStringList namedRoles(const QStringList &roles)
{
    static const QStringList generic{QStringLiteral("команда"), QStringLiteral("ребята"), QStringLiteral("команде")};
    QStringList out;
    for (const QString &r : roles) {
        const QString key = r.trimmed().toLower();
        if (!key.isEmpty() && !generic.contains(key))
            out.append(r.trimmed());
    }
    return out;
}

QList<QVariantMap> normalizeSubtasks(const JsonNode *value)
{
    QList<QVariantMap> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        QVariantMap stage;
        if (e.isObject()) {
            const QString title = nodeText(e.member(QStringLiteral("title")));
            if (title.isEmpty())
                continue;
            const JsonNode *priority = e.member(QStringLiteral("priority"));
            bool ok = false;
            const int offset = nodeText(e.member(QStringLiteral("offsetDays"))).toInt(&ok);
            stage.insert(QStringLiteral("title"), title);
            stage.insert(QStringLiteral("datetime"), nodeText(e.member(QStringLiteral("datetime"))));
            stage.insert(QStringLiteral("priority"),
                         !priority || priority->kind == JsonNode::Null ? QStringLiteral("обычный") : nodeText(priority));
            stage.insert(QStringLiteral("offsetDays"), ok ? QVariant(offset) : QVariant());
        } else if (e.kind == JsonNode::String && !e.text.trimmed().isEmpty()) {
            stage.insert(QStringLiteral("title"), e.text.trimmed());
            stage.insert(QStringLiteral("datetime"), QString());
            stage.insert(QStringLiteral("priority"), QStringLiteral("обычный"));
            stage.insert(QStringLiteral("offsetDays"), QVariant());
        } else {
            continue;
        }
        out.append(stage);
    }
    return out;
}

QString isoDayMonth(const QString &iso)
{
    QDateTime t = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(iso.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return {};
        return d.toString(QStringLiteral("dd.MM"));
    }
    return t.toString(QStringLiteral("dd.MM"));
}

QString formatChecklistLine(const QVariantMap &step, const QString &deadline)
{
    QString line;
    if (step.value(QStringLiteral("priority")).toString().contains(QStringLiteral("высок")))
        line += QStringLiteral("❗ ");
    line += step.value(QStringLiteral("title")).toString();
    if (const std::optional<QDateTime> at = stepEventTime(step, deadline))
        line += QStringLiteral(" — до ") + at->toString(QStringLiteral("dd.MM"));
    return line;
}

QVariant jsonToVariant(const JsonNode &node)
{
    switch (node.kind) {
    case JsonNode::Null:
        return {};
    case JsonNode::Bool:
        return node.boolean;
    case JsonNode::Number:
        if (const std::optional<qint64> i = node.integer())
            return *i;
        return node.text.toDouble();
    case JsonNode::String:
        return node.text;
    case JsonNode::Array: {
        QVariantList list;
        for (const JsonNode &e : node.items)
            list.append(jsonToVariant(e));
        return list;
    }
    case JsonNode::Object: {
        QVariantMap map;
        for (const auto &[key, value] : node.members)
            map.insert(key, jsonToVariant(value));
        return map;
    }
    }
    return {};
}

} // namespace tarvolen
