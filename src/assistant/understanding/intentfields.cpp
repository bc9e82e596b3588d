#include "intentfields.h"

#include "orders/steptime.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QString nodeText(const JsonNode *node) { return node ? node->toText().trimmed() : QString(); }

bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words)
        if (text.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

} // namespace

QString detectLeadSource(const QString &text)
{
    const QString t = text.toLower();
    if (t.trimmed().isEmpty())
        return {};
    if (containsAny(t, {u"авито", u"avito"}))
        return QStringLiteral("Avito");
    if (containsAny(t, {u"инст", u"insta"}))
        return QStringLiteral("Instagram");
    if (containsAny(t, {u"телег", u"teleg", u" тг"}) || t == QStringLiteral("тг"))
        return QStringLiteral("Telegram");
    if (containsAny(t, {u"сараф", u"рекоменд", u"знаком", u"друз", u"посовет"}))
        return QStringLiteral("Сарафан");
    if (containsAny(t, {u"сайт", u"site"}))
        return QStringLiteral("Сайт");
    if (containsAny(t, {u"реклам", u"таргет", u"директ", u"ads"}))
        return QStringLiteral("Реклама");
    if (containsAny(t, {u"повтор", u"постоян", u"старый"}))
        return QStringLiteral("Повторный");
    return {};
}

bool looksLikeClientName(const QString &text)
{
    static const QRegularExpression phoneOnly(QStringLiteral("^[\\d\\s+()\\-]+$"));
    const QString t = text.trimmed();
    if (t.size() < 2 || phoneOnly.match(t).hasMatch())
        return false;
    return detectLeadSource(t).isEmpty();
}

QString normalizePayer(const QString &value)
{
    const QString v = value.trimmed().toLower();
    static const QStringList client{QStringLiteral("client"), QStringLiteral("клиент"), QStringLiteral("заказчик"),
                                    QStringLiteral("клиента"), QStringLiteral("заказчика")};
    return client.contains(v) ? QStringLiteral("client") : QString();
}

QList<QVariantMap> parseExpenseItems(const JsonNode *value)
{
    QList<QVariantMap> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        if (!e.isObject())
            continue;
        const QString amount = nodeText(e.member(QStringLiteral("amount")));
        if (!(parseAmount(amount) > 0))
            continue;
        const JsonNode *category = e.member(QStringLiteral("category"));
        QVariantMap item;
        item.insert(QStringLiteral("category"),
                    !category || category->kind == JsonNode::Null ? QStringLiteral("Прочее") : nodeText(category));
        item.insert(QStringLiteral("title"), nodeText(e.member(QStringLiteral("title"))));
        item.insert(QStringLiteral("amount"), amount);
        item.insert(QStringLiteral("payer"), normalizePayer(nodeText(e.member(QStringLiteral("payer")))));
        out.append(item);
    }
    return out;
}

QStringList parseTextList(const JsonNode *value)
{
    QStringList out;
    if (!value)
        return out;
    if (value->isArray()) {
        for (const JsonNode &e : value->items) {
            const QString t = e.isArray() || e.isObject() ? QString() : e.toText().trimmed();
            if (!t.isEmpty())
                out.append(t);
        }
        return out;
    }
    if (value->kind == JsonNode::String && !value->text.trimmed().isEmpty())
        out.append(value->text.trimmed());
    return out;
}

QStringList namedRoles(const QStringList &roles)
{
    static const QStringList generic{QStringLiteral("команда"), QStringLiteral("ребята"), QStringLiteral("команде")};
    QStringList out;
    for (const QString &r : roles) {
        const QString key = r.trimmed().toLower();
        if (!key.isEmpty() && !generic.contains(key))
            out.append(r.trimmed());
    }
    return out;
}

QString salaryRolesReply(const QStringList &roles)
{
    const QString named = namedRoles(roles).join(QStringLiteral(", "));
    if (!named.isEmpty())
        return QStringLiteral("Отметил роли на заказе: ") + named
               + QStringLiteral(". Когда определишься с оплатой, пришли суммы одним сообщением (например: дизайнер 8000, "
                                "подрядчик 10000), добавлю в расход.");
    return QStringLiteral("Зарплаты команды суммой не указаны. Напиши кому и сколько одним сообщением (например: дизайнер "
                          "8000, подрядчик 10000), добавлю в расход по заказу.");
}

QList<QVariantMap> normalizeSubtasks(const JsonNode *value)
{
    QList<QVariantMap> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        QVariantMap stage;
        if (e.isObject()) {
            const QString title = nodeText(e.member(QStringLiteral("title")));
            if (title.isEmpty())
                continue;
            const JsonNode *priority = e.member(QStringLiteral("priority"));
            bool ok = false;
            const int offset = nodeText(e.member(QStringLiteral("offsetDays"))).toInt(&ok);
            stage.insert(QStringLiteral("title"), title);
            stage.insert(QStringLiteral("datetime"), nodeText(e.member(QStringLiteral("datetime"))));
            stage.insert(QStringLiteral("priority"),
                         !priority || priority->kind == JsonNode::Null ? QStringLiteral("обычный") : nodeText(priority));
            stage.insert(QStringLiteral("offsetDays"), ok ? QVariant(offset) : QVariant());
        } else if (e.kind == JsonNode::String && !e.text.trimmed().isEmpty()) {
            stage.insert(QStringLiteral("title"), e.text.trimmed());
            stage.insert(QStringLiteral("datetime"), QString());
            stage.insert(QStringLiteral("priority"), QStringLiteral("обычный"));
            stage.insert(QStringLiteral("offsetDays"), QVariant());
        } else {
            continue;
        }
        out.append(stage);
    }
    return out;
}

QString isoDayMonth(const QString &iso)
{
    QDateTime t = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(iso.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return {};
        return d.toString(QStringLiteral("dd.MM"));
    }
    return t.toString(QStringLiteral("dd.MM"));
}

QString formatChecklistLine(const QVariantMap &step, const QString &deadline)
{
    QString line;
    if (step.value(QStringLiteral("priority")).toString().contains(QStringLiteral("высок")))
        line += QStringLiteral("❗ ");
    line += step.value(QStringLiteral("title")).toString();
    if (const std::optional<QDateTime> at = stepEventTime(step, deadline))
        line += QStringLiteral(" — до ") + at->toString(QStringLiteral("dd.MM"));
    return line;
}

QVariant jsonToVariant(const JsonNode &node)
{
    switch (node.kind) {
    case JsonNode::Null:
        return {};
    case JsonNode::Bool:
        return node.boolean;
    case JsonNode::Number:
        if (const std::optional<qint64> i = node.integer())
            return *i;
        return node.text.toDouble();
    case JsonNode::String:
        return node.text;
    case JsonNode::Array: {
        QVariantList list;
        for (const JsonNode &e : node.items)
            list.append(jsonToVariant(e));
        return list;
    }
    case JsonNode::Object: {
        QVariantMap map;
        for (const auto &[key, value] : node.members)
            map.insert(key, jsonToVariant(value));
        return map;
    }
    }
    return {};
}

} // namespace tarvolen
