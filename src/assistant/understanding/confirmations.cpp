#include "confirmations.h"

#include "assistant/conversation/jsonloose.h"
#include "orderrefs.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QHash>
#include <QStringList>

namespace tarvolen {

namespace {

const QString kSep = QStringLiteral(" · ");

QString joinParts(const QStringList &parts, const QString &sep = kSep)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(sep);
}

QString lower(const JsonNode &intent, const QString &key) { return fieldText(intent, key).toLower(); }

const JsonNode *listOf(const JsonNode &intent, const QString &key)
{
    const JsonNode *v = field(intent, key);
    return v && v->isArray() && !v->items.isEmpty() ? v : nullptr;
}

bool nonEmptyObject(const JsonNode *v) { return v && v->isObject() && !summarizeFields(*v).isEmpty(); }

QString money(const QString &text) { return formatMoney(parseAmount(text)); }

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

IntentConfirmation make(QString q, QString d, QString label, bool destructive = false)
{
    return IntentConfirmation{std::move(q), std::move(d), std::move(label), destructive};
}

} // namespace

QString refOrLastDiscussed(const QString &ref)
{
    const QString r = ref.trimmed();
    return r.isEmpty() ? QStringLiteral("последний обсуждаемый") : r;
}

QString formatShortDate(const QString &iso)
{
    const QDateTime t = parseIsoDateTimeFields(iso.trimmed());
    if (!t.isValid())
        return iso;
    return t.date().toString(QStringLiteral("dd.MM"));
}

QString formatMinutesRu(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" мин");
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + QStringLiteral(" ч");
    return QString::number(minutes / 60) + QStringLiteral(" ч ") + QString::number(minutes % 60) + QStringLiteral(" мин");
}

namespace {

const QHash<QString, QString> &summaryLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("amount"), QStringLiteral("сумма")},        {QStringLiteral("name"), QStringLiteral("имя")},
        {QStringLiteral("amountAdd"), QStringLiteral("к бюджету")}, {QStringLiteral("phone"), QStringLiteral("телефон")},
        {QStringLiteral("fee"), QStringLiteral("наш гонорар")},     {QStringLiteral("email"), QStringLiteral("почта")},
        {QStringLiteral("feeAll"), QStringLiteral("весь бюджет наш")}, {QStringLiteral("company"), QStringLiteral("компания")},
        {QStringLiteral("datetime"), QStringLiteral("дата начала")}, {QStringLiteral("notes"), QStringLiteral("справка")},
        {QStringLiteral("deadline"), QStringLiteral("дедлайн")},    {QStringLiteral("fact"), QStringLiteral("в досье")},
        {QStringLiteral("location"), QStringLiteral("место")},      {QStringLiteral("role"), QStringLiteral("роль")},
        {QStringLiteral("orderDetails"), QStringLiteral("детали")}, {QStringLiteral("rate"), QStringLiteral("ставка")},
        {QStringLiteral("client"), QStringLiteral("клиент")},       {QStringLiteral("kind"), QStringLiteral("вид")},
        {QStringLiteral("title"), QStringLiteral("название")},      {QStringLiteral("fio"), QStringLiteral("ФИО")},
        {QStringLiteral("priority"), QStringLiteral("приоритет")},  {QStringLiteral("inn"), QStringLiteral("ИНН")},
        {QStringLiteral("status"), QStringLiteral("статус")},       {QStringLiteral("ogrnip"), QStringLiteral("ОГРНИП")},
        {QStringLiteral("source"), QStringLiteral("источник")},     {QStringLiteral("address"), QStringLiteral("адрес")},
        {QStringLiteral("contact"), QStringLiteral("телефон")},     {QStringLiteral("taxSystem"), QStringLiteral("налоговый режим")},
        {QStringLiteral("contactName"), QStringLiteral("контактное лицо")}, {QStringLiteral("card"), QStringLiteral("карта")},
        {QStringLiteral("taxPercent"), QStringLiteral("налог, %")}, {QStringLiteral("account"), QStringLiteral("счёт")},
        {QStringLiteral("bik"), QStringLiteral("БИК")},             {QStringLiteral("bank"), QStringLiteral("банк")},
        {QStringLiteral("corrAccount"), QStringLiteral("корр. счёт")}, {QStringLiteral("contract"), QStringLiteral("договор")},
    };
    return labels;
}

} // namespace

QString summarizeFields(const JsonNode &fields)
{
    const QHash<QString, QString> &labels = summaryLabels();
    if (!fields.isObject())
        return {};
    QStringList parts;
    for (const auto &[key, value] : fields.members) {
        const QString text = fieldText(fields, key);
        if (text.isEmpty())
            continue;
        QString shown = text;
        if (key == QLatin1String("amount") || key == QLatin1String("amountAdd") || key == QLatin1String("fee")) {
            const double n = parseAmount(text);
            if (n != 0)
                shown = formatMoney(n);
        }
        parts << labels.value(key, key) + QStringLiteral(": ") + shown;
    }
    return parts.join(kSep);
}

QString summarizeMemberFields(const JsonNode &fields)
{
    if (!fields.isObject())
        return {};
    QStringList parts;
    for (const auto &[key, value] : fields.members) {
        const QString text = fieldText(fields, key);
        if (text.isEmpty())
            continue;
        if (key == QLatin1String("archive")) {
            const QString a = text.toLower();
            if (a == QLatin1String("true"))
                parts << QStringLiteral("в архив");
            else if (a == QLatin1String("false"))
                parts << QStringLiteral("вернуть в список");
            continue;
        }
        const QString label = summaryLabels().value(key, fieldLabel(memberFieldLabels(), key));
        parts << label + QStringLiteral(": ") + memberValueText(key, text);
    }
    return parts.join(kSep);
}

std::optional<IntentConfirmation> buildIntentConfirmation(const JsonNode &intent)
{
    const QString name = fieldText(intent, QStringLiteral("intent"));
    const QString R = refOrLastDiscussed(fieldText(intent, QStringLiteral("taskRef")));
    const JsonNode *fields = field(intent, QStringLiteral("fields"));

    if (name == QLatin1String("update_task")) {
        if (const JsonNode *updates = listOf(intent, QStringLiteral("updates"))) {
            QStringList lines;
            for (const JsonNode &u : updates->items) {
                const JsonNode *f = field(u, QStringLiteral("fields"));
                lines << refOrLastDiscussed(fieldText(u, QStringLiteral("taskRef"))) + QStringLiteral(": ")
                             + (f ? summarizeFields(*f) : QString());
            }
            return make(QStringLiteral("Изменить ") + QString::number(updates->items.size()) + QStringLiteral(" заказа?"),
                        lines.join(QStringLiteral("; ")), QStringLiteral("Изменить"));
        }
        if (!nonEmptyObject(fields))
            return std::nullopt;
        return make(QStringLiteral("Изменить заказ ") + R + QLatin1Char('?'), summarizeFields(*fields),
                    QStringLiteral("Изменить"));
    }
    if (name == QLatin1String("update_client") || name == QLatin1String("update_member")) {
        if (!nonEmptyObject(fields))
            return std::nullopt;
        const QString who = refOrLastDiscussed(fieldText(intent, QStringLiteral("name")));
        return make((name == QLatin1String("update_client") ? QStringLiteral("Обновить клиента ")
                                                             : QStringLiteral("Обновить участника "))
                        + who + QLatin1Char('?'),
                    name == QLatin1String("update_member") ? summarizeMemberFields(*fields) : summarizeFields(*fields),
                    QStringLiteral("Обновить"));
    }
    if (name == QLatin1String("add_client")) {
        const QString n = fieldText(intent, QStringLiteral("name"));
        if (n.isEmpty())
            return std::nullopt;
        const QString phone = fieldText(intent, QStringLiteral("phone"));
        const QString company = fieldText(intent, QStringLiteral("company"));
        return make(QStringLiteral("Завести клиента ") + n + QLatin1Char('?'),
                    joinParts({phone.isEmpty() ? QString() : QStringLiteral("телефон ") + phone,
                               company.isEmpty() ? QString() : QStringLiteral("компания ") + company,
                               fieldText(intent, QStringLiteral("email"))}),
                    QStringLiteral("Завести"));
    }
    if (name == QLatin1String("expense")) {
        const JsonNode *items = listOf(intent, QStringLiteral("items"));
        if (!items)
            return std::nullopt;
        double total = 0;
        QStringList titles;
        for (const JsonNode &it : items->items) {
            total += parseAmount(fieldText(it, QStringLiteral("amount")));
            const QString t = fieldText(it, QStringLiteral("title"));
            if (!t.isEmpty())
                titles << t;
        }
        const qsizetype n = items->items.size();
        const QString q = n == 1 ? QString(QStringLiteral("Записать расход ") + formatMoney(total) + QLatin1Char('?'))
                                 : QString(QStringLiteral("Записать ") + QString::number(n) + QStringLiteral(" расходов на ")
                                           + formatMoney(total) + QLatin1Char('?'));
        const QString ref = fieldText(intent, QStringLiteral("taskRef"));
        return make(q, joinParts({titles.join(QStringLiteral(", ")), ref.isEmpty() ? QString() : QStringLiteral("заказ ") + ref}),
                    QStringLiteral("Записать"));
    }
    if (name == QLatin1String("add_payment")) {
        const bool whole = lower(intent, QStringLiteral("whole")) == QLatin1String("true");
        const bool invoice = lower(intent, QStringLiteral("paid")) == QLatin1String("false");
        const double a = parseAmount(fieldText(intent, QStringLiteral("amount")));
        QString what;
        if (whole)
            what = invoice ? QStringLiteral("счёт на остаток") : QStringLiteral("оплату целиком");
        else if (a > 0)
            what = (invoice ? QStringLiteral("счёт на") : QStringLiteral("оплату")) + QLatin1Char(' ') + formatMoney(a);
        else
            what = invoice ? QStringLiteral("счёт") : QStringLiteral("оплату");
        return make((invoice ? QStringLiteral("Выставить ") : QStringLiteral("Отметить ")) + what + QStringLiteral(" по ") + R
                        + QLatin1Char('?'),
                    invoice ? QStringLiteral("деньги ещё не пришли") : QString(),
                    invoice ? QStringLiteral("Выставить") : QStringLiteral("Отметить"));
    }
    if (name == QLatin1String("update_profile")) {
        QString details;
        if (nonEmptyObject(fields)) {
            details = summarizeFields(*fields);
        } else {
            const QString key = fieldText(intent, QStringLiteral("field"));
            const QString value = fieldText(intent, QStringLiteral("value"));
            if (!key.isEmpty() && !value.isEmpty()) {
                JsonNode one;
                one.kind = JsonNode::Object;
                JsonNode v;
                v.kind = JsonNode::String;
                v.text = value;
                one.members.append({key, v});
                details = summarizeFields(one);
            }
        }
        if (details.isEmpty())
            return std::nullopt;
        return make(QStringLiteral("Обновить ваш профиль?"), details, QStringLiteral("Обновить"));
    }
    if (name == QLatin1String("add_subtask")) {
        const JsonNode *stages = listOf(intent, QStringLiteral("subtasks"));
        if (!stages)
            return std::nullopt;
        QStringList titles;
        for (const JsonNode &s : stages->items)
            if (!fieldText(s, QStringLiteral("title")).isEmpty())
                titles << fieldText(s, QStringLiteral("title"));
        const qsizetype n = stages->items.size();
        return make(n == 1 ? QString(QStringLiteral("Добавить этап в ") + R + QLatin1Char('?'))
                           : QString(QStringLiteral("Добавить ") + QString::number(n) + QStringLiteral(" этапов в ") + R
                                     + QLatin1Char('?')),
                    titles.join(QStringLiteral(", ")), QStringLiteral("Добавить"));
    }
    if (name == QLatin1String("stage_edit")) {
        const JsonNode *ops = listOf(intent, QStringLiteral("ops"));
        if (!ops)
            return std::nullopt;
        QStringList lines;
        bool removes = false;
        for (const JsonNode &o : ops->items) {
            const QString op = fieldText(o, QStringLiteral("op"));
            QString verb = QStringLiteral("изменить");
            if (op == QLatin1String("remove")) {
                verb = QStringLiteral("убрать");
                removes = true;
            } else if (op == QLatin1String("rename")) {
                verb = QStringLiteral("переименовать");
            } else if (op == QLatin1String("reschedule")) {
                verb = QStringLiteral("перенести");
            } else if (op == QLatin1String("done")) {
                verb = QStringLiteral("отметить готовым");
            }
            lines << verb + QStringLiteral(" «") + fieldText(o, QStringLiteral("match")) + QStringLiteral("»");
        }
        return make(QStringLiteral("Изменить этапы в ") + R + QLatin1Char('?'), lines.join(QStringLiteral("; ")),
                    QStringLiteral("Изменить"), removes);
    }
    if (name == QLatin1String("team")) {
        const JsonNode *members = listOf(intent, QStringLiteral("members"));
        if (!members)
            return std::nullopt;
        QStringList names;
        for (const JsonNode &m : members->items) {
            const QString role = fieldText(m, QStringLiteral("role"));
            names << fieldText(m, QStringLiteral("name")) + (role.isEmpty() ? QString() : QStringLiteral(" (") + role + QLatin1Char(')'));
        }
        const QString ref = fieldText(intent, QStringLiteral("taskRef"));
        const QString place = ref.isEmpty() ? QString() : QStringLiteral(" на ") + ref;
        const bool remove = fieldText(intent, QStringLiteral("action")) == QLatin1String("remove");
        return make((remove ? QStringLiteral("Снять ") : QStringLiteral("Поставить ")) + names.join(QStringLiteral(", ")) + place
                        + QLatin1Char('?'),
                    remove ? QStringLiteral("позиция останется свободной") : QString(),
                    remove ? QStringLiteral("Снять") : QStringLiteral("Поставить"), remove);
    }
    if (name == QLatin1String("worklog")) {
        const auto minutes = wholeNumber(fieldText(intent, QStringLiteral("minutes")));
        if (!minutes || *minutes < 1)
            return std::nullopt;
        const QString date = fieldText(intent, QStringLiteral("datetime"));
        return make(QStringLiteral("Записать ") + formatMinutesRu(*minutes) + QStringLiteral(" работы по ") + R + QLatin1Char('?'),
                    joinParts({fieldText(intent, QStringLiteral("stage")), fieldText(intent, QStringLiteral("member")),
                               date.isEmpty() ? QString() : formatShortDate(date)}),
                    QStringLiteral("Записать"));
    }
    if (name == QLatin1String("note")) {
        const QString title = fieldText(intent, QStringLiteral("title"));
        if (title.isEmpty())
            return std::nullopt;
        const QString date = fieldText(intent, QStringLiteral("datetime"));
        return make(QStringLiteral("Записать: ") + title + QLatin1Char('?'),
                    date.isEmpty() ? QString() : QStringLiteral("напомню ") + formatShortDate(date), QStringLiteral("Записать"));
    }
    if (name == QLatin1String("expense_edit")) {
        const QString match = fieldText(intent, QStringLiteral("match"));
        const QString M = match.isEmpty() ? QStringLiteral("последний расход") : QStringLiteral("«") + match + QStringLiteral("»");
        if (fieldText(intent, QStringLiteral("op")) == QLatin1String("delete"))
            return make(QStringLiteral("Убрать расход ") + M + QStringLiteral(" по ") + R + QLatin1Char('?'), QString(),
                        QStringLiteral("Убрать"), true);
        const double a = parseAmount(fieldText(intent, QStringLiteral("amount")));
        const QString title = fieldText(intent, QStringLiteral("title"));
        return make(QStringLiteral("Изменить расход ") + M + QStringLiteral(" по ") + R + QLatin1Char('?'),
                    joinParts({a > 0 ? QStringLiteral("сумма ") + formatMoney(a) : QString(),
                               title.isEmpty() ? QString() : QStringLiteral("название «") + title + QStringLiteral("»"),
                               fieldText(intent, QStringLiteral("payer")) == QLatin1String("client") ? QStringLiteral("платит клиент")
                                                                                                      : QString()}),
                    QStringLiteral("Изменить"));
    }
    if (name == QLatin1String("payment_edit")) {
        const QString match = fieldText(intent, QStringLiteral("match"));
        const QString M = match.isEmpty() ? QString() : QLatin1Char(' ') + match;
        const QString op = fieldText(intent, QStringLiteral("op"));
        if (op == QLatin1String("paid"))
            return make(QStringLiteral("Отметить счёт") + M + QStringLiteral(" по ") + R + QStringLiteral(" оплаченным?"),
                        QStringLiteral("деньги пойдут в кассу"), QStringLiteral("Отметить"));
        if (op == QLatin1String("delete"))
            return make(QStringLiteral("Убрать платёж") + M + QStringLiteral(" по ") + R + QLatin1Char('?'),
                        QStringLiteral("сумма уйдёт из кассы по этому заказу"), QStringLiteral("Убрать"), true);
        const double a = parseAmount(fieldText(intent, QStringLiteral("amount")));
        const QString date = fieldText(intent, QStringLiteral("datetime"));
        return make(QStringLiteral("Изменить платёж") + M + QStringLiteral(" по ") + R + QLatin1Char('?'),
                    joinParts({a > 0 ? QStringLiteral("сумма ") + formatMoney(a) : QString(),
                               date.isEmpty() ? QString() : QStringLiteral("срок ") + formatShortDate(date)}),
                    QStringLiteral("Изменить"));
    }
    if (name == QLatin1String("work_edit")) {
        const QString match = fieldText(intent, QStringLiteral("match"));
        const QString M = match.isEmpty() ? QString() : QStringLiteral(" (") + match + QLatin1Char(')');
        if (fieldText(intent, QStringLiteral("op")) == QLatin1String("delete"))
            return make(QStringLiteral("Убрать запись времени") + M + QStringLiteral(" по ") + R + QLatin1Char('?'),
                        QStringLiteral("часы уйдут из отчёта"), QStringLiteral("Убрать"), true);
        const auto minutes = wholeNumber(fieldText(intent, QStringLiteral("minutes")));
        const QString stage = fieldText(intent, QStringLiteral("stage"));
        return make(QStringLiteral("Исправить время") + M + QStringLiteral(" по ") + R + QLatin1Char('?'),
                    joinParts({minutes && *minutes > 0 ? QStringLiteral("станет ") + formatMinutesRu(*minutes) : QString(),
                               stage.isEmpty() ? QString() : QStringLiteral("вид работы «") + stage + QStringLiteral("»")}),
                    QStringLiteral("Исправить"));
    }
    if (name == QLatin1String("assign_edit")) {
        const QString member = fieldText(intent, QStringLiteral("member"));
        const QString P = member.isEmpty() ? QStringLiteral("участника") : member;
        const QString op = fieldText(intent, QStringLiteral("op"));
        if (op == QLatin1String("pay"))
            return make(QStringLiteral("Гонорар ") + P + QStringLiteral(" на ") + R + QStringLiteral(" — ")
                            + money(fieldText(intent, QStringLiteral("amount"))) + QLatin1Char('?'),
                        QStringLiteral("это договорённость по проекту, выплата пишется расходом"), QStringLiteral("Назначить"));
        if (op == QLatin1String("replace"))
            return make(QStringLiteral("Заменить ") + P + QStringLiteral(" на ") + fieldText(intent, QStringLiteral("newMember"))
                            + QStringLiteral(" в ") + R + QLatin1Char('?'),
                        QStringLiteral("позиция останется, поменяется человек на ней"), QStringLiteral("Заменить"));
        return make(QStringLiteral("Записать про ") + P + QStringLiteral(" на ") + R + QLatin1Char('?'),
                    fieldText(intent, QStringLiteral("note")), QStringLiteral("Записать"));
    }
    if (name == QLatin1String("restore")) {
        const QString ref = fieldText(intent, QStringLiteral("ref"));
        if (ref.isEmpty())
            return std::nullopt;
        return make(QStringLiteral("Вернуть из корзины «") + ref + QStringLiteral("»?"),
                    fieldText(intent, QStringLiteral("target")) == QLatin1String("client") ? QStringLiteral("клиент")
                                                                                            : QStringLiteral("заказ"),
                    QStringLiteral("Вернуть"));
    }
    return std::nullopt;
}

} // namespace tarvolen
