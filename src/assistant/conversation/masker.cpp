#include "masker.h"

#include "ecmaregex.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

struct MaskRule
{
    QString kind;
    QRegularExpression pattern;
};

const QList<MaskRule> &maskRules()
{
    static const QList<MaskRule> rules = [] {
        const auto rule = [](const char *kind, const char *pattern) {
            return MaskRule{QString::fromUtf8(kind), ecmaRegex(QString::fromUtf8(pattern))};
        };
        return QList<MaskRule>{
            rule("ПОЧТА", R"([\w.\-]+@[\w\-]+\.\w{2,})"),
            rule("СНИЛС", R"(\b\d{3}-\d{3}-\d{3}\s\d{2}\b)"),
            rule("СЧЕТ", R"(\b\d{20}\b)"),
            rule("КАРТА", R"(\b\d{16}\b)"),
            // A card as it is printed and dictated: four groups of four.
            rule("КАРТА", R"(\b\d{4}[ \-]\d{4}[ \-]\d{4}[ \-]\d{4}\b)"),
            rule("ОГРН", R"(\b\d{15}\b)"),
            rule("ОГРН", R"(\b\d{13}\b)"),
            rule("ИНН", R"(\b\d{12}\b)"),
            rule("ИНН", R"(\b\d{10}\b)"),
            rule("ПАСПОРТ", R"(\b\d{4}\s\d{6}\b)"),
            rule("ТЕЛ", R"((?:\+7|8)[\s(\-]*\d{3}[\s)\-]*\d{3}[\s\-]*\d{2}[\s\-]*\d{2})"),
            // Messenger links carry a phone as 7 and ten digits.
            rule("ТЕЛ", R"(\b7\d{10}\b)"),
            // Ten digits in the usual groupings, with or without a leading 7.
            rule("ТЕЛ", R"((?:\b7[\s\-]*)?(?:\(\d{3}\)[\s\-]*|\b\d{3}[\s\-]+)\d{3}[\s\-]+\d{2}[\s\-]+\d{2}\b)"),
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
            if (m.capturedLength() == 0)
                continue;
            any = true;
            out += QStringView(current).mid(last, m.capturedStart() - last);
            out += labelFor(rule.kind, m.captured());
            last = m.capturedEnd();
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
