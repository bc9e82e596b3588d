#include "localbrief.h"

#include "assistant/conversation/jsonloose.h"
#include "data/textimport.h"
#include "money/orderfinance.h"
#include "numberwords.h"
#include "ordercreation.h"
#include "orderdraft.h"
#include "orderrefs.h"
#include "platform/isotime.h"

#include <QRegularExpression>
#include <algorithm>

namespace tarvolen {

namespace {

using BriefSpan = std::pair<qsizetype, qsizetype>; // start, end

struct BriefDates
{
    QString datetime;
    QString deadline;
};

QRegularExpression briefRe(const QString &pattern, bool caseless = true)
{
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, o);
}

// The text with the spans blanked out, positions kept.
QString briefBlanked(QString text, const QList<BriefSpan> &spans)
{
    for (const BriefSpan &s : spans)
        for (qsizetype i = std::max<qsizetype>(0, s.first); i < std::min(s.second, text.size()); ++i)
            text[i] = QLatin1Char(' ');
    return text;
}

struct BriefDateHit
{
    QDate date;
    QTime time;
    bool deadline = false;
    BriefSpan span;
};

const QStringList &briefMonthStems()
{
    static const QStringList stems{QStringLiteral("январ"), QStringLiteral("феврал"), QStringLiteral("март"),
                                   QStringLiteral("апрел"), QStringLiteral("ма"),     QStringLiteral("июн"),
                                   QStringLiteral("июл"),   QStringLiteral("август"), QStringLiteral("сентябр"),
                                   QStringLiteral("октябр"), QStringLiteral("ноябр"), QStringLiteral("декабр")};
    return stems;
}

// A day and month without a year: the next such day from today on.
QDate briefNextDayMonth(int day, int month, const QDate &today)
{
    QDate d(today.year(), month, day);
    if (d.isValid() && d < today)
        d = QDate(today.year() + 1, month, day);
    return d;
}

int briefCountWord(const QString &word)
{
    const QString w = word.toLower();
    if (w.isEmpty() || w == QStringLiteral("один") || w == QStringLiteral("одну") || w == QStringLiteral("одна"))
        return 1;
    if (w == QStringLiteral("два") || w == QStringLiteral("две") || w == QStringLiteral("пару"))
        return 2;
    if (w == QStringLiteral("три"))
        return 3;
    if (w == QStringLiteral("четыре"))
        return 4;
    if (w == QStringLiteral("пять"))
        return 5;
    bool ok = false;
    const int n = w.toInt(&ok);
    return ok ? n : 0;
}

QList<BriefDateHit> briefDateHits(const QString &text, const QDate &today)
{
    QList<BriefDateHit> hits;
    const auto add = [&hits](const QRegularExpressionMatch &m, const QDate &d) {
        if (d.isValid())
            hits.append({d, QTime(), false, {m.capturedStart(0), m.capturedEnd(0)}});
    };
    static const QRegularExpression relative = briefRe(QStringLiteral("(?<!\\p{L})(сегодня|послезавтра|завтра)(?!\\p{L})"));
    for (auto it = relative.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString w = m.captured(1).toLower();
        add(m, today.addDays(w == QStringLiteral("сегодня") ? 0 : w == QStringLiteral("завтра") ? 1 : 2));
    }
    static const QRegularExpression weekday = briefRe(
        QStringLiteral("(?<!\\p{L})(?:(?:следующ|ближайш|эт)\\p{L}*\\s+)?"
                       "(понедельник[уа]?|вторник[уа]?|сред[ауые]|четверг[уа]?|пятниц[ауые]|суббот[ауые]|воскресень[еяю])(?!\\p{L})"));
    static const QStringList weekdayStems{QStringLiteral("пон"), QStringLiteral("вто"), QStringLiteral("сре"),
                                          QStringLiteral("чет"), QStringLiteral("пят"), QStringLiteral("суб"),
                                          QStringLiteral("вос")};
    for (auto it = weekday.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int wd = int(weekdayStems.indexOf(m.captured(1).toLower().left(3))) + 1;
        int ahead = (wd - today.dayOfWeek() + 7) % 7;
        if (ahead == 0)
            ahead = 7; // «до пятницы» said on a Friday is the next one
        add(m, today.addDays(ahead));
    }
    static const QRegularExpression through = briefRe(QStringLiteral(
        "(?<!\\p{L})через\\s+(\\d{1,3}|одну|один|одна|два|две|три|четыре|пять|пару)?\\s*(дн(?:я|ей)|день|недел[юиь]|месяц(?:а|ев)?)(?!\\p{L})"));
    for (auto it = through.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = briefCountWord(m.captured(1));
        const QString unit = m.captured(2).toLower();
        if (n <= 0)
            continue;
        add(m, unit.startsWith(QStringLiteral("недел")) ? today.addDays(7 * n)
               : unit.startsWith(QStringLiteral("месяц")) ? today.addMonths(n)
                                                          : today.addDays(n));
    }
    // «25.12», «25/12/2026»; never «1.5 млн».
    static const QRegularExpression numeric = briefRe(QStringLiteral(
        "(?<![\\d.,])(\\d{1,2})[./](\\d{1,2})(?:[./](\\d{4}|\\d{2}))?(?![\\d]|[.,]\\d|\\s*(?:млн|тыс|к(?!\\p{L})|руб|₽|%))"));
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int day = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        if (!m.captured(3).isEmpty()) {
            int year = m.captured(3).toInt();
            if (year < 100)
                year += 2000;
            add(m, QDate(year, month, day));
        } else {
            add(m, briefNextDayMonth(day, month, today));
        }
    }
    static const QRegularExpression dayMonth = briefRe(QStringLiteral(
        "(?<!\\d)(\\d{1,2})(?:-?(?:го|е|ое))?\\s+(январ|феврал|март|апрел|ма[йя]|июн|июл|август|сентябр|октябр|ноябр|декабр)"
        "\\p{L}*(?:\\s+(\\d{4})(?:\\s*(?:года|г\\.|г(?!\\p{L})))?)?"));
    for (auto it = dayMonth.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString stem = m.captured(2).toLower();
        int month = 0;
        for (int i = 0; i < briefMonthStems().size() && month == 0; ++i)
            if (stem.startsWith(briefMonthStems().at(i)))
                month = i + 1;
        const int day = m.captured(1).toInt();
        add(m, m.captured(3).isEmpty() ? briefNextDayMonth(day, month, today) : QDate(m.captured(3).toInt(), month, day));
    }
    // «к 25-му», «до 25-го», «25 числа»: this month, or the next when the day has passed.
    static const QRegularExpression dayOfMonth = briefRe(QStringLiteral(
        "(?<![\\p{L}\\d])(?:(до|к|ко|на|в)\\s+(\\d{1,2})-?(?:го|му|е|ое)(?!\\p{L})(?:\\s+числа)?|(\\d{1,2})\\s+числа|"
        "(?<![\\d.,:])(\\d{1,2})-(?:го|е)(?!\\p{L}))"));
    for (auto it = dayOfMonth.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int day = (!m.captured(2).isEmpty() ? m.captured(2) : !m.captured(3).isEmpty() ? m.captured(3) : m.captured(4)).toInt();
        QDate d(today.year(), today.month(), day);
        if (!d.isValid() || d < today) {
            const QDate next = today.addMonths(1);
            d = QDate(next.year(), next.month(), day);
        }
        const qsizetype before = hits.size();
        add(m, d);
        const QString prep = m.captured(1).toLower();
        if (hits.size() > before)
            hits.last().deadline = prep == QStringLiteral("до") || prep == QStringLiteral("к") || prep == QStringLiteral("ко");
    }
    // The earliest first; a hit inside another one is the same date.
    std::sort(hits.begin(), hits.end(), [](const BriefDateHit &a, const BriefDateHit &b) {
        return a.span.first != b.span.first ? a.span.first < b.span.first : a.span.second > b.span.second;
    });
    QList<BriefDateHit> kept;
    for (const BriefDateHit &h : hits)
        if (kept.isEmpty() || h.span.first >= kept.last().span.second)
            kept.append(h);

    static const QRegularExpression before = briefRe(QStringLiteral("(?:^|[\\s,;(])(до|к|ко|по|в|во|на|с|со|от)\\s*$"));
    static const QRegularExpression deadlineWord = briefRe(QStringLiteral("срок|дедлайн|сдать|сдач|сдаём|сдаем|готов"));
    static const QRegularExpression clauseStart = briefRe(QStringLiteral("[,;.!?\\n]"));
    static const QRegularExpression timeAfter = briefRe(QStringLiteral(
        "^\\s*,?\\s*(?:(?:в|к|с)\\s+)?(\\d{1,2}):(\\d{2})|^\\s*,?\\s*(?:в|к|с)\\s+(\\d{1,2})(?=\\s*(?:$|[,.;)]|утра|дня|вечера|час))"
        "(?:\\s*(утра|дня|вечера|час\\p{L}*))?"));
    for (BriefDateHit &h : kept) {
        const QString head = text.left(h.span.first);
        const QRegularExpressionMatch prep = before.match(head);
        if (prep.hasMatch()) {
            const QString word = prep.captured(1).toLower();
            h.deadline = word == QStringLiteral("до") || word == QStringLiteral("к") || word == QStringLiteral("ко")
                      || word == QStringLiteral("по");
            h.span.first = prep.capturedStart(1);
        }
        const qsizetype clause = head.lastIndexOf(clauseStart);
        if (deadlineWord.match(head.mid(clause + 1)).hasMatch())
            h.deadline = true;
        const QRegularExpressionMatch t = timeAfter.match(text.mid(h.span.second));
        if (t.hasMatch()) {
            int hour = (t.captured(1).isEmpty() ? t.captured(3) : t.captured(1)).toInt();
            const int minute = t.captured(2).toInt();
            if (t.captured(4).toLower() == QStringLiteral("вечера") && hour < 12)
                hour += 12;
            const QTime at(hour, minute);
            if (at.isValid()) {
                h.time = at;
                h.span.second += t.capturedEnd(0);
            }
        }
    }
    return kept;
}

QString briefIso(const BriefDateHit &h) { return toIsoLocal(QDateTime(h.date, h.time.isValid() ? h.time : QTime(0, 0))); }

BriefDates briefDatesOf(const QList<BriefDateHit> &hits)
{
    BriefDates out;
    QList<const BriefDateHit *> plain;
    for (const BriefDateHit &h : hits) {
        if (h.deadline && out.deadline.isEmpty())
            out.deadline = briefIso(h);
        else if (!h.deadline)
            plain.append(&h);
    }
    if (!plain.isEmpty())
        out.datetime = briefIso(*plain.first());
    // Two dates without a word about delivery: a start and a delivery.
    if (out.deadline.isEmpty() && plain.size() >= 2)
        out.deadline = briefIso(*plain.at(1));
    return out;
}

struct BriefName
{
    QString name;
    BriefSpan span{-1, -1};
};

// The written forms of a client, tried in this order: a company form («ООО «Вектор»», «ИП Смирнов»)
// or a name after «клиент», «заказчик»; a name after «для», «от», «у»; a person named by their
// role («для блогера Кати»); a named organisation («для издательства «Сказка»»); a name that
// opens the brief.
const QRegularExpression &companyForm()
{
    static const QRegularExpression re = briefRe(
        QStringLiteral("^(ООО|ОАО|ЗАО|ПАО|АО|ИП|НКО|ТОО)\\s*(«[^»]{1,40}»|\"[^\"]{1,40}\"|[А-ЯЁ][\\p{L}-]*(?:[ \\t]+[А-ЯЁ][\\p{L}-]*){0,2})"),
        false);
    return re;
}

// Organisations named in guillemets, in the case «для» puts them, back to their own form.
QString organisationWord(const QString &word)
{
    static const QList<std::pair<QString, QString>> forms{
        {QStringLiteral("издательства"), QStringLiteral("издательство")}, {QStringLiteral("студии"), QStringLiteral("студия")},
        {QStringLiteral("агентства"), QStringLiteral("агентство")},       {QStringLiteral("компании"), QStringLiteral("компания")},
        {QStringLiteral("кофейни"), QStringLiteral("кофейня")},           {QStringLiteral("ресторана"), QStringLiteral("ресторан")},
        {QStringLiteral("салона"), QStringLiteral("салон")},              {QStringLiteral("магазина"), QStringLiteral("магазин")},
        {QStringLiteral("фирмы"), QStringLiteral("фирма")},               {QStringLiteral("школы"), QStringLiteral("школа")},
        {QStringLiteral("клиники"), QStringLiteral("клиника")},           {QStringLiteral("автосервиса"), QStringLiteral("автосервис")},
        {QStringLiteral("пекарни"), QStringLiteral("пекарня")},           {QStringLiteral("бренда"), QStringLiteral("бренд")},
        {QStringLiteral("клуба"), QStringLiteral("клуб")},                {QStringLiteral("бара"), QStringLiteral("бар")},
        {QStringLiteral("кафе"), QStringLiteral("кафе")},                 {QStringLiteral("фонда"), QStringLiteral("фонд")},
        {QStringLiteral("центра"), QStringLiteral("центр")},              {QStringLiteral("завода"), QStringLiteral("завод")}};
    const QString lower = word.toLower();
    for (const auto &[from, to] : forms)
        if (lower == from || lower == to)
            return to;
    return {};
}

BriefName briefClient(const QString &text)
{
    static const QRegularExpression named = briefRe(
        QStringLiteral("(?<![\\p{L}\\d])(?i:(клиент(?:ка|а|у)?|заказчи(?:к|ка|ку|ца|цы)))\\s*[:—–-]?\\s+(?=[А-ЯЁ«\"])"), false);
    static const QRegularExpression preposition = briefRe(QStringLiteral("(?<![\\p{L}\\d])(?i:(для|от|у))\\s+(?=[А-ЯЁ])"), false);
    static const QRegularExpression run = briefRe(
        QStringLiteral("^[А-ЯЁ][а-яё]+(?:-?[А-ЯЁ][а-яё]+)*(?:[ \\t]+[А-ЯЁ][а-яё]+(?:-?[А-ЯЁ][а-яё]+)*){0,2}"), false);
    static const QStringList genitive{QStringLiteral("для"), QStringLiteral("от"), QStringLiteral("у"),
                                      QStringLiteral("клиента"), QStringLiteral("заказчика"), QStringLiteral("заказчицы")};
    // A company form or a person's name right at the marker.
    const auto at = [&](const QRegularExpressionMatch &m) -> BriefName {
        const QString after = text.mid(m.capturedEnd(0));
        const bool inGenitive = genitive.contains(m.captured(1).toLower());
        if (const QRegularExpressionMatch c = companyForm().match(after); c.hasMatch()) {
            QString name = c.captured(2);
            // A sole trader is a person: «для ИП Смирнова»; a firm's name is not declined.
            if (inGenitive && c.captured(1) == QLatin1String("ИП"))
                name = nameFromGenitive(name);
            return {c.captured(1) + QLatin1Char(' ') + name, {m.capturedStart(0), m.capturedEnd(0) + c.capturedLength(0)}};
        }
        const QRegularExpressionMatch words = run.match(after);
        if (!words.hasMatch())
            return {};
        const QString name = extractNameFromReply(words.captured(0));
        if (name.isEmpty() || !words.captured(0).startsWith(name))
            return {};
        return {inGenitive ? nameFromGenitive(name) : name, {m.capturedStart(0), m.capturedEnd(0) + name.size()}};
    };
    for (const QRegularExpression *marker : {&named, &preposition})
        for (auto it = marker->globalMatch(text); it.hasNext();)
            if (BriefName found = at(it.next()); !found.name.isEmpty())
                return found;
    // A company form standing alone: «ООО «Вектор», сайт …».
    static const QRegularExpression company = briefRe(QStringLiteral("(?<![\\p{L}])(?=(?:ООО|ОАО|ЗАО|ПАО|АО|ИП|НКО|ТОО)[\\s«\"])"), false);
    for (auto it = company.globalMatch(text); it.hasNext();) {
        const qsizetype from = it.next().capturedStart(0);
        if (const QRegularExpressionMatch c = companyForm().match(text.mid(from)); c.hasMatch())
            return {c.captured(1) + QLatin1Char(' ') + c.captured(2), {from, from + c.capturedLength(0)}};
    }
    // «для блогера Кати»: a person by their role, then their name.
    static const QRegularExpression role = briefRe(
        QStringLiteral("(?<![\\p{L}\\d])(?:для|от|у)\\s+([а-яё]{3,})\\s+([А-ЯЁ][а-яё]+(?:[ \\t]+[А-ЯЁ][а-яё]+)?)(?![\\p{L}«])"), false);
    for (auto it = role.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!organisationWord(m.captured(1)).isEmpty())
            continue;
        const QString name = extractNameFromReply(m.captured(2));
        if (name == m.captured(2))
            return {nameFromGenitive(name), {m.capturedStart(0), m.capturedEnd(0)}};
    }
    // «для издательства «Сказка»»: the organisation is the client when no person is named.
    static const QRegularExpression organisation = briefRe(
        QStringLiteral("(?<![\\p{L}\\d])(?:для|от|у)\\s+([а-яё]+)\\s+(«[^»]{1,40}»|\"[^\"]{1,40}\")"), false);
    for (auto it = organisation.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString word = organisationWord(m.captured(1));
        if (!word.isEmpty())
            return {capitalizeFirst(word) + QLatin1Char(' ') + m.captured(2), {m.capturedStart(0), m.capturedEnd(0)}};
    }
    // «Иван Петров, логотип …»: two or three capitalised words before a comma, a dash or a number.
    static const QRegularExpression opening = briefRe(
        QStringLiteral("^\\s*([А-ЯЁ][а-яё]+(?:[ \\t]+[А-ЯЁ][а-яё]+){1,2})(?=\\s*(?:[,:;—–-]|\\d|$))"), false);
    const QRegularExpressionMatch o = opening.match(text);
    if (o.hasMatch()) {
        const QString name = extractNameFromReply(o.captured(1));
        if (name == o.captured(1))
            return {name, {o.capturedStart(1), o.capturedEnd(1)}};
    }
    return {};
}

const QString &briefNumber()
{
    static const QString n = QStringLiteral("(?:\\d{1,3}(?:[ \\x{00A0}]\\d{3})+|\\d+(?:[.,]\\d+)?)\\s*(?:млн|тыс\\p{L}*|к(?!\\p{L}))?");
    return n;
}

// The own fee: «гонорар 20000», «мне 15к», «из них 20 000 мои».
std::pair<QString, BriefSpan> briefFee(const QString &text)
{
    static const QRegularExpression feeFirst = briefRe(
        QStringLiteral("(?<!\\p{L})(?:гонорар\\p{L}*|мо(?:й|я|и|их|е)\\s+(?:доля|часть|гонорар\\p{L}*)|мне|чистыми|себе)\\s*[:—–-]?\\s*"
                       "(?:из\\s+них\\s*)?")
        + briefNumber());
    static const QRegularExpression numberFirst = briefRe(
        QStringLiteral("(?<![\\d.,])") + briefNumber() + QStringLiteral("\\s*[—–-]?\\s*(?:мне|мои|моих|мой|гонорар\\p{L}*)(?!\\p{L})"));
    for (const QRegularExpression *re : {&feeFirst, &numberFirst}) {
        const QRegularExpressionMatch m = re->match(text);
        if (!m.hasMatch())
            continue;
        const QString fee = readFeeAnswer(QStringLiteral("гонорар ") + m.captured(0));
        if (!fee.isEmpty() && fee != QLatin1String("all"))
            return {fee, {m.capturedStart(0), m.capturedEnd(0)}};
    }
    return {};
}

// The channel, read only in a part of the brief that speaks of where the client came from
// («сайт» alone is as often the work as the channel).
std::pair<QString, BriefSpan> briefSource(const QString &text)
{
    static const QRegularExpression clause = briefRe(QStringLiteral("[^,;.!?\\n]+"));
    static const QRegularExpression cue = briefRe(QStringLiteral(
        "пришл|пришёл|пришел|нашл|нашёл|нашел|источник|через|рекоменд|посовет|сарафан|знаком|с авито|на авито|авито|avito|"
        "с сайта|на сайте|через сайт|из инст|в инст|с инст|инстаграм|instagram|из тг|в тг|из телег|в телег|телеграм|telegram|"
        "таргет|реклам\\p{L}* (?:в|на)|постоянн|повторн"));
    for (auto it = clause.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!cue.match(m.captured(0)).hasMatch())
            continue;
        const QString source = detectLeadSource(m.captured(0));
        if (!source.isEmpty())
            return {source, {m.capturedStart(0), m.capturedEnd(0)}};
    }
    return {};
}

// What is left of the brief when the read values are taken out: the gist of the work.
QString briefTitle(const QString &rest)
{
    static const QStringList stop{
        QStringLiteral("заказ"),    QStringLiteral("заказа"),     QStringLiteral("новый"),    QStringLiteral("новая"),
        QStringLiteral("новое"),    QStringLiteral("клиент"),     QStringLiteral("клиента"),  QStringLiteral("клиентка"),
        QStringLiteral("заказчик"), QStringLiteral("заказчика"),  QStringLiteral("бюджет"),   QStringLiteral("бюджетом"),
        QStringLiteral("сумма"),    QStringLiteral("суммой"),     QStringLiteral("сумму"),    QStringLiteral("стоимость"),
        QStringLiteral("цена"),     QStringLiteral("гонорар"),    QStringLiteral("оплата"),   QStringLiteral("предоплата"),
        QStringLiteral("аванс"),    QStringLiteral("срок"),       QStringLiteral("сроком"),   QStringLiteral("дедлайн"),
        QStringLiteral("тел"),      QStringLiteral("телефон"),    QStringLiteral("номер"),    QStringLiteral("источник"),
        QStringLiteral("нужно"),    QStringLiteral("надо"),       QStringLiteral("нужен"),    QStringLiteral("нужна"),
        QStringLiteral("нужны"),    QStringLiteral("хочу"),       QStringLiteral("создай"),   QStringLiteral("создать"),
        QStringLiteral("заведи"),   QStringLiteral("завести"),    QStringLiteral("оформи"),   QStringLiteral("оформить"),
        QStringLiteral("запиши"),   QStringLiteral("записать"),   QStringLiteral("добавь"),   QStringLiteral("добавить"),
        QStringLiteral("руб"),      QStringLiteral("рублей"),     QStringLiteral("рубля"),    QStringLiteral("рубль"),
        QStringLiteral("р"),        QStringLiteral("тыс"),        QStringLiteral("тысяч"),    QStringLiteral("млн"),
        QStringLiteral("₽"),        QStringLiteral("к"),          QStringLiteral("сдать"),    QStringLiteral("сдача"),
        QStringLiteral("сдачи"),    QStringLiteral("сдачу"),      QStringLiteral("сдаём"),    QStringLiteral("сдаем")};
    static const QStringList dangling{QStringLiteral("для"), QStringLiteral("от"), QStringLiteral("у"), QStringLiteral("до"),
                                      QStringLiteral("к"),   QStringLiteral("ко"), QStringLiteral("в"), QStringLiteral("во"),
                                      QStringLiteral("на"),  QStringLiteral("за"), QStringLiteral("с"), QStringLiteral("со"),
                                      QStringLiteral("по"),  QStringLiteral("из"), QStringLiteral("и"), QStringLiteral("а")};
    static const QRegularExpression separators = briefRe(QStringLiteral("[\\s:!?()\"“”]+"));
    static const QRegularExpression hasDigit = briefRe(QStringLiteral("\\d"));
    // «на 50 человек», «12 фото»: a count of what the job is keeps its number.
    static const QRegularExpression counted = briefRe(QStringLiteral("^(?:человек|гост\\p{L}*|фото\\p{L}*|страниц\\p{L}*|слайд\\p{L}*|"
                                                                     "видео|ролик\\p{L}*|штук\\p{L}*|позици\\p{L}*|карточ\\p{L}*|макет\\p{L}*)$"));
    static const QRegularExpression ordinal = briefRe(QStringLiteral("^(?:перв|втор|трет|четв[её]рт|пят|шест)\\p{L}*$"));
    static const QRegularExpression clauseEnd = briefRe(QStringLiteral("[,;.]\\s|[,;]|\\s[—–-]\\s|\\n"));
    // The title is the job: the first clause that keeps a word once the read values are out,
    // not the words left over from every clause.
    QStringList words;
    for (const QString &clause : rest.split(clauseEnd, Qt::SkipEmptyParts)) {
        const QStringList raw = clause.split(separators, Qt::SkipEmptyParts);
        for (int i = 0; i < raw.size(); ++i) {
            QString w = raw.at(i);
            while (w.endsWith(u'.') || w.endsWith(u','))
                w.chop(1);
            const QString lower = w.toLower();
            const bool countedNumber = hasDigit.match(w).hasMatch() && i + 1 < raw.size() && counted.match(raw.at(i + 1).toLower()).hasMatch();
            if (w.isEmpty() || (hasDigit.match(w).hasMatch() && !countedNumber) || stop.contains(lower) || w == QLatin1String("-")
                || w == QLatin1String("—") || w.contains(QLatin1Char('@')) || (words.isEmpty() && ordinal.match(lower).hasMatch()))
                continue;
            words << w;
        }
        while (!words.isEmpty() && dangling.contains(words.first().toLower()))
            words.removeFirst();
        if (!words.isEmpty())
            break;
    }
    while (!words.isEmpty() && dangling.contains(words.first().toLower()))
        words.removeFirst();
    if (words.size() > 6)
        words = words.mid(0, 6);
    while (!words.isEmpty() && dangling.contains(words.last().toLower()))
        words.removeLast();
    QString title = words.join(QLatin1Char(' '));
    if (!title.isEmpty())
        title[0] = title.at(0).toUpper();
    return title;
}

void briefMember(JsonNode &object, const QString &key, const QString &value)
{
    if (value.isEmpty())
        return;
    JsonNode v;
    v.kind = JsonNode::String;
    v.text = value;
    object.members.append({key, v});
}

} // namespace

QString nameFromGenitive(const QString &name)
{
    static const QList<std::pair<QString, QString>> irregular{{QStringLiteral("Павла"), QStringLiteral("Павел")},
                                                              {QStringLiteral("Льва"), QStringLiteral("Лев")},
                                                              {QStringLiteral("Петра"), QStringLiteral("Пётр")},
                                                              {QStringLiteral("Любови"), QStringLiteral("Любовь")}};
    const auto word = [](QString w) -> QString {
        for (const auto &[from, to] : irregular)
            if (w == from)
                return to;
        const auto swap = [&w](const char16_t *ending, const char16_t *replacement) {
            const QString e = QString::fromUtf16(ending);
            if (!w.endsWith(e) || w.size() <= e.size() + 1)
                return false;
            w = w.left(w.size() - e.size()) + QString::fromUtf16(replacement);
            return true;
        };
        static const QString hushing = QStringLiteral("гкхжшчщ");
        if (swap(u"ской", u"ская") || swap(u"цкой", u"цкая") || swap(u"ского", u"ский") || swap(u"цкого", u"цкий")
            || swap(u"ого", u"ой") || swap(u"ой", u"а") || swap(u"ии", u"ия") || swap(u"ьи", u"ья") || swap(u"ы", u"а")
            || swap(u"ея", u"ей") || swap(u"ия", u"ий"))
            return w;
        if (w.endsWith(u'и') && w.size() > 2 && hushing.contains(w.at(w.size() - 2)))
            return w.left(w.size() - 1) + u'а';
        // «Кати», «Оли», «Тани»: names in -я.
        if (w.endsWith(u'и') && w.size() >= 3)
            return w.left(w.size() - 1) + u'я';
        if (swap(u"я", u"ь") || swap(u"а", u""))
            return w;
        return w;
    };
    QStringList out;
    for (const QString &w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << word(w);
    return out.join(QLatin1Char(' '));
}

LocalBrief readBriefLocally(const QString &typed, const QDate &today)
{
    // Sums in words are read as the figures they stand for, and leave the title.
    const QString text = spellMoneyWords(typed);
    LocalBrief out;
    QList<BriefSpan> taken;

    // Stages come before the rest is read: their titles and dates are the stages', not the order's.
    static const QRegularExpression stageList = briefRe(QStringLiteral("(?<!\\p{L})этап\\p{L}*\\s*[:—–-]\\s*([^.\\n]+)"));
    static const QRegularExpression stageItem = briefRe(QStringLiteral(
        "(?<!\\p{L})этап\\s*(\\d{1,2})\\s*[:—–.)-]?\\s*(.+?)(?=[,;.]?\\s*(?:этап\\s*\\d)|[.\\n]|$)"));
    const QString &plain = text;
    if (plain.contains(QStringLiteral("тап"), Qt::CaseInsensitive)) {
        qsizetype first = -1, last = -1;
        for (auto it = stageItem.globalMatch(plain); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString item = m.captured(2);
            LocalBrief::Stage stage;
            const QList<BriefDateHit> when = briefDateHits(item, today);
            if (!when.isEmpty()) {
                stage.datetime = briefIso(when.first());
                item = briefBlanked(item, {when.first().span});
            }
            stage.title = briefTitle(item);
            if (!stage.title.isEmpty())
                out.stages.append(stage);
            first = first < 0 ? m.capturedStart(0) : first;
            last = m.capturedEnd(0);
        }
        if (out.stages.isEmpty()) {
            if (const QRegularExpressionMatch m = stageList.match(plain); m.hasMatch()) {
                for (const QString &part : m.captured(1).split(QRegularExpression(QStringLiteral("[,;]|\\s+и\\s+")), Qt::SkipEmptyParts)) {
                    const QString title = briefTitle(part);
                    if (!title.isEmpty())
                        out.stages.append({title, {}});
                }
                first = m.capturedStart(0);
                last = m.capturedEnd(0);
            }
        }
        if (first >= 0)
            taken << BriefSpan{first, last};
    }
    const QList<BriefDateHit> dates = briefDateHits(briefBlanked(text, taken), today);
    const BriefDates when = briefDatesOf(dates);
    out.datetime = when.datetime;
    out.deadline = when.deadline;
    for (const BriefDateHit &h : dates)
        taken << h.span;

    if (const std::optional<PhoneInText> p = findPhoneInText(briefBlanked(text, taken))) {
        out.phone = p->phone;
        taken << BriefSpan{p->start, p->start + p->length};
    }
    // A prepayment or money already received is not the order's sum: it is the order's first payment.
    static const QRegularExpression prepaid = briefRe(
        QStringLiteral("(?:предоплат\\p{L}*|аванс\\p{L}*|задат\\p{L}*)\\s*[:—–-]?\\s*(?:(\\d{1,3})\\s*(?:%|процент\\p{L}*)|(")
        + briefNumber()
        + QStringLiteral(")\\s*(?:₽|руб\\p{L}*|р\\.)?)(\\s*(?:уже\\s+)?(?:пришл|пришё|прише|получ|оплач|внес|переве)\\p{L}*)?"
                         "|(?<![\\d.,])(") + briefNumber()
        + QStringLiteral(")\\s*(?:₽|руб\\p{L}*|р\\.)?\\s*(?:уже\\s+)(?:пришл|пришё|прише|получ|оплач|внес|переве)\\p{L}*"));
    if (const QRegularExpressionMatch m = prepaid.match(briefBlanked(text, taken)); m.hasMatch()) {
        taken << BriefSpan{m.capturedStart(0), m.capturedEnd(0)};
        const int percent = m.captured(1).toInt();
        const double sum = readAmountAnswer(m.captured(2).isEmpty() ? m.captured(4) : m.captured(2));
        if (percent > 0 && percent <= 100)
            out.prepayPercent = QString::number(percent);
        else if (sum > 0)
            out.prepay = formatAmountPlain(sum);
        out.prepayPaid = (!out.prepay.isEmpty() || !out.prepayPercent.isEmpty()) && (m.capturedLength(3) > 0 || m.capturedLength(4) > 0);
    }
    const auto [fee, feeSpan] = briefFee(briefBlanked(text, taken));
    if (!fee.isEmpty()) {
        out.fee = fee;
        taken << feeSpan;
    }
    static const QRegularExpression email = briefRe(QStringLiteral("(?:(?:почта|почту|e-?mail|емейл|имейл|мейл)\\s*[:—–-]?\\s*)?"
                                                                   "([\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+)"));
    if (const QRegularExpressionMatch m = email.match(briefBlanked(text, taken)); m.hasMatch()) {
        out.email = m.captured(1);
        taken << BriefSpan{m.capturedStart(0), m.capturedEnd(0)};
    }
    const BriefName client = briefClient(briefBlanked(text, taken));
    if (!client.name.isEmpty()) {
        out.client = client.name;
        taken << client.span;
    }
    const double amount = readAmountAnswer(briefBlanked(text, taken));
    if (amount > 0)
        out.amount = formatAmountPlain(amount);
    const auto [source, sourceSpan] = briefSource(briefBlanked(text, taken));
    if (!source.isEmpty()) {
        out.source = source;
        taken << sourceSpan;
    }
    out.title = briefTitle(briefBlanked(text, taken));
    return out;
}

JsonNode localTaskIntent(const LocalBrief &brief)
{
    JsonNode intent;
    intent.kind = JsonNode::Object;
    briefMember(intent, QStringLiteral("intent"), QStringLiteral("task"));
    briefMember(intent, QStringLiteral("title"), brief.title);
    briefMember(intent, QStringLiteral("datetime"), brief.datetime);
    briefMember(intent, QStringLiteral("deadline"), brief.deadline);
    briefMember(intent, QStringLiteral("client"), brief.client);
    briefMember(intent, QStringLiteral("amount"), brief.amount);
    briefMember(intent, QStringLiteral("fee"), brief.fee);
    briefMember(intent, QStringLiteral("contact"), brief.phone);
    briefMember(intent, QStringLiteral("source"), brief.source);
    briefMember(intent, QStringLiteral("clientEmail"), brief.email);
    briefMember(intent, QStringLiteral("orderDetails"), brief.details);
    briefMember(intent, QStringLiteral("prepay"), brief.prepay);
    briefMember(intent, QStringLiteral("prepayPercent"), brief.prepayPercent);
    if (!brief.prepay.isEmpty() || !brief.prepayPercent.isEmpty())
        briefMember(intent, QStringLiteral("prepayPaid"), brief.prepayPaid ? QStringLiteral("true") : QStringLiteral("false"));
    if (!brief.stages.isEmpty()) {
        JsonNode list;
        list.kind = JsonNode::Array;
        for (const LocalBrief::Stage &stage : brief.stages) {
            JsonNode item;
            item.kind = JsonNode::Object;
            briefMember(item, QStringLiteral("title"), stage.title);
            briefMember(item, QStringLiteral("datetime"), stage.datetime);
            list.items.append(item);
        }
        intent.members.append({QStringLiteral("subtasks"), list});
    }
    briefMember(intent, QStringLiteral("_local"), QStringLiteral("true"));
    return intent;
}

bool isBriefToReadHere(const QString &message)
{
    // The import's rule, or a job with a sum and a client or a date of its own («Логотип для Ивана, 40 000, до пятницы»).
    if (!looksLikeBrief(message)) {
        const LocalBrief b = readBriefLocally(message, QDate::currentDate());
        if (b.title.isEmpty() || readAmountAnswer(b.amount) < 100 || (b.client.isEmpty() && b.deadline.isEmpty() && b.datetime.isEmpty()))
            return false;
    }
    static const QRegularExpression edit = briefRe(QStringLiteral(
        "^\\s*(?:удал|сотри|сотр|убер|верн|восстанов|перенес|передвин|сдвин|помен|измен|обнов|смен|исправ|поправ|отмет|закро|"
        "заверш|отмен|сним|привяж|отвяж|назнач|статус|добавь\\s+(?:оплат|плат|расход|этап|подзадач|в\\s+команд|час|врем)|"
        "(?:внеси|запиши)\\s+(?:оплат|плат|расход|врем|час))"));
    static const QRegularExpression paid = briefRe(QStringLiteral(
        "(?<!\\p{L})(?:заплатил\\p{L}*|оплатил\\p{L}*|перевёл|перевел\\p{L}*|перевела|скинул\\p{L}*|"
        "(?:получил\\p{L}*|пришл\\p{L}*|пришёл|пришел)\\s+(?:оплат|предоплат|аванс|деньг|плат))"));
    return !edit.match(message).hasMatch() && !paid.match(message).hasMatch();
}

bool isLocalIntent(const JsonNode &intent) { return fieldText(intent, QStringLiteral("_local")) == QLatin1String("true"); }

} // namespace tarvolen
