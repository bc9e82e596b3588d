#include "search.h"

#include "orders/orderstore.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tarvolen {

QString normalizeText(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString s = text.toLower();
    s.replace(u'ё', u'е');
    s.replace(spaces, QStringLiteral(" "));
    return s.trimmed();
}

QStringList normalizedWords(const QString &normalized)
{
    QStringList words;
    QString word;
    for (const QChar c : normalized) {
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QString digitsOnly(const QString &text)
{
    QString d;
    d.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            d.append(c);
    }
    return d;
}

QString normalizePhone(const QString &text)
{
    const QString d = digitsOnly(text);
    if (d.size() == 11 && (d.startsWith(u'8') || d.startsWith(u'7')))
        return u'7' + d.right(10);
    if (d.size() == 10)
        return u'7' + d;
    return d;
}

QStringList phoneVariants(const QString &digits)
{
    QStringList out{digits};
    auto add = [&out](const QString &v) {
        if (!out.contains(v))
            out.append(v);
    };
    if (digits.startsWith(u'8'))
        add(u'7' + digits.mid(1));
    if (digits.startsWith(u'7'))
        add(u'8' + digits.mid(1));
    if (digits.startsWith(u'9') && digits.size() >= 3)
        add(u'7' + digits);
    return out;
}

QString searchKey(const QStringList &texts, const QStringList &phones)
{
    QStringList a, b, c;
    for (const QString &t : texts) {
        const QString n = normalizeText(t);
        if (!n.isEmpty())
            a.append(n);
    }
    for (const QString &p : phones) {
        const QString n = normalizePhone(p);
        if (!n.isEmpty())
            b.append(n);
        const QString d = digitsOnly(p);
        if (!d.isEmpty())
            c.append(d);
    }
    const QString key = a.join(u' ') + u' ' + b.join(u' ') + u' ' + c.join(u' ');
    return key.trimmed();
}

bool isPhoneLikeQuery(const QString &q)
{
    static const QRegularExpression phoneLike(QStringLiteral("^[0-9+()\\-\\s]+$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    return phoneLike.match(q).hasMatch();
}

bool matchesQuery(const QString &key, const QString &query)
{
    const QString q = normalizeText(query);
    if (q.isEmpty())
        return true;
    if (isPhoneLikeQuery(q)) {
        const QString d = digitsOnly(q);
        if (d.isEmpty())
            return true;
        for (const QString &v : phoneVariants(d)) {
            if (key.contains(v))
                return true;
        }
        return false;
    }
    const QStringList words = q.split(u' ', Qt::SkipEmptyParts);
    for (const QString &w : words) {
        if (!key.contains(w))
            return false;
    }
    return true;
}

QString base36Code(qint64 id)
{
    if (id < 1)
        return QStringLiteral("0");
    QString code = QString::number(id, 36).toUpper();
    if (code.size() >= 7)
        code = code.right(5);
    return code;
}

std::optional<qint64> integerRecordId(const QVariant &id)
{
    switch (id.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return id.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong v = id.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A row that went through QML carries its id as a JS number: still the
        // same integer as long as it is whole and exact.
        const double v = id.toDouble();
        constexpr double exact = 9007199254740992.0; // 2^53
        if (!std::isfinite(v) || v != std::trunc(v) || std::abs(v) > exact)
            return std::nullopt;
        return qint64(v);
    }
    default:
        return std::nullopt;
    }
}

QString recordCode(const QString &prefix, const Row &row)
{
    const QVariant created = row.value(QStringLiteral("createdAt"));
    const QString day = dateCode(created.isNull() ? QString() : created.toString());
    const QVariant id = row.value(QStringLiteral("id"));
    QString idCode;
    if (const std::optional<qint64> n = integerRecordId(id))
        idCode = base36Code(*n).rightJustified(3, u'0');
    else
        idCode = id.isNull() ? QString() : id.toString();
    return prefix + u'-' + day + u'-' + idCode;
}

} // namespace tarvolen
