#include "localintents.h"

#include "localbrief.h"
#include "messagekind.h"
#include "numberwords.h"
#include "orderdraft.h"

#include <QRegularExpression>
#include "platform/net/jsonwriter.h"

namespace tarvolen {

LocalIntent::LocalIntent(const QString &name) { set(QStringLiteral("intent"), name); }

LocalIntent &LocalIntent::set(const QString &key, const QString &value)
{
    if (!value.isEmpty())
        m_fields.add(key, value);
    return *this;
}

LocalIntent &LocalIntent::setJson(const QString &key, const QString &json)
{
    m_fields.addRaw(key, json);
    return *this;
}

JsonNode LocalIntent::node() const
{
    JsonObjectWriter all = m_fields;
    all.add(QStringLiteral("_local"), QStringLiteral("true"));
    return parseJson(all.toJson());
}

std::optional<JsonNode> readCorrectionIntent(const QString &message, const LocalContext &context)
{
    if (!context.hasLastOrder)
        return std::nullopt;
    const std::optional<Correction> c = readCorrection(message, context.lastOrderAmount, context.today);
    if (!c)
        return std::nullopt;
    JsonObjectWriter fields;
    if (!c->amount.isEmpty())
        fields.add(QStringLiteral("amount"), c->amount);
    if (!c->deadline.isEmpty())
        fields.add(QStringLiteral("deadline"), c->deadline);
    return LocalIntent(QStringLiteral("update_task")).setJson(QStringLiteral("fields"), fields.toJson()).node();
}

QString localOrderRef(const QString &words)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*(?:(?:по|у|для|в|на|за)\\s+)?(?:(?:заказ|проект)\\p{L}*\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString rest = words;
    rest.remove(lead);
    static const QRegularExpression cut(QStringLiteral("[,.;!?]"));
    const qsizetype end = rest.indexOf(cut);
    if (end >= 0)
        rest = rest.left(end);
    QStringList out;
    for (QString w : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 3)) {
        // The dative and the prepositional of a title: «логотипу», «НеоСфере».
        if (w.size() > 4 && (w.endsWith(u'у') || w.endsWith(u'ю')))
            w.chop(1);
        else if (w.size() > 4 && w.endsWith(u'е') && w.at(0).isUpper())
            w = w.left(w.size() - 1) + u'а';
        out << w;
    }
    return out.join(QLatin1Char(' '));
}

double localAmount(const QString &text) { return readAmountAnswer(spellMoneyWords(text)); }

bool readsAsRecordCommand(const QString &message, const QDate &today)
{
    using Reader = std::optional<JsonNode> (*)(const QString &, const LocalContext &);
    static const Reader readers[] = {readOrderChangeIntent, readStagesIntent, readPaymentIntent,
                                     readExpenseIntent,     readClientIntent, readReminderIntent};
    const LocalContext context{today};
    for (Reader read : readers)
        if (read(message, context))
            return true;
    return false;
}

std::optional<JsonNode> readIntentLocally(const QString &message, const LocalContext &context)
{
    using Reader = std::optional<JsonNode> (*)(const QString &, const LocalContext &);
    // Records and edits first: their forms are narrow; a brief is what is left.
    static const Reader readers[] = {readCorrectionIntent, readOrderChangeIntent, readStagesIntent, readPaymentIntent,
                                     readExpenseIntent,    readClientIntent,      readReminderIntent};
    for (Reader read : readers)
        if (std::optional<JsonNode> intent = read(message, context))
            return intent;
    if (isBriefToReadHere(message))
        return localTaskIntent(readBriefLocally(message, context.today));
    return std::nullopt;
}

} // namespace tarvolen
