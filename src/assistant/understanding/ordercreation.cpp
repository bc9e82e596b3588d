#include "ordercreation.h"

#include "assistant/conversation/ecmaregex.h"
#include "chats/chatservice.h"
#include "clients/clientstore.h"
#include "clients/search.h"
#include "data/recordid.h"
#include "intentfields.h"
#include "stageintents.h"
#include "orderrefs.h"
#include "money/expenses.h"
#include "orderdraft.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "personal/trash/trash.h"
#include "recognisers.h"
#include "platform/isotime.h"
#include "team/teamrows.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

const QHash<QString, int> &roleNumberWords()
{
    static const QHash<QString, int> words{
        {QStringLiteral("один"), 1},   {QStringLiteral("одного"), 1}, {QStringLiteral("два"), 2},
        {QStringLiteral("две"), 2},    {QStringLiteral("двух"), 2},   {QStringLiteral("три"), 3},
        {QStringLiteral("трёх"), 3},   {QStringLiteral("трех"), 3},   {QStringLiteral("четыре"), 4},
        {QStringLiteral("четырёх"), 4}, {QStringLiteral("пять"), 5},  {QStringLiteral("шесть"), 6},
        {QStringLiteral("семь"), 7},   {QStringLiteral("восемь"), 8}};
    return words;
}

QString rowText(const Row &row, const QString &key)
{
    const QVariant v = row.value(key);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString singularizeRole(const QString &label)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("грузчики"), QStringLiteral("Грузчик")},     {QStringLiteral("грузчика"), QStringLiteral("Грузчик")},
        {QStringLiteral("грузчиков"), QStringLiteral("Грузчик")},    {QStringLiteral("монтажники"), QStringLiteral("Монтажник")},
        {QStringLiteral("монтажника"), QStringLiteral("Монтажник")}, {QStringLiteral("водители"), QStringLiteral("Водитель")},
        {QStringLiteral("операторы"), QStringLiteral("Оператор")},   {QStringLiteral("официанты"), QStringLiteral("Официант")},
        {QStringLiteral("официанта"), QStringLiteral("Официант")},   {QStringLiteral("ассистенты"), QStringLiteral("Ассистент")},
        {QStringLiteral("дизайнеры"), QStringLiteral("Дизайнер")},   {QStringLiteral("разнорабочие"), QStringLiteral("Разнорабочий")},
        {QStringLiteral("уборщицы"), QStringLiteral("Уборщица")},    {QStringLiteral("курьеры"), QStringLiteral("Курьер")},
        {QStringLiteral("подрядчики"), QStringLiteral("Подрядчик")}, {QStringLiteral("помощники"), QStringLiteral("Помощник")},
        {QStringLiteral("фотографы"), QStringLiteral("Фотограф")},   {QStringLiteral("менеджеры"), QStringLiteral("Менеджер")},
        {QStringLiteral("повара"), QStringLiteral("Повар")},         {QStringLiteral("сторожа"), QStringLiteral("Сторож")}};
    const QString lower = label.toLower();
    if (const auto it = table.constFind(lower); it != table.constEnd())
        return *it;
    if (label.size() >= 5 && (lower.endsWith(u'и') || lower.endsWith(u'ы')))
        return label.left(label.size() - 1);
    return label;
}

RoleCount parseRoleCount(const QString &text)
{
    RoleCount out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return out;
    static const QRegularExpression splitter(QStringLiteral("[^0-9а-яёa-z]+"));
    const QStringList parts = trimmed.toLower().split(splitter, Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (ok && n >= 1 && n <= 20) {
            out.count = n;
            break;
        }
    }
    if (out.count == 1)
        for (const QString &p : parts)
            if (roleNumberWords().contains(p)) {
                out.count = roleNumberWords().value(p);
                break;
            }
    static const QStringList units{QStringLiteral("чел"),   QStringLiteral("человек"), QStringLiteral("человека"),
                                   QStringLiteral("человеке"), QStringLiteral("шт"),   QStringLiteral("штук"),
                                   QStringLiteral("штуки"), QStringLiteral("штука")};
    static const QRegularExpression digitsOnlyRe(QStringLiteral("^\\d+$"));
    QStringList words;
    for (QString w : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        w.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        const QString lower = w.toLower();
        if (w.isEmpty() || digitsOnlyRe.match(w).hasMatch() || roleNumberWords().contains(lower) || units.contains(lower))
            continue;
        words << w;
    }
    QString label = words.isEmpty() ? trimmed : words.join(QLatin1Char(' '));
    if (out.count > 1)
        label = singularizeRole(label);
    out.label = capitalizeFirst(label);
    out.count = std::clamp(out.count, 1, 20);
    return out;
}

QStringList expandSalaryRoles(const QStringList &roles)
{
    QStringList expanded;
    for (const QString &r : roles) {
        const RoleCount rc = parseRoleCount(r);
        if (rc.label.isEmpty())
            continue;
        for (int i = 0; i < rc.count; ++i)
            expanded << rc.label;
    }
    QHash<QString, int> occurs;
    for (const QString &l : expanded)
        ++occurs[l];
    QHash<QString, int> seen;
    QStringList out;
    for (const QString &l : expanded)
        out << (occurs.value(l) > 1 ? l + QLatin1Char(' ') + QString::number(++seen[l]) : l);
    return out;
}

QString buildStartPlan(const QList<QVariantMap> &stages, const QString &deadline)
{
    QList<QPair<QString, QDateTime>> dated;
    QStringList undated;
    for (const QVariantMap &s : stages) {
        const QString title = s.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            continue;
        if (const std::optional<QDateTime> at = stepEventTime(s, deadline))
            dated.append({title, *at});
        else
            undated << title;
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QString text = QStringLiteral("▶️ С чего начать:");
    int n = 0;
    for (const auto &[title, at] : dated) {
        if (n == 3)
            break;
        text += QLatin1Char('\n') + QString::number(++n) + QStringLiteral(". ") + title + QStringLiteral(" — до ")
                + at.toString(QStringLiteral("dd.MM"));
    }
    for (const QString &title : undated) {
        if (n == 3)
            break;
        text += QLatin1Char('\n') + QString::number(++n) + QStringLiteral(". ") + title;
    }
    return n == 0 ? QString() : text;
}

QString draftOrderTitle(const QVariantMap &draft, const QString &clientName)
{
    const QString title = draft.value(QStringLiteral("title")).toString().trimmed();
    if (!title.isEmpty())
        return title;
    if (!clientName.trimmed().isEmpty())
        return QStringLiteral("Заказ ") + clientName.trimmed();
    return QStringLiteral("Внутренний заказ");
}

QList<QVariantMap> draftChecklist(const QVariantMap &draft)
{
    const QString deadline = draft.value(QStringLiteral("deadline")).toString();
    QList<QVariantMap> out;
    for (const QVariantMap &s : draftMaps(draft, QStringLiteral("subtasks"))) {
        QVariantMap entry = s;
        entry.insert(QStringLiteral("text"), formatChecklistLine(s, deadline));
        entry.insert(QStringLiteral("done"), false);
        out.append(entry);
    }
    return out;
}

ClientPlan planDraftClient(const Rows &clients, const QVariantMap &draft, bool confirmed)
{
    ClientPlan plan;
    const auto text = [&draft](const char *key) { return draft.value(QString::fromLatin1(key)).toString().trimmed(); };
    const QString fio = text("fio");
    const QString phone = text("phone");
    const QString source = text("source");
    if (fio.isEmpty())
        return plan;
    const ClientMatch match = matchClient(clients, fio, phone);
    if (!match.client) {
        plan.insertNew = true;
        plan.name = fio;
        plan.newClient = Row{{QStringLiteral("name"), fio},
                             {QStringLiteral("phone"), phone},
                             {QStringLiteral("email"), confirmed ? text("clientEmail") : QString()},
                             {QStringLiteral("company"), confirmed ? text("clientCompany") : QString()},
                             {QStringLiteral("amount"), draft.value(QStringLiteral("amount")).toString()},
                             {QStringLiteral("notes"), confirmed || !source.isEmpty() ? QStringLiteral("источник: ") + source
                                                                                      : QString()}};
    } else {
        const Row &c = *match.client;
        plan.clientId = c.value(QStringLiteral("id")).toLongLong();
        plan.name = rowText(c, QStringLiteral("name"));
        QList<QPair<const char *, QString>> candidates{{"phone", phone}};
        if (confirmed)
            candidates << qMakePair("company", text("clientCompany")) << qMakePair("email", text("clientEmail"));
        for (const auto &[column, value] : candidates)
            if (!value.isEmpty() && rowText(c, QString::fromLatin1(column)).trimmed().isEmpty())
                plan.fillIns.insert(QString::fromLatin1(column), value);
    }
    if (confirmed) {
        const QString person = text("clientPerson");
        if (!person.isEmpty())
            plan.dossier << QStringLiteral("Контактное лицо: ") + person;
        for (const QString &fact : draftTexts(draft, QStringLiteral("clientFacts")))
            plan.dossier << fact;
    }
    return plan;
}

bool WrittenRows::isEmpty() const
{
    return orderIds.isEmpty() && clientIds.isEmpty() && expenseIds.isEmpty() && slotIds.isEmpty() && chatIds.isEmpty()
           && paymentIds.isEmpty() && clientsBefore.isEmpty() && ordersBefore.isEmpty();
}

qint64 applyClientPlan(Database &db, const ClientPlan &plan, WrittenRows &written)
{
    qint64 id = plan.clientId;
    if (plan.insertNew) {
        Row values = plan.newClient;
        values.insert(QStringLiteral("createdAt"), isoNow());
        id = insertClient(db, values);
        written.clientIds << id;
    } else if (id > 0) {
        const std::optional<Row> before = getClient(db, id);
        Row old;
        for (auto it = plan.fillIns.begin(); it != plan.fillIns.end(); ++it)
            old.insert(it.key(), before ? before->value(it.key()) : QVariant());
        if (!plan.dossier.isEmpty())
            old.insert(QStringLiteral("dossier"), before ? before->value(QStringLiteral("dossier")) : QVariant());
        if (!old.isEmpty())
            written.clientsBefore.append({id, old});
        if (!plan.fillIns.isEmpty())
            updateClient(db, id, plan.fillIns);
    }
    if (id > 0)
        for (const QString &fact : plan.dossier)
            appendClientDossier(db, id, fact);
    return id;
}

qint64 ensureRoleSlot(Database &db, qint64 orderId, const QString &label, WrittenRows *written)
{
    const QString role = label.trimmed();
    if (role.isEmpty())
        return 0;
    const Rows slots = db.query(kAssigneesTable, {QStringLiteral("id"), QStringLiteral("role")},
                                QStringLiteral("taskId = ? AND memberId = 0"), {orderId});
    for (const Row &s : slots)
        if (rowText(s, QStringLiteral("role")).trimmed().toLower() == role.toLower())
            return s.value(QStringLiteral("id")).toLongLong();
    const qint64 id = newRecordId();
    db.insert(kAssigneesTable, Row{{QStringLiteral("id"), id},
                                   {QStringLiteral("taskId"), orderId},
                                   {QStringLiteral("memberId"), 0},
                                   {QStringLiteral("memberName"), QString()},
                                   {QStringLiteral("role"), role},
                                   {QStringLiteral("note"), QString()},
                                   {QStringLiteral("createdAt"), isoNow()}});
    if (written)
        written->slotIds << id;
    return id;
}

QList<qint64> insertDraftExpenses(Database &db, qint64 orderId, const QList<QVariantMap> &items, WrittenRows &written)
{
    QList<qint64> ids;
    for (const QVariantMap &item : items) {
        QString category = item.value(QStringLiteral("category")).toString().trimmed();
        if (category.isEmpty())
            category = QStringLiteral("Прочее");
        QString title = item.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            title = category;
        const qint64 id = insertExpense(db, Row{{QStringLiteral("taskId"), orderId},
                                                {QStringLiteral("category"), category},
                                                {QStringLiteral("title"), title},
                                                {QStringLiteral("amount"), item.value(QStringLiteral("amount")).toString()},
                                                {QStringLiteral("payer"), item.value(QStringLiteral("payer")).toString()},
                                                {QStringLiteral("createdAt"), isoNow()}});
        ids << id;
        written.expenseIds << id;
    }
    return ids;
}

void undoWrittenRows(Database &db, const WrittenRows &written)
{
    for (qint64 id : written.paymentIds)
        deletePayment(db, id);
    for (qint64 id : written.expenseIds)
        deleteExpense(db, id);
    for (qint64 id : written.slotIds)
        db.remove(kAssigneesTable, QStringLiteral("id = ?"), {id});
    for (qint64 id : written.chatIds)
        deleteChat(db, id);
    for (const auto &[id, values] : written.ordersBefore)
        updateNote(db, id, values);
    for (const auto &[id, values] : written.clientsBefore)
        updateClient(db, id, values);
    for (qint64 id : written.orderIds)
        trashNote(db, id);
    for (qint64 id : written.clientIds)
        trashClient(db, id);
}

bool isSkipReply(const QString &text)
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("^(пропусти|пропустим|потом|позже|не знаю|незнаю|неважно|не важно|не надо|нет|пока нет|без адреса|без "
                       "локации)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text.trimmed()).hasMatch();
}

QString readFeeAnswer(const QString &answer)
{
    const QString t = answer.trimmed().toLower();
    if (t.isEmpty())
        return {};
    static const QRegularExpression all = ecmaRegex(
        QStringLiteral("вс[её]\\s*(мо[её]|моя|мои|наш\\w*)|вся сумма|целиком мо|чистый гонорар|расходов нет|транзита нет"));
    if (all.match(t).hasMatch())
        return QStringLiteral("all");
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression feeWords = ecmaRegex(QStringLiteral("гонорар|мо[яей]|мне|наш|дол[яю]|ставк|заработ|чист"));
    if (!digit.match(t).hasMatch())
        return {};
    const qsizetype words = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    if (!feeWords.match(t).hasMatch() && words >= 4)
        return {};
    // The same reader as the sum's: «в 11, 50к» is 50 000, not 11 500.
    const double value = readAmountAnswer(t);
    if (!(value > 0) || !std::isfinite(value))
        return {};
    return QString::number(qint64(std::llround(value)));
}

QString readLocationAnswer(const QString &answer)
{
    const QString t = answer.trimmed();
    if (t.isEmpty() || t.size() > 120 || t.contains(QLatin1Char('?')) || hasCommandVerb(t))
        return {};
    static const QRegularExpression lead = ecmaRegex(
        QStringLiteral("^(локация|локацию|адрес|адреса|место|места|съ[её]мка|снимаем|работаем|проект)\\s*[:\\-—]?\\s*(в|на|по)?\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbersOnly(QStringLiteral("^[\\d\\s.,]*$"));
    // A sentence about money is no place, even with only the place asked for.
    static const QRegularExpression money = ecmaRegex(
        QStringLiteral("(^|\\s)(гонорар|бюджет|сумм[аеуы]|предоплат|оплат|доплат|аванс|потратил|заплатил|пришл[оаи]|получил|"
                       "перев[её]л|скинул|расход)|\\d\\s*(₽|руб|тыс|к(?![а-яё]))"),
        QRegularExpression::CaseInsensitiveOption);
    if (!looksLikeAddress(t) && (money.match(t).hasMatch() || readFeeAnswer(t) == QLatin1String("all")))
        return {};
    QString rest = t;
    rest.remove(lead);
    rest = rest.trimmed();
    if (rest.isEmpty() || numbersOnly.match(rest).hasMatch())
        return {};
    return rest;
}

bool looksLikeAddress(const QString &answer)
{
    static const QRegularExpression re(
        QStringLiteral("(^|[\\s,(])(ул|улица|пр|пр-т|просп|проспект|пер|переулок|ш|шоссе|наб|набережная|б-р|бульвар|пл|площадь|"
                       "г|город|д|дом|кв|корп|стр|мкр|микрорайон|пос|посёлок|поселок|село|деревня|тц|трц|бц)(\\.|\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString t = answer.trimmed();
    if (re.match(t).hasMatch())
        return true;
    // «Тверская 12», «Москва, Тверская 12к2»: a street's name, then its house,
    // with no unit after the number.
    static const QRegularExpression street(
        QStringLiteral("(?:^|[\\s,(])([А-ЯЁ][а-яё]{2,}(?:-[А-ЯЁа-яё][а-яё]+)?)\\s+\\d{1,4}(?:[а-яё](?![а-яё])|/\\d+|к\\d+|с\\d+)?"
                       "(?=$|[\\s,;.)])(?!\\s*(?:тыс|млн|к(?![а-яё])|₽|руб|р\\.|р(?![а-яё])|%))"));
    // Words that start a sum or a fee, not a street.
    static const QRegularExpression notStreet(
        QStringLiteral("^(примерно|около|где|всего|итого|гонорар[а-яё]*|бюджет[а-яё]*|сумм[а-яё]*|мой|моя|моё|мое|мне|наш[а-яё]*|"
                       "ставк[а-яё]*|чистыми|плюс|минус|ещё|еще|уже|тогда|давай|пусть|ладно|хорошо|окей|ок|да|нет|"
                       "цена|стоимость|оплата|предоплата|аванс|расход[а-яё]*|потом|сейчас|завтра|сегодня)$"));
    QRegularExpressionMatchIterator it = street.globalMatch(t);
    while (it.hasNext())
        if (!notStreet.match(it.next().captured(1).toLower()).hasMatch())
            return true;
    return false;
}

bool nameHoldsWords(const QString &name, const QString &words)
{
    const QStringList query = normalizeText(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (query.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[\\s,.;:«»\"()\\-]+"));
    const QStringList own = normalizeText(name).split(separators, Qt::SkipEmptyParts);
    for (const QString &w : query)
        if (!own.contains(w))
            return false;
    return true;
}

Rows listOpenOrdersOfClient(Database &db, const QString &name)
{
    Rows out;
    if (name.trimmed().isEmpty())
        return out;
    for (const Row &o : listOrders(db)) {
        const QString status = canonicalStatus(o.value(QStringLiteral("status")));
        if (status == status::kDone || status == status::kCancelled)
            continue;
        if (nameHoldsWords(rowText(o, QStringLiteral("clientName")), name))
            out.append(o);
    }
    return out;
}

} // namespace tarvolen
