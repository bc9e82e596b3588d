#include "orderdraft.h"

#include "assistant/conversation/ecmaregex.h"
#include "assistant/conversation/jsonloose.h"
#include "intentfields.h"
#include "stageintents.h"
#include "orderrefs.h"
#include "moneyintents.h"
#include "money/orderfinance.h"
#include "platform/net/jsonwriter.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>
#include <cmath>

namespace tarvolen {

namespace {

const QStringList kDraftListKeys{QStringLiteral("expenses"), QStringLiteral("salaryRoles"), QStringLiteral("subtasks"),
                                 QStringLiteral("clientFacts")};

QString draftText(const QVariantMap &draft, const QString &key)
{
    const QVariant v = draft.value(key);
    return v.isNull() || v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap
               ? QString()
               : v.toString();
}

bool isListEmpty(const QVariantMap &draft, const QString &key)
{
    const QVariant v = draft.value(key);
    return v.typeId() != QMetaType::QVariantList || v.toList().isEmpty();
}

// An amount text that holds a finite number above 0, else "".
QString amountOrEmpty(const QString &text)
{
    const double v = parseAmount(text);
    return std::isfinite(v) && v > 0 ? text : QString();
}

QVariantList mapsToList(const QList<QVariantMap> &maps)
{
    QVariantList out;
    for (const QVariantMap &m : maps)
        out.append(m);
    return out;
}

QString variantJson(const QVariant &v);

QString mapJson(const QVariantMap &map, const QStringList &order)
{
    JsonObjectWriter w;
    for (const QString &key : order)
        if (map.contains(key))
            w.addRaw(key, variantJson(map.value(key)));
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!order.contains(it.key()))
            w.addRaw(it.key(), variantJson(it.value()));
    return w.toJson();
}

QString variantJson(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        QStringList items;
        for (const QVariant &e : v.toList())
            items << variantJson(e);
        return jsonArrayText(items);
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        static const QStringList order{QStringLiteral("category"), QStringLiteral("title"),    QStringLiteral("amount"),
                                       QStringLiteral("payer"),    QStringLiteral("datetime"), QStringLiteral("priority"),
                                       QStringLiteral("offsetDays")};
        return mapJson(v.toMap(), order);
    }
    return jsonValueText(v);
}

} // namespace

const QStringList &draftKeys()
{
    static const QStringList keys{
        QStringLiteral("fio"),           QStringLiteral("phone"),       QStringLiteral("amount"),
        QStringLiteral("fee"),           QStringLiteral("source"),      QStringLiteral("location"),
        QStringLiteral("details"),       QStringLiteral("datetime"),    QStringLiteral("deadline"),
        QStringLiteral("priority"),      QStringLiteral("title"),       QStringLiteral("taxPercent"),
        QStringLiteral("expenses"),      QStringLiteral("salaryRoles"), QStringLiteral("subtasks"),
        QStringLiteral("clientCompany"), QStringLiteral("clientEmail"), QStringLiteral("clientPerson"),
        QStringLiteral("clientFacts"),   QStringLiteral("raw"),         QStringLiteral("noClient"),
        QStringLiteral("prepay"),        QStringLiteral("prepayPercent"), QStringLiteral("prepayPaid")};
    return keys;
}

QString normalizeDraftSource(const QString &source)
{
    const QString t = source.trimmed();
    if (t.isEmpty())
        return {};
    const QString found = detectLeadSource(t);
    return found.isEmpty() ? QStringLiteral("Другое") : found;
}

QVariantMap draftFromTaskIntent(const JsonNode &intent, const QString &message)
{
    const auto f = [&intent](const char *key) { return fieldText(intent, QString::fromLatin1(key)); };
    QVariantMap d;
    const QString client = f("client");
    d.insert(QStringLiteral("fio"), looksLikeClientName(client) ? client : QString());
    d.insert(QStringLiteral("phone"), f("contact"));
    d.insert(QStringLiteral("amount"), amountOrEmpty(f("amount")));
    d.insert(QStringLiteral("fee"), amountOrEmpty(f("fee")));
    d.insert(QStringLiteral("source"), normalizeDraftSource(f("source")));
    d.insert(QStringLiteral("location"), f("location"));
    d.insert(QStringLiteral("details"), f("orderDetails"));
    d.insert(QStringLiteral("datetime"), f("datetime"));
    d.insert(QStringLiteral("deadline"), f("deadline"));
    const QString priority = f("priority");
    d.insert(QStringLiteral("priority"), priority.isEmpty() ? QStringLiteral("обычный") : priority);
    d.insert(QStringLiteral("title"), f("title"));
    const QString tax = f("taxPercent");
    d.insert(QStringLiteral("taxPercent"), tax);
    QList<QVariantMap> expenses;
    for (const ExpenseItem &e : parseExpenseItems(field(intent, QStringLiteral("expenses"))))
        expenses.append({{QStringLiteral("category"), e.category},
                         {QStringLiteral("title"), e.title},
                         {QStringLiteral("amount"), e.amount},
                         {QStringLiteral("payer"), e.payer}});
    if (parseAmount(tax) > 0)
        expenses.removeIf([](const QVariantMap &e) {
            return e.value(QStringLiteral("category")).toString().toLower().contains(QStringLiteral("налог"));
        });
    d.insert(QStringLiteral("expenses"), mapsToList(expenses));
    d.insert(QStringLiteral("salaryRoles"), QVariant(parseTextList(field(intent, QStringLiteral("salaryRoles")))).toList());
    d.insert(QStringLiteral("subtasks"), mapsToList(normalizeSubtasks(field(intent, QStringLiteral("subtasks")))));
    d.insert(QStringLiteral("clientCompany"), f("clientCompany"));
    d.insert(QStringLiteral("clientEmail"), f("clientEmail"));
    d.insert(QStringLiteral("clientPerson"), f("clientPerson"));
    d.insert(QStringLiteral("clientFacts"), QVariant(parseTextList(field(intent, QStringLiteral("clientFacts")))).toList());
    d.insert(QStringLiteral("prepay"), amountOrEmpty(f("prepay")));
    d.insert(QStringLiteral("prepayPercent"), f("prepayPercent"));
    d.insert(QStringLiteral("prepayPaid"), f("prepayPaid").toLower() == QLatin1String("true") ? QStringLiteral("true") : QString());
    d.insert(QStringLiteral("raw"), message);
    return d;
}

bool isBlankField(const QVariantMap &draft, const QString &key) { return draftText(draft, key).trimmed().isEmpty(); }

QStringList listMissingDraftFields(const QVariantMap &draft)
{
    QStringList out;
    if (draftText(draft, QStringLiteral("noClient")) != QLatin1String("1")) {
        if (isBlankField(draft, QStringLiteral("fio")))
            out << QStringLiteral("ФИО клиента");
        if (isBlankField(draft, QStringLiteral("phone")))
            out << QStringLiteral("номер телефона");
        if (isBlankField(draft, QStringLiteral("source")))
            out << QStringLiteral("источник, откуда пришёл");
    }
    if (isBlankField(draft, QStringLiteral("amount")))
        out << QStringLiteral("сумму заказа");
    return out;
}

bool isDraftEmpty(const QVariantMap &draft)
{
    for (const char *key : {"fio", "phone", "amount", "title", "details", "datetime", "deadline"})
        if (!isBlankField(draft, QString::fromLatin1(key)))
            return false;
    for (const char *key : {"expenses", "salaryRoles", "subtasks"})
        if (!isListEmpty(draft, QString::fromLatin1(key)))
            return false;
    return true;
}

bool isNoClientReply(const QString &reply)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("(клиента\\s*нет|без\\s*клиента|нет\\s*клиента|внутренн|для\\s*себя|сам[ои]?\\s*себе|свой\\s*проект|"
                       "собственн)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(reply).hasMatch();
}

bool isDraftCancelReply(const QString &reply)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("^(отмен|не надо|не нужно|забудь|забей|отбой|стоп|потом|не создавай|без заказа)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(reply.trimmed()).hasMatch();
}

std::optional<PhoneInText> findPhoneInText(const QString &text)
{
    static const QRegularExpression re = ecmaRegex(QStringLiteral("(\\+?\\d[\\d\\-\\s()]{8,}\\d)"));
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString found = m.captured(1);
        // A phone ends at its last digit: 11 when it starts with 7 or 8, else 10;
        // what follows («… 50000») is another number.
        int firstDigit = -1;
        for (int i = 0; i < found.size() && firstDigit < 0; ++i)
            if (found.at(i).isDigit())
                firstDigit = found.at(i).digitValue();
        const int limit = firstDigit == 7 || firstDigit == 8 ? 11 : 10;
        QString phone;
        int digits = 0;
        qsizetype end = 0;
        for (qsizetype i = 0; i < found.size() && digits < limit; ++i) {
            const QChar c = found.at(i);
            if (c.isDigit()) {
                ++digits;
                phone += c;
                end = i + 1;
            } else if (c == QLatin1Char('+')) {
                phone += c;
            }
        }
        if (digits >= 10) {
            PhoneInText p;
            p.phone = phone;
            p.start = m.capturedStart(1);
            p.length = end;
            return p;
        }
    }
    return std::nullopt;
}

double readAmountAnswer(const QString &text)
{
    // A figure: grouped by blanks in threes («1 500 000», «50 000,50»), or digits with dots
    // and commas between them («1,5», «50.000»); «11, 50» is two figures.
    static const QRegularExpression number(
        QStringLiteral("(?<![\\d.,])(\\d{1,3}(?:[ \\x{00A0}]\\d{3})+(?:[.,]\\d{1,2})?(?![\\d.,]\\d)|\\d+(?:[.,]\\d+)*)\\s*"
                       "(млн|миллион[а-яё]*|тыс[а-яё.]*|к(?![а-яё])|₽|руб[а-яё.]*|р\\.|р(?![а-яё]))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression month(
        QStringLiteral("^\\s*(янв|фев|мар|апр|мая|май|июн|июл|авг|сен|окт|ноя|дек|числ|-?(го|е|ое|ого|му|ому)(?![а-яё]))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dayMonth(QStringLiteral("^\\d{1,2}[./]\\d{1,2}([./]\\d{2,4})?$"));
    // What a count counts is not money: «120 человек», «3 часа», «2 дня».
    static const QRegularExpression counted(
        QStringLiteral("^\\s*(человек|чел(?![а-яё])|гост|участ|персон|шт|штук|час|ч(?![а-яё])|мин|сек|дн|день|дней|недел|"
                       "месяц|мес(?![а-яё])|год|лет|раз(?![а-яё])|фото|кадр|снимк|видео|ролик|клип|сери|эпизод|этаж|км|"
                       "метр|м(?![а-яё])|кв|комнат|стр|страниц|слайд|позици|мест|локаци|камер|утра|вечера|дня|ночи)"),
        QRegularExpression::CaseInsensitiveOption);
    // «в 11» and «к 9» are hours.
    static const QRegularExpression hourBefore(QStringLiteral("(^|[^а-яёa-z])(в|к|с|до|около)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression moneyBefore(
        QStringLiteral("(бюджет|сумм[а-яё]*|стоимост[а-яё]*|цен[а-яё]*|гонорар[а-яё]*|оплат[а-яё]*|предоплат[а-яё]*|аванс[а-яё]*|"
                       "за|на сумму)\\s*[:\\-—]?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The first figure said as money (a unit, a currency, or a money word just
    // before it) is the sum; without one, the largest plain figure.
    double plain = 0;
    QRegularExpressionMatchIterator it = number.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString digits = m.captured(1);
        QString unit = m.captured(2).toLower();
        const QString after = text.mid(m.capturedEnd(0));
        // «3500 к понедельнику»: a «к» apart from the figure before a word is the preposition.
        static const QRegularExpression wordNext(QStringLiteral("^\\s*[а-яёa-z]"), QRegularExpression::CaseInsensitiveOption);
        if (unit == u"к" && m.captured(0).at(m.capturedLength(0) - 2).isSpace() && wordNext.match(after).hasMatch())
            unit.clear();
        const QString before = text.left(m.capturedStart(0));
        if (unit.isEmpty() && month.match(after).hasMatch())
            continue; // «25 декабря», «к 25-му»
        if (unit.isEmpty() && dayMonth.match(digits).hasMatch())
            continue; // «25.12»
        if (after.startsWith(QLatin1Char(':')) || after.trimmed().startsWith(QLatin1Char('%')))
            continue; // a time or a percent
        if (unit.isEmpty() && counted.match(after).hasMatch())
            continue;
        const bool scaled = unit.startsWith(QStringLiteral("м")) || unit.startsWith(QStringLiteral("тыс")) || unit == u"к";
        const bool money = !unit.isEmpty() || moneyBefore.match(before).hasMatch();
        if (!money && hourBefore.match(before).hasMatch() && !digits.contains(QLatin1Char(' ')) && digits.toInt() <= 24)
            continue;
        double value = 0;
        if (!scaled) {
            value = parseAmount(digits);
        } else {
            digits.remove(QLatin1Char(' '));
            digits.remove(QChar(0x00A0));
            digits.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            value = digits.toDouble(&ok);
            if (!ok)
                continue;
            value *= unit.startsWith(QStringLiteral("м")) ? 1000000.0 : 1000.0;
        }
        if (!std::isfinite(value) || !(value > 0))
            continue;
        if (money)
            return value;
        plain = std::max(plain, value);
    }
    return plain;
}

QString extractNameFromReply(const QString &text)
{
    static const QStringList stems{
        QStringLiteral("клиент"), QStringLiteral("заказ"),    QStringLiteral("сумм"),   QStringLiteral("бюджет"),
        QStringLiteral("источник"), QStringLiteral("телефон"), QStringLiteral("оплат"),  QStringLiteral("проект"),
        QStringLiteral("задач"),  QStringLiteral("работ"),    QStringLiteral("внутренн"), QStringLiteral("ничего"),
        QStringLiteral("никто"),  QStringLiteral("нету")};
    // «Иван», and names of firms written together: «НеоСфера», «Альфа-Строй».
    static const QRegularExpression capitalised(QStringLiteral("^[А-ЯЁ][а-яё]+(?:-?[А-ЯЁ][а-яё]+)*$"));
    static const QRegularExpression phoneChars(QStringLiteral("^[\\d\\s+()\\-]+$"));
    const auto qualifies = [](const QString &word) {
        if (!capitalised.match(word).hasMatch())
            return false;
        const QString lower = word.toLower();
        for (const QString &s : stems)
            if (lower.startsWith(s))
                return false;
        return !phoneChars.match(word).hasMatch() && detectLeadSource(word).isEmpty();
    };
    // Words with what ends them: a comma ends a name, blanks do not.
    static const QRegularExpression token(QStringLiteral("([^\\s,]+)([\\s,]*)"));
    QStringList name;
    QRegularExpressionMatchIterator it = token.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString word = m.captured(1);
        if (qualifies(word)) {
            name << word;
            if (m.captured(2).contains(QLatin1Char(',')))
                break;
        } else if (!name.isEmpty()) {
            break;
        }
    }
    return name.join(QLatin1Char(' '));
}

bool fillDraftFromReply(QVariantMap &draft, const QString &reply)
{
    const qsizetype missingBefore = listMissingDraftFields(draft).size();
    if (isNoClientReply(reply))
        draft.insert(QStringLiteral("noClient"), QStringLiteral("1"));
    QString rest = reply;
    if (isBlankField(draft, QStringLiteral("phone"))) {
        if (const std::optional<PhoneInText> p = findPhoneInText(reply)) {
            draft.insert(QStringLiteral("phone"), p->phone);
            rest = reply.left(p->start) + QLatin1Char(' ') + reply.mid(p->start + p->length);
        }
    }
    if (isBlankField(draft, QStringLiteral("source"))) {
        const QString source = detectLeadSource(reply);
        if (!source.isEmpty())
            draft.insert(QStringLiteral("source"), source);
    }
    if (isBlankField(draft, QStringLiteral("amount"))) {
        const double amount = readAmountAnswer(rest);
        if (amount > 0)
            draft.insert(QStringLiteral("amount"), formatAmountPlain(amount));
    }
    if (isBlankField(draft, QStringLiteral("fio"))) {
        const QString name = extractNameFromReply(rest);
        if (!name.isEmpty())
            draft.insert(QStringLiteral("fio"), name);
    }
    return listMissingDraftFields(draft).size() != missingBefore;
}

QString encodePendingDraft(const QVariantMap &data, const QString &kind)
{
    JsonObjectWriter w;
    w.add(QStringLiteral("kind"), kind);
    w.addRaw(QStringLiteral("data"), mapJson(data, draftKeys()));
    return w.toJson();
}

std::optional<DecodedDraft> decodePendingDraft(const QString &text)
{
    JsonNode root;
    try {
        root = parseJson(text);
    } catch (const JsonSyntaxError &) {
        return std::nullopt;
    }
    if (!root.isObject())
        return std::nullopt;
    const JsonNode *data = root.member(QStringLiteral("data"));
    if (!data || !data->isObject())
        return std::nullopt;
    DecodedDraft out;
    const QString kind = fieldText(root, QStringLiteral("kind"));
    out.kind = kind.isEmpty() ? QStringLiteral("order") : kind;
    out.data = jsonToVariant(*data).toMap();
    for (const QString &key : kDraftListKeys)
        if (out.data.contains(key) && out.data.value(key).typeId() != QMetaType::QVariantList)
            out.data.insert(key, QVariantList());
    return out;
}

QString formatDraftDate(const QString &iso)
{
    const QString t = iso.trimmed();
    QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(t, Qt::ISODate);
    if (!at.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return {};
        at = QDateTime(d, QTime(0, 0));
    }
    QString out = at.toString(QStringLiteral("dd.MM.yyyy"));
    if (at.time().hour() != 0 || at.time().minute() != 0)
        out += at.toString(QStringLiteral(" HH:mm"));
    return out;
}

QList<QVariantMap> draftMaps(const QVariantMap &draft, const QString &key)
{
    QList<QVariantMap> out;
    for (const QVariant &v : draft.value(key).toList())
        if (v.typeId() == QMetaType::QVariantMap)
            out.append(v.toMap());
    return out;
}

QStringList draftTexts(const QVariantMap &draft, const QString &key)
{
    QStringList out;
    for (const QVariant &v : draft.value(key).toList()) {
        const QString t = v.toString().trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

namespace {

// A share of the whole, above 0 and at most all of it; 0 otherwise.
double draftPrepayShare(const QVariantMap &draft)
{
    const double percent = parseAmount(draftText(draft, QStringLiteral("prepayPercent")));
    return percent > 0 && percent <= 100 ? percent : 0;
}

} // namespace

bool draftPrepayPaid(const QVariantMap &draft) { return draftText(draft, QStringLiteral("prepayPaid")) == QLatin1String("true"); }

double draftPrepayAmount(const QVariantMap &draft)
{
    const double whole = parseAmount(draftText(draft, QStringLiteral("amount")));
    const double sum = parseAmount(draftText(draft, QStringLiteral("prepay")));
    if (sum > 0 && std::isfinite(sum))
        return applyPaymentThousands(sum, whole, 0);
    const double share = draftPrepayShare(draft);
    if (share > 0 && whole > 0 && std::isfinite(whole))
        return std::round(whole * share) / 100.0;
    return 0;
}

QString draftPrepayText(const QVariantMap &draft)
{
    const double sum = draftPrepayAmount(draft);
    const double share = draftPrepayShare(draft);
    QString text;
    if (sum > 0)
        text = formatMoney(sum);
    if (share > 0 && parseAmount(draftText(draft, QStringLiteral("prepay"))) <= 0) {
        const QString percent = QString::number(share, 'g', 15) + u'%';
        text = sum > 0 ? QString(text + QStringLiteral(" (") + percent + u')') : QString(percent + QStringLiteral(" от суммы"));
    }
    if (text.isEmpty())
        return {};
    return text + (draftPrepayPaid(draft) ? QStringLiteral(", получена") : QStringLiteral(", ждём"));
}

QList<QVariantMap> draftSheetRows(const QVariantMap &draft)
{
    QList<QVariantMap> rows;
    const auto add = [&rows](const QString &label, const QString &value) {
        if (!value.trimmed().isEmpty())
            rows.append({{QStringLiteral("label"), label}, {QStringLiteral("value"), value.trimmed()}});
    };
    const auto text = [&draft](const char *key) { return draftText(draft, QString::fromLatin1(key)); };
    const double amount = parseAmount(text("amount"));
    const double fee = parseAmount(text("fee"));
    add(QStringLiteral("Клиент"), text("fio"));
    add(QStringLiteral("Контактное лицо"), text("clientPerson"));
    add(QStringLiteral("Телефон"), text("phone"));
    if (fee > 0 && amount > 0)
        add(QStringLiteral("Бюджет клиента"), formatMoney(amount));
    if (fee > 0)
        add(QStringLiteral("Наш гонорар"), formatMoney(fee));
    if (!(fee > 0) && amount > 0)
        add(QStringLiteral("Сумма"), formatMoney(amount));
    add(QStringLiteral("Источник"), text("source"));
    add(QStringLiteral("Локация"), text("location"));
    add(QStringLiteral("Дата начала"), formatDraftDate(text("datetime")));
    add(QStringLiteral("Дедлайн сдачи"), formatDraftDate(text("deadline")));
    const double tax = parseAmount(text("taxPercent"));
    if (tax > 0)
        add(QStringLiteral("Налог"), QString::number(qint64(std::trunc(tax))) + QStringLiteral("% (посчитается от суммы)"));
    add(QStringLiteral("Предоплата"), draftPrepayText(draft));
    add(QStringLiteral("Детали"), text("details"));
    QStringList expenses;
    for (const QVariantMap &e : draftMaps(draft, QStringLiteral("expenses")))
        expenses << e.value(QStringLiteral("title")).toString() + QStringLiteral(": ")
                        + formatMoney(parseAmount(e.value(QStringLiteral("amount")).toString()));
    add(QStringLiteral("Расходы"), expenses.join(QLatin1Char('\n')));
    add(QStringLiteral("Команда (без суммы)"), draftTexts(draft, QStringLiteral("salaryRoles")).join(QStringLiteral(", ")));
    QStringList stages;
    for (const QVariantMap &s : draftMaps(draft, QStringLiteral("subtasks")))
        stages << QStringLiteral("• ") + formatChecklistLine(s, text("deadline"));
    add(QStringLiteral("Подзадачи"), stages.join(QLatin1Char('\n')));
    return rows;
}

} // namespace tarvolen
