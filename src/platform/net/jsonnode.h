#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvolen {

// A body that is not JSON (or nests deeper than any reply here would).
class JsonSyntaxError : public std::runtime_error
{
public:
    explicit JsonSyntaxError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A parsed JSON value that keeps every number as the token it was written
// with: QJsonValue cannot tell 9 from 9.0, and an id must stay an integer
// token.
struct JsonNode
{
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    QString text; // a string's value, or a number's token as written
    QList<JsonNode> items;
    QList<std::pair<QString, JsonNode>> members;

    bool isObject() const { return kind == Object; }
    bool isArray() const { return kind == Array; }
    // The value under `key`; with a repeated key the last one counts.
    const JsonNode *member(const QString &key) const;
    // Set only for an integer token (no fraction, no exponent) within 64 bits.
    std::optional<qint64> integer() const;
    // The text form a lead field takes: null gives empty, numbers their token,
    // objects and arrays their compact JSON.
    QString toText() const;
    QString toJson() const;
};

// Throws JsonSyntaxError on anything but one complete JSON value.
JsonNode parseJson(const QString &text);

} // namespace tarvolen
