#include "masker.h"

#include "ecmaregex.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

struct MaskRule
{
    QString kind;
    QRegularExpression pattern;
    // The group replaced (a value after its written name keeps the name).
    int group = 0;
    // Further test of a match; a refused match stays for the later rules.
    bool (*accept)(QStringView match) = nullptr;
};

QString digitsOf(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// A SNILS's last two digits check the first nine; the forms without its
// dashes are taken only when they do, so other numbers stay.
bool snilsChecks(QStringView match)
{
    const QString d = digitsOf(match);
    if (d.size() != 11)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (d.at(i).unicode() - '0') * (9 - i);
    const int check = sum < 100 ? sum : (sum % 101 == 100 ? 0 : sum % 101);
    return check == d.mid(9).toInt();
}

bool twentyDigits(QStringView match) { return digitsOf(match).size() == 20; }

const QList<MaskRule> &maskRules()
{
    static const QList<MaskRule> rules = [] {
        const auto rule = [](const char *kind, const char *pattern, int group = 0, bool (*accept)(QStringView) = nullptr,
                             QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption) {
            return MaskRule{QString::fromUtf8(kind), ecmaRegex(QString::fromUtf8(pattern), options), group, accept};
        };
        constexpr auto anyCase = QRegularExpression::CaseInsensitiveOption;
        return QList<MaskRule>{
            // Local parts and domains in any script, with "+tags".
            rule("ПОЧТА", R"([\p{L}\p{N}_.+\-]+@[\p{L}\p{N}\-]+(?:\.[\p{L}\p{N}\-]+)*\.[\p{L}\p{N}]{2,})"),
            rule("СНИЛС", R"(\b\d{3}-\d{3}-\d{3}[\s\-]\d{2}\b)"),
            rule("СНИЛС", R"((?<!\p{L})СНИЛС[\s:№]*(\d{3}[\s\-]?\d{3}[\s\-]?\d{3}[\s\-]?\d{2})\b)", 1, nullptr, anyCase),
            rule("СНИЛС", R"(\b\d{3}\s\d{3}\s\d{3}\s\d{2}\b)", 0, snilsChecks),
            // Eleven digits from 7 or 8 are a phone's first.
            rule("СНИЛС", R"(\b[0-69]\d{10}\b)", 0, snilsChecks),
            rule("СЧЕТ", R"(\b\d{20}\b)"),
            // An account as banks print it: 5-3-1-4-7, five fours, 5-3-1-11.
            rule("СЧЕТ", R"(\b\d{3,5}(?:[ \-]\d{1,11}){1,6}\b)", 0, twentyDigits),
            rule("КАРТА", R"(\b\d{16,19}\b)"),
            // A card as it is printed and dictated: groups of four, a longer
            // card's last few after them.
            rule("КАРТА", R"(\b\d{4}([ \-])\d{4}\1\d{4}\1\d{4}(?:\1\d{1,3})?\b)"),
            rule("ОГРН", R"(\b\d{15}\b)"),
            rule("ОГРН", R"(\b\d{13}\b)"),
            rule("ИНН", R"(\b\d{12}\b)"),
            rule("ИНН", R"(\b\d{10}\b)"),
            // «серия 45 10 номер 123456»: the words between the series and the number are part of it.
            rule("ПАСПОРТ", R"((?<!\p{L})(?:серия|сер\.)\s*\d{2}\s?\d{2}[\s,]*(?:номер|ном\.|№|н\.)\s*\d{6}(?!\d))", 0, nullptr, anyCase),
            rule("ПАСПОРТ", R"(\b\d{4}\s\d{6}\b)"),
            rule("ПАСПОРТ", R"(\b\d{2}\s\d{2}\s(?:№\s?)?\d{6}\b)"),
            // A bank's and a company's codes after their names go out as whole
            // requisites, as the composer sends them.
            rule("Д", R"((?<!\p{L})(?:БИК|BIK|КПП|KPP)[\s:№]*(\d{9})\b)", 1, nullptr, anyCase),
            // «ИНН/КПП 7707083893/773601001»: the code after the tax number it is paired with.
            rule("Д", R"((?<!\p{L})(?:КПП|KPP)(?!\p{L})[^\d\n]{0,20}(?:\[[^\]\n]{1,12}\]|\d{10})\s*/\s*(\d{9})\b)", 1, nullptr, anyCase),
            rule("ТЕЛ", R"((?:\+7|8)[\s(\-]*\d{3}[\s)\-]*\d{3}[\s\-]*\d{2}[\s\-]*\d{2})"),
            // The ten digits after the operator's code in every grouping
            // people write: 3-3-2-2, 3-2-2-3, 3-2-3-2, 3-4, all together.
            rule("ТЕЛ", R"((?:\+7|(?<!\d)[78])[\s\-]*(?:\(\d{3}\)|\d{3})[\s\-]*)"
                        R"((?:\d{3}[\s\-]?\d{2}[\s\-]?\d{2}|\d{2}[\s\-]?\d{2}[\s\-]?\d{3}|\d{2}[\s\-]?\d{3}[\s\-]?\d{2}|\d{3}[\s\-]?\d{4})(?!\d))"),
            // Messenger links carry a phone as 7 and ten digits.
            rule("ТЕЛ", R"(\b7\d{10}\b)"),
            // Ten digits in the usual groupings without a prefix.
            rule("ТЕЛ", R"((?:\(\d{3}\)[\s\-]*|\b\d{3}[\s\-]+)(?:\d{3}[\s\-]+\d{2}[\s\-]+\d{2}|\d{2}[\s\-]+\d{2}[\s\-]+\d{3}|\d{2}[\s\-]+\d{3}[\s\-]+\d{2})\b)"),
        };
    }();
    return rules;
}

} // namespace

QString PersonalDataMasker::labelFor(const QString &kind, const QString &value)
{
    const auto it = m_values.constFind(value);
    if (it != m_values.constEnd())
        return *it;
    ++m_counter;
    QString label = QLatin1Char('[') + kind + QString::number(m_counter) + QLatin1Char(']');
    m_labels.append({label, value});
    m_values.insert(value, label);
    return label;
}

QString PersonalDataMasker::maskText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString current = text;
    for (const MaskRule &rule : maskRules()) {
        QString out;
        qsizetype last = 0;
        auto it = rule.pattern.globalMatch(current);
        bool any = false;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(rule.group) == 0 || (rule.accept && !rule.accept(m.capturedView(rule.group))))
                continue;
            any = true;
            out += QStringView(current).mid(last, m.capturedStart(rule.group) - last);
            out += labelFor(rule.kind, m.captured(rule.group));
            last = m.capturedEnd(rule.group);
        }
        if (any) {
            out += QStringView(current).mid(last);
            current = out;
        }
    }
    return current;
}

QString PersonalDataMasker::maskValue(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    return labelFor(QStringLiteral("Д"), v);
}

QString PersonalDataMasker::maskingNote() const
{
    if (m_labels.isEmpty())
        return {};
    return QStringLiteral(
        "Метки в квадратных скобках (например [ТЕЛ1], [ПОЧТА1], [ИНН1], [Д1]) — это скрытые реальные реквизиты "
        "(телефоны, почта, ИНН, счета, карты). Они подставятся автоматически. Возвращай метку КАК ЕСТЬ в "
        "соответствующее поле (телефон в contact, почту в clientEmail и т.п.), не выдумывай значения вместо них.\n");
}

QString PersonalDataMasker::unmaskText(const QString &text) const
{
    QString s = text;
    for (const auto &[label, value] : m_labels)
        s.replace(label, value);
    return s;
}

JsonNode PersonalDataMasker::unmaskJson(const JsonNode &value) const
{
    JsonNode out = value;
    switch (value.kind) {
    case JsonNode::String:
        out.text = unmaskText(value.text);
        break;
    case JsonNode::Array:
        for (JsonNode &item : out.items)
            item = unmaskJson(item);
        break;
    case JsonNode::Object:
        for (auto &member : out.members)
            member.second = unmaskJson(member.second);
        break;
    default:
        break;
    }
    return out;
}

void PersonalDataMasker::unmaskInPlace(JsonNode &map) const
{
    if (m_labels.isEmpty())
        return;
    map = unmaskJson(map);
}

bool isSensitiveFieldName(const QString &name)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("(телефон|phone|contact|инн|inn|бик|bik|сч[её]т|account|карта|card|огрн|ogrn|кпп|kpp|снилс|"
                       "паспорт|passport|email|почта|mail)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace tarvolen
