#include "messagekind.h"

#include "localbrief.h"
#include "localintents.h"
#include "multibrief.h"
#include "numberwords.h"
#include "ordercreation.h"
#include "orderdraft.h"
#include "recognisers.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QRegularExpression kindRe(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Words a correction may open with, before its «не …, а …».
const QString &correctionLead()
{
    static const QString lead = QStringLiteral(
        "^\\s*(?:(?:нет|неа|не-не|ой|упс|стоп|поправка|поправлю|исправлю|исправь|точнее|сорри|извини(?:те)?|ошибся|ошиблась)"
        "(?!\\p{L})[\\s,.!:—–-]*)*(?:(?:сумм\\p{L}*|бюджет\\p{L}*|цен\\p{L}*|стоимост\\p{L}*|срок\\p{L}*|дедлайн\\p{L}*|дат\\p{L}*)\\s+)?");
    return lead;
}

std::optional<Correction> correctionOf(const QString &oldText, const QString &newText, double current, const QDate &today)
{
    Correction c;
    const LocalBrief when = readBriefLocally(newText, today);
    double value = readAmountAnswer(spellMoneyWords(newText));
    if (value > 0) {
        const double old = readAmountAnswer(spellMoneyWords(oldText));
        // «не 40 тысяч, а 45», «не 40, а 45» of a 40 000 sum: the thousands are said once.
        if (value < 1000 && (old >= 1000 || current >= 1000))
            value *= 1000;
        c.amount = QString::number(qint64(value));
        return c;
    }
    const QString date = when.deadline.isEmpty() ? when.datetime : when.deadline;
    if (!date.isEmpty()) {
        c.deadline = date;
        return c;
    }
    return std::nullopt;
}

} // namespace

std::optional<Correction> readCorrection(const QString &message, double current, const QDate &today)
{
    const QString t = message.trimmed();
    if (t.isEmpty() || t.size() > 90)
        return std::nullopt;
    // «не X, а Y» and «Y, а не X».
    static const QRegularExpression notButRe = kindRe(correctionLead() + QStringLiteral("не\\s+(.{1,40}?)\\s*[,—–-]?\\s+а\\s+(.{1,60}?)[.!]*$"));
    static const QRegularExpression butNotRe = kindRe(correctionLead() + QStringLiteral("(.{1,40}?)\\s*,?\\s+а\\s+не\\s+(.{1,40}?)[.!]*$"));
    if (const QRegularExpressionMatch m = notButRe.match(t); m.hasMatch())
        return correctionOf(m.captured(1), m.captured(2), current, today);
    if (const QRegularExpressionMatch m = butNotRe.match(t); m.hasMatch())
        return correctionOf(m.captured(2), m.captured(1), current, today);
    return std::nullopt;
}

bool readsAsNewBrief(const QString &message, const QDate &today)
{
    const QString t = message.trimmed();
    if (t.size() < 15 || !isBriefToReadHere(t))
        return false;
    if (looksLikeMultiBrief(t))
        return true;
    static const QRegularExpression orderStart = kindRe(QStringLiteral(
        "^\\s*(?:(?:новый|новая|новое|ещё|еще)\\s+(?:один\\s+)?)?(?:заказ|проект|работа)(?!\\p{L})\\s*[:—–-]?"));
    const bool opens = orderStart.match(t).hasMatch();
    if (!opens && looksLikeAddress(t))
        return false;
    const LocalBrief b = readBriefLocally(t, today);
    const int facts = (readAmountAnswer(b.amount) >= 100 ? 1 : 0) + (b.deadline.isEmpty() && b.datetime.isEmpty() ? 0 : 1)
                      + (b.client.isEmpty() ? 0 : 1);
    if (opens)
        return facts >= 1;
    static const QRegularExpression word = kindRe(QStringLiteral("\\p{L}{4,}"));
    // A bare name left over («Катя, 25000, к пятнице») is an answer, not a job.
    const bool job = word.match(b.title).hasMatch() && extractNameFromReply(b.title) != b.title;
    return job && facts >= 2;
}

MessageKind classifyMessage(const QString &message, const OpenQuestions &open, const QDate &today)
{
    // 1. Cancelling the question asked is its answer.
    if (open.draftFields && isDraftCancelReply(message))
        return MessageKind::Answer;
    // 2. A correction of what was just said.
    if (readCorrection(message, 0, today))
        return MessageKind::Correction;
    // 3. A new brief, never an answer to an older question.
    if (readsAsNewBrief(message, today))
        return MessageKind::Brief;
    // 4. A question.
    if (message.contains(QLatin1Char('?')))
        return MessageKind::Question;
    // 5. A command: a verb of one, or a record's or an edit's written form.
    if (hasCommandVerb(message) || readsAsRecordCommand(message, today))
        return MessageKind::Command;
    // 6. Small talk.
    if (isSmallTalk(message))
        return MessageKind::SmallTalk;
    // 7. Whatever is left answers the question open, if any.
    return MessageKind::Answer;
}

} // namespace tarvolen
