#include "orderstatus.h"

#include "platform/isotime.h"

#include <QRegularExpression>

namespace tarvolen {

const QStringList &boardStatuses()
{
    static const QStringList list{status::kNew, status::kProgress, status::kReview, status::kDone};
    return list;
}

QString canonicalStatus(const QVariant &value)
{
    // Not trimmed and no ё folding: the stored text is matched as written.
    const QString s = value.isNull() ? QString() : value.toString().toLower();
    if (s.contains(u"заверш") || s.contains(u"выполн") || s.contains(u"готов"))
        return status::kDone;
    if (s.contains(u"отмен"))
        return status::kCancelled;
    if (s.contains(u"провер"))
        return status::kReview;
    if (s.contains(u"нов"))
        return status::kNew;
    return status::kProgress;
}

bool isCancelledStatus(const QVariant &value) { return canonicalStatus(value) == status::kCancelled; }

bool isCompletedStatus(const QVariant &value) { return canonicalStatus(value) == status::kDone; }

QString statusKey(const QVariant &value)
{
    const QString c = canonicalStatus(value);
    if (c == status::kDone)
        return QStringLiteral("done");
    if (c == status::kReview)
        return QStringLiteral("review");
    if (c == status::kNew)
        return QStringLiteral("new");
    if (c == status::kCancelled)
        return QStringLiteral("cancelled");
    return QStringLiteral("progress");
}

std::optional<QDateTime> orderDeadline(const Row &order)
{
    const QVariant v = order.value(QStringLiteral("deadline"));
    QString text = v.isNull() ? QString() : v.toString();
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    // The basic form without separators (20250301, 20250301T1830) reads as the extended one.
    static const QRegularExpression basic(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:([T ])(\\d{2})(\\d{2})(\\d{2})?)?$"));
    const bool extended = text.size() >= 10 && text.at(4) == u'-';
    const auto m = extended ? QRegularExpressionMatch() : basic.match(text);
    if (m.hasMatch()) {
        text = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
        if (m.capturedLength(4) > 0)
            text += u'T' + m.captured(5) + u':' + m.captured(6) + u':'
                    + (m.capturedLength(7) > 0 ? m.captured(7) : QStringLiteral("00"));
    }
    // Boards sort and bucket every order by it: the reading without a zone lookup.
    const QDateTime t = parseIsoInstant(text);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace tarvolen
