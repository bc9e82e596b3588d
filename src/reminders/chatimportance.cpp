#include "importantevents.h"

#include "platform/clock.h"
#include "platform/isotime.h"

namespace tarvolen {

const QRegularExpression &ImportantEventsService::chatUrgencyPattern()
{
    static const QRegularExpression re(QStringLiteral("срочн|важно|горит|asap|асап"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &ImportantEventsService::chatDatePattern()
{
    static const QRegularExpression re(
        QStringLiteral("сегодня|завтра|послезавтра|дедлайн|срок|сдач|в понедельник|во вторник|в сред|в четверг|"
                       "в пятниц|в суббот|в воскрес|\\d{1,2}[./]\\d{1,2}"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &ImportantEventsService::chatMoneyPattern()
{
    static const QRegularExpression re(QStringLiteral("\\d[\\d\\s]{2,}|₽|руб|тыс"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool ImportantEventsService::isRecentMessage(const QString &createdAt)
{
    const QDateTime at = parseIsoInstant(createdAt);
    if (!at.isValid())
        return false;
    return at.msecsTo(Clock::instance().now()) < 15 * 60 * 1000;
}

bool ImportantEventsService::isImportantChatMessage(const QString &text, const QString &ownName)
{
    if (chatMoneyPattern().match(text).hasMatch())
        return true;
    const QString lower = text.toLower();
    if (chatDatePattern().match(lower).hasMatch() || chatUrgencyPattern().match(lower).hasMatch())
        return true;
    if (text.contains(u'?'))
        return true;
    const QString name = ownName.trimmed().toLower();
    if (name.isEmpty())
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString first = name.split(blanks, Qt::SkipEmptyParts).value(0);
    return first.size() >= 3 && lower.contains(first);
}

} // namespace tarvolen
