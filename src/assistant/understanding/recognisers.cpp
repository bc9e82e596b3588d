#include "recognisers.h"

#include "assistant/conversation/ecmaregex.h"
#include "assistantstate.h"
#include "data/textimport.h"
#include "orderrefs.h"
#include "platform/net/jsonwriter.h"

namespace tarvolen {

namespace {

using RE = QRegularExpression;
constexpr auto CI = QRegularExpression::CaseInsensitiveOption;

bool found(const RE &re, const QString &text) { return re.match(text).hasMatch(); }

const RE &dataPattern()
{
    // A day with a month name is a date as much as «20.12» is.
    static const RE re = ecmaRegex(
        QStringLiteral("\\d{3,}|\\d+\\s*(тыс|млн|к(?![а-яё])|руб|₽|%)|\\d{1,2}[./]\\d{1,2}|"
                       "\\d{1,2}\\s*(?:январ|феврал|март|апрел|ма[йя]|июн|июл|август|сентябр|октябр|ноябр|декабр)|"
                       "завтра|послезавтра|понедельник|вторник|сред[уа]|четверг|пятниц|суббот|воскресень|"
                       "сегодня в|числа|числу|"
                       // The short forms: «к 25-му», «25-го», «через неделю», «на следующей неделе».
                       "\\d{1,2}\\s*-\\s*(?:го|е|ое|ого|му|ому)(?![а-яё])|(?:^|[^а-яё])к\\s+\\d{1,2}(?![\\d.,])|"
                       "через\\s+(?:\\d+\\s*|пару\\s+|пять\\s+|два\\s+|две\\s+|три\\s+|несколько\\s+)?"
                       "(?:недел|день|дня|дней|месяц|год|час|полчаса|минут|выходн)|"
                       "следующ[а-яё]*\\s+(?:недел|месяц|год|выходн)|к концу|на выходных"),
        CI);
    return re;
}

// Words as letters and digits, in lower case.
QStringList wordsOf(const QString &text)
{
    static const RE split(QStringLiteral("[^0-9a-zа-яё]+"));
    return text.toLower().split(split, Qt::SkipEmptyParts);
}

const QStringList &yesWords()
{
    static const QStringList yes{QStringLiteral("да"),      QStringLiteral("ага"),     QStringLiteral("угу"),
                                 QStringLiteral("давай"),   QStringLiteral("давайте"), QStringLiteral("верно"),
                                 QStringLiteral("точно"),   QStringLiteral("ок"),      QStringLiteral("окей"),
                                 QStringLiteral("применяй")};
    return yes;
}

bool isNeutralWord(const QString &word)
{
    return pronounPattern().match(word).hasMatch() || entityWordPattern().match(word).hasMatch();
}

bool hasCommandVerbWord(const QString &word);

// A brief (order words with a sum, a date or a name), or a command verb that
// names its own object, after the first word of a short reply.
bool carriesNewRequest(const QString &message, const QStringList &words)
{
    if (looksLikeBrief(message) && found(dataPattern(), message.toLower()))
        return true;
    static const RE orderWords = ecmaRegex(
        QStringLiteral("заказ|съёмк|съемк|клип|монтаж|фото|видео|договор|услуг|оплат|бриф|reels|рилс|сваде?б|репортаж|"
                       "предоплат|аванс|смет|источник|бюджет|клиент|контакт|заказчик|проект"),
        CI);
    // A name after the first word: «давай Олегу съёмку».
    static const RE name(QStringLiteral("[\\s,.;:!]([А-ЯЁ][а-яё]+)"));
    for (QRegularExpressionMatchIterator it = name.globalMatch(message.trimmed()); it.hasNext();) {
        const QString w = it.next().captured(1).toLower();
        if (!yesWords().contains(w) && !isNeutralWord(w))
            return true;
    }
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words[i];
        if (found(orderWords, w) && !isNeutralWord(w))
            return true;
        if (hasCommandVerbWord(w))
            for (qsizetype j = i + 1; j < words.size(); ++j)
                if (!isNeutralWord(words[j]))
                    return true;
    }
    return false;
}

} // namespace

bool hasDataMention(const QString &text) { return found(dataPattern(), text); }

bool isActionableMessage(const QString &message, const QString &date)
{
    if (!date.trimmed().isEmpty())
        return true;
    static const RE recordVerbs = ecmaRegex(
        QStringLiteral("запиши|записать|запишем|заметк|напомни|напомнить|не забы|добавь|добавить|заведи|внеси|внести|"
                       "зафиксир|пометь|отметь|в список|в дела|todo"),
        CI);
    const QString m = message.trimmed().toLower();
    return found(recordVerbs, m) || found(dataPattern(), m);
}

bool isCreateConfirmation(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() >= 81)
        return false;
    const QString l = t.toLower();
    static const RE phrase =
        ecmaRegex(QStringLiteral("^(да[,\\s]+(заводи|оформ|создавай|давай)|оформляй|создавай|заводи|давай оформ|ну создай)"), CI);
    static const RE verbs = ecmaRegex(QStringLiteral("созда|оформ|завед|заводи|запиши|сдела"), CI);
    static const RE refs = ecmaRegex(QStringLiteral("\\bэто\\b|этог|этом|этой|выше|по нему|по нём|заказ|проект"), CI);
    if (found(phrase, l))
        return true;
    if (found(verbs, l))
        return found(refs, l);
    return false;
}

bool isConfirmationYes(const QString &message)
{
    const QStringList words = wordsOf(message);
    if (words.isEmpty())
        return false;
    const QStringList &yes = yesWords();
    const QString &first = words.first();
    const bool deleteWord = first.startsWith(QStringLiteral("удал"));
    const bool yesWord = yes.contains(first) || deleteWord || first.startsWith(QStringLiteral("подтвержд"));
    if (!yesWord)
        return false;
    // «удали её» answers the question; «удали Олю» is a new command that names
    // its own record, and must not say yes to whatever card happens to be open.
    if (deleteWord)
        for (qsizetype i = 1; i < words.size(); ++i)
            if (!pronounPattern().match(words[i]).hasMatch() && !entityWordPattern().match(words[i]).hasMatch())
                return false;
    for (const QString &w : words)
        if (w == u"не" || w == u"нет")
            return false;
    // «давай съёмку Ивану 50к» or «давай открой финансы» starts with a yes
    // word but is a new request: it must not apply the open card's change.
    return !carriesNewRequest(message, words);
}

bool isConfirmationNo(const QString &message)
{
    static const RE no = ecmaRegex(QStringLiteral("^(не|нет|отмен|стоп|отбой)"));
    return found(no, message.trimmed().toLower());
}

AppendAnswer readAppendOrNewAnswer(const QString &message)
{
    const QString m = message.trimmed().toLower();
    static const QStringList newWords{QStringLiteral("нов"), QStringLiteral("отдельн"), QStringLiteral("друг"),
                                      QStringLiteral("ещё одн"), QStringLiteral("еще одн")};
    // «допиши» and «дописать» alike: the stem stops before the letter that changes.
    static const QStringList appendWords{QStringLiteral("допи"),   QStringLiteral("туда"),    QStringLiteral("в неё"),
                                         QStringLiteral("в нее"),  QStringLiteral("эту"),     QStringLiteral("существ"),
                                         QStringLiteral("старую")};
    for (const QString &w : newWords)
        if (m.contains(w))
            return AppendAnswer::New;
    if (m == u"да")
        return AppendAnswer::Append;
    for (const QString &w : appendWords)
        if (m.contains(w))
            return AppendAnswer::Append;
    return AppendAnswer::Unclear;
}

namespace {
const RE &praisePattern()
{
    static const RE re = ecmaRegex(
        QStringLiteral("(?<![а-яёa-zA-Z])(ты|вы)(?![а-яёa-zA-Z]).{0,20}(молодец|красав|умниц|справил|сделал|постарал|хорош|лучш)"),
        CI);
    return re;
}
const RE &correctionPattern()
{
    static const RE re = ecmaRegex(
        QStringLiteral("^(не\\s+){2,}|^(да\\s+)?нет[,\\s]|не так|не то|не это|неправильно|я имел в виду|я не про"), CI);
    return re;
}
} // namespace

namespace {
bool hasCommandVerbWord(const QString &word) { return hasCommandVerb(word); }
} // namespace

bool hasCommandVerb(const QString &text)
{
    static const RE re = ecmaRegex(
        QStringLiteral("созда|завед|запиш|добав|постав|назнач|внеси|оформ|зафиксир|перенес|помен|измен|обнов|удал|сотри|"
                       "убер|сним|привяж|отвяж|отмен|заверш|закро|покаж|открой|найди|посчита|напомн|скинь|отправ|сдела"),
        CI);
    return found(re, text);
}

bool isSmallTalk(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    if (t.size() > 120)
        return false;
    const QString l = t.toLower();
    if (found(dataPattern(), l) || l.contains(QLatin1Char('?')))
        return false;
    static const RE space = ecmaRegex(QStringLiteral("\\s+"));
    const qsizetype words = l.split(space, Qt::SkipEmptyParts).size();
    if (found(praisePattern(), l))
        return true;
    if (hasCommandVerb(l))
        return false;
    // «давай в финансы» goes somewhere; it is no «давай» of agreement.
    static const RE letUsGo = ecmaRegex(QStringLiteral("^давай\\s+(?:в|во|на|к|ко)\\s+[а-яё]"), CI);
    if (found(letUsGo, l))
        return false;
    if (found(correctionPattern(), l) && words <= 16)
        return true;
    if (words <= 6) {
        static const RE ack = ecmaRegex(
            QStringLiteral("^(ага|угу|ок(ей)?|окей|хорошо|ладно|понял|поняла|понятно|ясно|принял|спасибо|спс|благодар|"
                           "пасиб|молодец|красава|отлично|супер|класс|круто|здорово|топ|верно|точно|именно|да|нет|неа|ну|"
                           "ну ты|ну шо ты|ну что ты|а щас|а сейчас|давай|жду|погоди|подожди|стоп|привет|здравству|хай|"
                           "доброе утро|добрый день|добрый вечер|пока|споки)(?![а-яёa-zA-Z])"),
            CI);
        return found(ack, l);
    }
    return false;
}

QString replyToSmallTalk(const QString &text)
{
    const QString l = text.trimmed().toLower();
    static const RE greet = ecmaRegex(QStringLiteral("привет|здравству|хай|доброе утро|добрый день|добрый вечер"), CI);
    static const RE thanks = ecmaRegex(QStringLiteral("спасибо|спс|благодар|пасиб"), CI);
    static const RE wait = ecmaRegex(QStringLiteral("жду|погоди|подожди|стоп|а щас|а сейчас"), CI);
    if (found(greet, l))
        return QStringLiteral("На связи. Диктуйте или пишите, что записать.");
    if (found(thanks, l))
        return QStringLiteral("Не за что.");
    if (found(praisePattern(), l))
        return QStringLiteral("Записал только то, что реально ушло в базу. Что дальше?");
    if (found(correctionPattern(), l))
        return QStringLiteral("Понял, поправьте меня одной строкой: что и на что менять.");
    if (found(wait, l))
        return QStringLiteral("Жду команду.");
    return QStringLiteral("Понял.");
}

void rememberMention(AssistantScreenState &state, const QString &type, qint64 id, const QString &name)
{
    if (id == 0)
        return;
    state.lastMention = LastMention{type, id, name.trimmed()};
}

void rememberRecentMention(AssistantScreenState &state, const QString &type, qint64 id, const QString &name,
                           const QString &date, const QString &amount)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return;
    auto &list = state.recentMentions;
    list.removeIf([&](const RecentMention &m) {
        return m.type == type && ((id != 0 && m.id == id) || m.name.toLower() == n.toLower());
    });
    list.prepend(RecentMention{type, id, n, date, amount});
    while (list.size() > 10)
        list.removeLast();
}

QString recentMentionsJson(const AssistantScreenState &state)
{
    if (state.recentMentions.isEmpty())
        return {};
    QStringList items;
    for (const RecentMention &m : state.recentMentions) {
        JsonObjectWriter w;
        w.add(QStringLiteral("type"), m.type).add(QStringLiteral("id"), m.id).add(QStringLiteral("title"), m.name);
        if (!m.date.isEmpty())
            w.add(QStringLiteral("date"), m.date);
        if (!m.amount.isEmpty())
            w.add(QStringLiteral("amount"), m.amount);
        items << w.toJson();
    }
    return jsonArrayText(items);
}

} // namespace tarvolen
