#include "jsonloose.h"

#include "ecmaregex.h"

namespace tarvolen {

QString extractJsonObject(const QString &text)
{
    const qsizetype start = text.indexOf(QLatin1Char('{'));
    const qsizetype end = text.lastIndexOf(QLatin1Char('}'));
    if (start < 0 || end < 0 || end < start)
        throw JsonFormatError();
    static const QRegularExpression trailingComma = ecmaRegex(QStringLiteral(",\\s*([}\\]])"));
    QString piece = text.mid(start, end - start + 1);
    piece.replace(trailingComma, QStringLiteral("\\1"));
    return piece;
}

namespace {
std::optional<JsonNode> objectOf(const QString &piece)
{
    try {
        JsonNode node = parseJson(piece);
        if (node.isObject())
            return node;
    } catch (const JsonSyntaxError &) {
    }
    return std::nullopt;
}
} // namespace

std::optional<JsonNode> parseJsonObjectLoose(const QString &text)
{
    QString piece;
    try {
        piece = extractJsonObject(text);
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
    if (auto node = objectOf(piece))
        return node;
    for (const char16_t quote : {u'\u201C', u'\u201D', u'\u00AB', u'\u00BB'})
        piece.replace(QChar(quote), QLatin1Char('"'));
    return objectOf(piece);
}

const JsonNode *field(const JsonNode &object, const QString &key)
{
    return object.isObject() ? object.member(key) : nullptr;
}

QString fieldText(const JsonNode &object, const QString &key)
{
    const JsonNode *v = field(object, key);
    if (!v)
        return {};
    switch (v->kind) {
    case JsonNode::String:
    case JsonNode::Number:
        return v->text.trimmed();
    case JsonNode::Bool:
        return v->boolean ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

} // namespace tarvolen
