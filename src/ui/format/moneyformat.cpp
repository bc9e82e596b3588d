#include "ui/format/moneyformat.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <cmath>

namespace tarvolen {

namespace {

const QChar kMinusSign(0x2212);

inline bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
inline bool isSep(QChar c) { return c.unicode() == '.' || c.unicode() == ','; }

QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isMoneyBlank(s[b]))
        ++b;
    while (e > b && isMoneyBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// Digits of `v` (non-negative, already whole) grouped by three with plain spaces.
QString groupedDigits(double v)
{
    const QString digits = QString::number(v, 'f', 0);
    const qsizetype n = digits.size();
    QString out;
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(' '));
        out.append(digits.at(i));
    }
    return out;
}

struct Span
{
    qsizetype start = -1;
    qsizetype end = -1; // exclusive
};

// First match of  (?<!\d)\d{1,3}(?:[\s\u00A0]\d{3})+(?:[.,]\d{1,2})?  where \s is any blank
Span findGrouped(QStringView s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isDigit(s[i]) || (i > 0 && isDigit(s[i - 1])))
            continue;
        qsizetype j = i;
        while (j < n && isDigit(s[j]))
            ++j;
        if (j - i > 3)
            continue; // a fourth digit can never be followed by the group space
        qsizetype end = j;
        int groups = 0;
        while (end + 3 < n && isMoneyBlank(s[end]) && isDigit(s[end + 1]) && isDigit(s[end + 2])
               && isDigit(s[end + 3])) {
            end += 4;
            ++groups;
        }
        if (groups == 0)
            continue;
        if (end + 1 < n && isSep(s[end]) && isDigit(s[end + 1])) {
            end += 2;
            if (end < n && isDigit(s[end]))
                ++end;
        }
        return {i, end};
    }
    return {};
}

// First match of  \d+(?:[.,]\d+)*
Span findPlain(QStringView s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && !isDigit(s[i]))
        ++i;
    if (i == n)
        return {};
    qsizetype end = i;
    while (end < n && isDigit(s[end]))
        ++end;
    while (end + 1 < n && isSep(s[end]) && isDigit(s[end + 1])) {
        end += 1;
        while (end < n && isDigit(s[end]))
            ++end;
    }
    return {i, end};
}

} // namespace

bool isMoneyBlank(QChar c)
{
    const char16_t u = c.unicode();
    if (u == ' ' || (u >= '\t' && u <= '\r'))
        return true;
    if (u < 0x80)
        return false;
    // Category Zs holds U+00A0, U+1680, U+2000..U+200A, U+202F, U+205F and U+3000.
    return c.category() == QChar::Separator_Space || u == 0x2028 || u == 0x2029 || u == 0xFEFF;
}

QString formatMoney(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    const double whole = std::round(std::fabs(amount)); // std::round: halves away from zero
    QString out;
    if (amount < 0)
        out.append(QLatin1Char('-'));
    out.append(groupedDigits(whole));
    out.append(QStringLiteral(" ₽"));
    return out;
}

QString formatMoneySigned(double amount)
{
    const QString text = formatMoney(amount);
    return std::isfinite(amount) && amount > 0 ? QLatin1Char('+') + text : text;
}

QString formatCompact(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    const double a = std::fabs(amount);
    if (a < 1)
        return QStringLiteral("—");
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    if (a >= 1'000'000) {
        const double m = a / 1'000'000;
        if (m >= 10)
            return sign + QString::number(std::round(m), 'f', 0) + QStringLiteral(" млн");
        // Tenths counted from the amount itself so that 2 450 000 rounds up exactly.
        const auto tenths = static_cast<qint64>(std::round(a / 100'000));
        return sign + QString::number(tenths / 10) + QLatin1Char(',') + QString::number(tenths % 10)
            + QStringLiteral(" млн");
    }
    if (a >= 1000)
        return sign + QString::number(std::round(a / 1000), 'f', 0) + QStringLiteral(" тыс");
    return sign + QString::number(std::round(a), 'f', 0);
}

QString keepFiguresWhole(const QString &text)
{
    QString out = text;
    const qsizetype n = out.size();
    const auto digitAt = [&](qsizetype i) { return i >= 0 && i < n && isDigit(out[i]); };
    const QChar noBreak(0x00A0);
    for (qsizetype i = 0; i < n; ++i) {
        if (out[i] != QLatin1Char(' ') || !digitAt(i - 1))
            continue;
        if (i + 1 < n && out[i + 1] == QChar(0x20BD)) {
            out[i] = noBreak; // "500 ₽"
            continue;
        }
        // A group: 1 to 3 digits (or a group before it), then exactly three.
        qsizetype lead = i;
        while (digitAt(lead - 1))
            --lead;
        const bool group = i - lead <= 3 && digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4);
        if (group)
            out[i] = noBreak;
    }
    return out;
}

namespace {

// The form amounts are stored in ("12000.0", "-500", "1.500"): ASCII digits
// with at most one dot, a minus before, read as the general path below reads
// it; nullopt for any other text.
std::optional<double> parseStoredForm(QStringView s)
{
    constexpr qsizetype kMax = 32;
    const qsizetype n = s.size();
    const bool negative = n > 0 && s[0] == QLatin1Char('-');
    const qsizetype from = negative ? 1 : 0;
    if (n - from < 1 || n > kMax)
        return std::nullopt;
    char num[kMax];
    qsizetype len = 0;
    qsizetype dot = -1;
    for (qsizetype i = from; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'.' && dot < 0 && i > from && i + 1 < n) {
            dot = len;
            num[len++] = '.';
        } else if (c >= u'0' && c <= u'9') {
            num[len++] = char(c);
        } else {
            return std::nullopt;
        }
    }
    // One separator before exactly three digits after a proper leading group is thousands ("1.500").
    if (dot >= 1 && dot <= 3 && len - dot - 1 == 3 && num[0] != '0') {
        std::memmove(num + dot, num + dot + 1, size_t(len - dot - 1));
        --len;
    }
    double value = 0;
    const auto res = std::from_chars(num, num + len, value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

} // namespace

double parseAmount(const QString &text)
{
    const QStringView s(text);
    if (const std::optional<double> stored = parseStoredForm(s))
        return *stored;
    Span m = findGrouped(s);
    if (m.start < 0)
        m = findPlain(s);
    if (m.start < 0)
        return 0;

    const QStringView before = trimmedBlanks(s.first(m.start));
    const bool negative = before.size() == 1 && (before[0] == QLatin1Char('-') || before[0] == kMinusSign);

    // The match without its spaces, as ASCII.
    std::string raw;
    raw.reserve(size_t(m.end - m.start));
    for (qsizetype i = m.start; i < m.end; ++i) {
        const QChar c = s[i];
        if (isMoneyBlank(c))
            continue;
        raw.push_back(char(c.unicode()));
    }
    if (raw.empty())
        return 0;

    int commas = 0, dots = 0;
    for (char c : raw) {
        commas += c == ',';
        dots += c == '.';
    }

    std::string num;
    num.reserve(raw.size());
    if (commas == 0 && dots == 0) {
        num = raw;
    } else if (commas == 0 || dots == 0) {
        const char sep = commas ? ',' : '.';
        const int count = commas + dots;
        const size_t at = raw.find(sep);
        bool thousands = count >= 2;
        if (count == 1) {
            // One separator before exactly three digits reads as thousands ("1,500"),
            // but only after a proper leading group: "9999.875" and "0.125" are decimals.
            const size_t after = raw.size() - at - 1;
            const bool leadingGroup = at >= 1 && at <= 3 && raw[0] != '0';
            thousands = after == 3 && leadingGroup;
        }
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == sep) {
                if (!thousands)
                    num.push_back('.');
            } else {
                num.push_back(raw[i]);
            }
        }
    } else {
        const size_t last = raw.find_last_of(".,");
        for (size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '.' || c == ',') {
                if (i == last)
                    num.push_back('.');
            } else {
                num.push_back(c);
            }
        }
    }

    double value = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

double parseAmount(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    return parseAmount(value.toString());
}

} // namespace tarvolen
