#include "jsonnode.h"

namespace tarvolen {

namespace {

// Replies nest two levels; a deep body must not exhaust the stack.
constexpr int kMaxDepth = 64;

class Reader
{
public:
    explicit Reader(const QString &text)
        : m_s(text)
    {
    }

    JsonNode document()
    {
        skipSpace();
        JsonNode v = value(0);
        skipSpace();
        if (m_i != m_s.size())
            fail(QStringLiteral("лишние символы после значения"));
        return v;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw JsonSyntaxError(QStringLiteral("не JSON (%1, позиция %2)").arg(what).arg(m_i));
    }

    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s.at(m_i); }

    void skipSpace()
    {
        while (!atEnd()) {
            const char16_t c = m_s.at(m_i).unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_i;
        }
    }

    void expectWord(const QString &word)
    {
        if (m_s.mid(m_i, word.size()) != word)
            fail(QStringLiteral("неизвестное слово"));
        m_i += word.size();
    }

    JsonNode value(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("слишком глубокая вложенность"));
        if (atEnd())
            fail(QStringLiteral("нет значения"));
        const char16_t c = peek().unicode();
        JsonNode n;
        switch (c) {
        case u'{':
            return object(depth);
        case u'[':
            return array(depth);
        case u'"':
            n.kind = JsonNode::String;
            n.text = string();
            return n;
        case u't':
            expectWord(QStringLiteral("true"));
            n.kind = JsonNode::Bool;
            n.boolean = true;
            return n;
        case u'f':
            expectWord(QStringLiteral("false"));
            n.kind = JsonNode::Bool;
            return n;
        case u'n':
            expectWord(QStringLiteral("null"));
            return n;
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9'))
                return number();
            fail(QStringLiteral("неожиданный символ"));
        }
    }

    JsonNode object(int depth)
    {
        JsonNode n;
        n.kind = JsonNode::Object;
        ++m_i; // {
        skipSpace();
        if (peek() == u'}') {
            ++m_i;
            return n;
        }
        for (;;) {
            skipSpace();
            if (peek() != u'"')
                fail(QStringLiteral("ожидался ключ"));
            QString key = string();
            skipSpace();
            if (peek() != u':')
                fail(QStringLiteral("ожидалось «:»"));
            ++m_i;
            skipSpace();
            n.members.append({key, value(depth + 1)});
            skipSpace();
            if (peek() == u',') {
                ++m_i;
                continue;
            }
            if (peek() == u'}') {
                ++m_i;
                return n;
            }
            fail(QStringLiteral("ожидалось «,» или «}»"));
        }
    }

    JsonNode array(int depth)
    {
        JsonNode n;
        n.kind = JsonNode::Array;
        ++m_i; // [
        skipSpace();
        if (peek() == u']') {
            ++m_i;
            return n;
        }
        for (;;) {
            skipSpace();
            n.items.append(value(depth + 1));
            skipSpace();
            if (peek() == u',') {
                ++m_i;
                continue;
            }
            if (peek() == u']') {
                ++m_i;
                return n;
            }
            fail(QStringLiteral("ожидалось «,» или «]»"));
        }
    }

    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    JsonNode number()
    {
        const qsizetype start = m_i;
        if (peek() == u'-')
            ++m_i;
        if (peek() == u'0') {
            ++m_i;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_i;
        } else {
            fail(QStringLiteral("неверное число"));
        }
        if (peek() == u'.') {
            ++m_i;
            if (!isDigit(peek()))
                fail(QStringLiteral("неверное число"));
            while (isDigit(peek()))
                ++m_i;
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_i;
            if (peek() == u'+' || peek() == u'-')
                ++m_i;
            if (!isDigit(peek()))
                fail(QStringLiteral("неверное число"));
            while (isDigit(peek()))
                ++m_i;
        }
        JsonNode n;
        n.kind = JsonNode::Number;
        n.text = m_s.mid(start, m_i - start);
        return n;
    }

    int hex4()
    {
        if (m_i + 4 > m_s.size())
            fail(QStringLiteral("неверная escape-последовательность"));
        bool ok = false;
        const int v = m_s.mid(m_i, 4).toInt(&ok, 16);
        if (!ok)
            fail(QStringLiteral("неверная escape-последовательность"));
        m_i += 4;
        return v;
    }

    QString string()
    {
        ++m_i; // "
        QString out;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("незакрытая строка"));
            const QChar c = m_s.at(m_i++);
            if (c == u'"')
                return out;
            if (c.unicode() < 0x20)
                fail(QStringLiteral("управляющий символ в строке"));
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                fail(QStringLiteral("незакрытая строка"));
            const char16_t e = m_s.at(m_i++).unicode();
            switch (e) {
            case u'"': out.append(u'"'); break;
            case u'\\': out.append(u'\\'); break;
            case u'/': out.append(u'/'); break;
            case u'b': out.append(u'\b'); break;
            case u'f': out.append(u'\f'); break;
            case u'n': out.append(u'\n'); break;
            case u'r': out.append(u'\r'); break;
            case u't': out.append(u'\t'); break;
            case u'u': out.append(QChar(char16_t(hex4()))); break;
            default: fail(QStringLiteral("неверная escape-последовательность"));
            }
        }
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

QString quoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

} // namespace

const JsonNode *JsonNode::member(const QString &key) const
{
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        if (members.at(i).first == key)
            return &members.at(i).second;
    }
    return nullptr;
}

std::optional<qint64> JsonNode::integer() const
{
    if (kind != Number)
        return std::nullopt;
    for (const QChar c : text) {
        if (c == u'.' || c == u'e' || c == u'E')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString JsonNode::toText() const
{
    switch (kind) {
    case Null: return {};
    case String: return text;
    default: return toJson();
    }
}

QString JsonNode::toJson() const
{
    switch (kind) {
    case Null: return QStringLiteral("null");
    case Bool: return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Number: return text;
    case String: return quoted(text);
    case Array: {
        QStringList parts;
        for (const JsonNode &n : items)
            parts << n.toJson();
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Object: {
        QStringList parts;
        for (const auto &[k, v] : members)
            parts << quoted(k) + QLatin1Char(':') + v.toJson();
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    return {};
}

JsonNode parseJson(const QString &text)
{
    return Reader(text).document();
}

} // namespace tarvolen
