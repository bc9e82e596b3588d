// The written forms of a new client (a name with contacts, no order) and of a
// reminder or task with its day and hour.
#include "localbrief.h"
#include "localintents.h"
#include "orderdraft.h"
#include "platform/isotime.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QRegularExpression recordRe(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Where a record goes by the user's own words; without them it is work.
const QList<std::pair<QRegularExpression, QString>> &noteCategories()
{
    static const QList<std::pair<QRegularExpression, QString>> categories{
        {recordRe(QStringLiteral("личн|себе|для\\s+себя")), QStringLiteral("личное")},
        {recordRe(QStringLiteral("по\\s+дому|бытов|домашн")), QStringLiteral("бытовое")}};
    return categories;
}

} // namespace

std::optional<JsonNode> readClientIntent(const QString &message, const LocalContext &)
{
    static const QRegularExpression lead = recordRe(QStringLiteral(
        "^\\s*(?:нов(?:ый|ая)\\s+(?:клиент\\p{L}*|заказчи\\p{L}*)|(?:добавь|добавить|заведи|завести|создай|запиши)\\s+(?:нового\\s+)?"
        "(?:клиент\\p{L}*|заказчи\\p{L}*))\\s*[:—–-]?\\s*"));
    const QRegularExpressionMatch l = lead.match(message);
    if (!l.hasMatch())
        return std::nullopt;
    QString rest = message.mid(l.capturedEnd(0));
    // A sum, an order or a date make it an order with its client, not a bare client.
    static const QRegularExpression orderish = recordRe(QStringLiteral("заказ|проект|бюджет|сумм|₽|руб|тыс|\\d+\\s*к(?!\\p{L})"));
    if (orderish.match(rest).hasMatch())
        return std::nullopt;
    LocalIntent intent(QStringLiteral("add_client"));
    static const QRegularExpression email(QStringLiteral("[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+"));
    if (const QRegularExpressionMatch e = email.match(rest); e.hasMatch()) {
        intent.set(QStringLiteral("email"), e.captured(0));
        rest.replace(e.capturedStart(0), e.capturedLength(0), QString(e.capturedLength(0), QLatin1Char(' ')));
    }
    if (const std::optional<PhoneInText> p = findPhoneInText(rest)) {
        intent.set(QStringLiteral("phone"), p->phone);
        rest.replace(p->start, p->length, QString(p->length, QLatin1Char(' ')));
    }
    static const QRegularExpression company(
        QStringLiteral("^\\s*((?:ООО|ОАО|ЗАО|ПАО|АО|ИП|НКО)\\s*(?:«[^»]{1,40}»|\"[^\"]{1,40}\"|[А-ЯЁ][\\p{L}-]*(?:[ \\t]+[А-ЯЁ][\\p{L}-]*){0,2}))"));
    QString name;
    if (const QRegularExpressionMatch c = company.match(rest); c.hasMatch()) {
        name = c.captured(1).simplified();
        intent.set(QStringLiteral("company"), name);
    } else {
        name = extractNameFromReply(rest);
    }
    if (name.isEmpty())
        return std::nullopt;
    intent.set(QStringLiteral("name"), name);
    return intent.node();
}

std::optional<JsonNode> readReminderIntent(const QString &message, const LocalContext &context)
{
    static const QRegularExpression lead = recordRe(QStringLiteral(
        "^\\s*(?:(напомни(?:те)?(?:\\s+мне)?|не\\s+забудь|не\\s+забыть)|(задача|поставь\\s+задачу|запиши\\s+задачу|добавь\\s+задачу|"
        "надо|нужно))(?!\\p{L})\\s*[:—–-]?\\s*"));
    const QRegularExpressionMatch l = lead.match(message);
    if (!l.hasMatch())
        return std::nullopt;
    const QString rest = message.mid(l.capturedEnd(0)).trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    const LocalBrief read = readBriefLocally(rest, context.today);
    // «нужно снять ролик для Олега, 15к» is a job with its sum: an order, not a note.
    if (l.captured(1).isEmpty() && localAmount(rest) >= 100)
        return std::nullopt;
    QString when = read.datetime.isEmpty() ? read.deadline : read.datetime;
    // «в 15:00», «в 10»: the hour of the named day, or of today.
    static const QRegularExpression hour = recordRe(
        QStringLiteral("(?<![\\p{L}\\d])(?:в|к)\\s+(\\d{1,2})(?::(\\d{2}))?(?![\\d.,:])(?!\\s*(?:числ|-|₽|руб|тыс|ч(?!\\p{L})\\s*\\d))"
                       "(?:\\s*(утра|дня|вечера|час\\p{L}*))?"));
    const QRegularExpressionMatch h = hour.match(rest);
    QDateTime at = when.isEmpty() ? QDateTime() : QDateTime::fromString(when, Qt::ISODateWithMs);
    if (h.hasMatch() && (!at.isValid() || at.time() == QTime(0, 0))) {
        int hours = h.captured(1).toInt();
        if (h.captured(3).toLower() == QStringLiteral("вечера") && hours < 12)
            hours += 12;
        const QTime time(hours, h.captured(2).toInt());
        if (time.isValid())
            at = QDateTime(at.isValid() ? at.date() : context.today, time);
    }
    QString title = read.title;
    if (title.isEmpty())
        return std::nullopt;
    LocalIntent intent(QStringLiteral("note"));
    intent.set(QStringLiteral("type"), l.captured(1).isEmpty() ? QStringLiteral("задача") : QStringLiteral("напоминание"));
    QString category = QStringLiteral("рабочее");
    for (const auto &[words, value] : noteCategories())
        if (words.match(message).hasMatch()) {
            category = value;
            break;
        }
    intent.set(QStringLiteral("category"), category);
    intent.set(QStringLiteral("title"), title);
    intent.set(QStringLiteral("datetime"), at.isValid() ? toIsoLocal(at) : QString());
    return intent.node();
}

} // namespace tarvolen
