#pragma once

#include "platform/net/jsonnode.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace tarvolen {

// A model's answer holds no JSON object at all.
class JsonFormatError : public std::runtime_error
{
public:
    JsonFormatError()
        : std::runtime_error("no_json")
    {
    }
};

// The text from the first "{" to the last "}", without commas before a
// closing bracket. Throws JsonFormatError.
QString extractJsonObject(const QString &text);
// The object a model answered, prose and code fences around it and
// typographic quotes in it forgiven; nothing when no object comes out.
// Member order and number tokens stay as the model wrote them.
std::optional<JsonNode> parseJsonObjectLoose(const QString &text);

// An intent field as text: a string as it stands, a number as its token,
// a boolean as "true"/"false"; absent, null, a list or an object give "".
// Trimmed.
QString fieldText(const JsonNode &object, const QString &key);
// The member's value, or nullptr when absent.
const JsonNode *field(const JsonNode &object, const QString &key);

} // namespace tarvolen
