#include "intentfields.h"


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
