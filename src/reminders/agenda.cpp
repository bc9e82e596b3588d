#include "agenda.h"

#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tarvolen {

namespace {

QDate localDay(const QDateTime &t) { return toLocalInstant(t).date(); }

std::optional<QDateTime> agendaMoment(const QVariant &v)
{
    const QDateTime t = parseIsoInstant(v.isNull() ? QString() : v.toString());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

QString agendaBucketName(AgendaBucket bucket)
{
    switch (bucket) {
    case AgendaBucket::overdue:
        return QStringLiteral("overdue");
    case AgendaBucket::today:
        return QStringLiteral("today");
    case AgendaBucket::soon:
        return QStringLiteral("soon");
    case AgendaBucket::upcoming:
        break;
    }
    return QStringLiteral("upcoming");
}

QVariantMap agendaItemToMap(const AgendaItem &item)
{
    return QVariantMap{{QStringLiteral("orderId"), item.orderId},
                       {QStringLiteral("orderTitle"), item.orderTitle},
                       {QStringLiteral("label"), item.label},
                       {QStringLiteral("at"), item.at},
                       {QStringLiteral("bucket"), agendaBucketName(item.bucket)},
                       {QStringLiteral("high"), item.high}};
}

AgendaBucket agendaBucketOf(const QDateTime &at, const QDateTime &now)
{
    const QDate today = localDay(now);
    const QDate day = localDay(at);
    if (day < today)
        return AgendaBucket::overdue;
    if (day == today)
        return AgendaBucket::today;
    if (day < today.addDays(8))
        return AgendaBucket::soon;
    return AgendaBucket::upcoming;
}

void addAgendaItem(const AgendaOffer &order, QList<AgendaItem> &target, const std::optional<QDateTime> &at,
                   const QString &label, bool high)
{
    if (!at || !at->isValid() || *at < order.windowStart || *at > order.windowEnd)
        return;
    target.append(AgendaItem{order.orderId, order.orderTitle, label, *at, agendaBucketOf(*at, order.now), high});
}

bool compareAgendaItems(const AgendaItem &a, const AgendaItem &b) { return a.at < b.at; }

int countUrgentAgendaItems(const QList<AgendaItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const AgendaItem &i) {
        return i.bucket == AgendaBucket::overdue || i.bucket == AgendaBucket::today;
    }));
}

QList<AgendaItem> topAgendaItems(const QList<AgendaItem> &items)
{
    QList<AgendaItem> top;
    for (AgendaBucket b : {AgendaBucket::overdue, AgendaBucket::today, AgendaBucket::soon})
        for (const AgendaItem &i : items) {
            if (top.size() == 3)
                return top;
            if (i.bucket == b)
                top.append(i);
        }
    return top;
}

std::optional<AgendaItem> mostUrgentAgendaItem(const QList<AgendaItem> &items)
{
    for (AgendaBucket b : {AgendaBucket::overdue, AgendaBucket::today, AgendaBucket::soon, AgendaBucket::upcoming})
        for (const AgendaItem &i : items)
            if (i.bucket == b)
                return i;
    return std::nullopt;
}

const QRegularExpression &doneStatusPattern()
{
    static const QRegularExpression re(QStringLiteral("заверш|выполн|готов|отмен|сдан|закрыт"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &AgendaBuilder::agendaDoneStatusPattern()
{
    static const QRegularExpression re(QStringLiteral("заверш|выполн|отмен|сдан|закрыт|готов"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QList<AgendaItem> buildAgenda(const Rows &orders, const QDateTime &now)
{
    const QDate today = localDay(now);
    // Calendar days: 60 days back and 31 ahead start at midnight whatever summer time does between.
    const QDateTime todayStart = localInstant(today);
    AgendaOffer offer;
    offer.windowStart = localInstant(today.addDays(-60));
    offer.windowEnd = localInstant(today.addDays(31));
    offer.now = now;

    QList<AgendaItem> items;
    for (const Row &row : orders) {
        const QVariant status = row.value(QStringLiteral("status"));
        if (!status.isNull() && AgendaBuilder::agendaDoneStatusPattern().match(status.toString().toLower()).hasMatch())
            continue;
        offer.orderId = row.value(QStringLiteral("id")).toLongLong();
        if (offer.orderId == 0)
            continue;
        const QVariant title = row.value(QStringLiteral("title"));
        offer.orderTitle = title.isNull() ? QStringLiteral("Без названия") : title.toString();

        const QVariant deadlineValue = row.value(QStringLiteral("deadline"));
        const QString deadlineText = deadlineValue.isNull() ? QString() : deadlineValue.toString();
        const std::optional<QDateTime> deadline = agendaMoment(deadlineValue);
        addAgendaItem(offer, items, deadline, QStringLiteral("Сдача · ") + offer.orderTitle, true);

        if (const std::optional<QDateTime> start = agendaMoment(row.value(QStringLiteral("datetime")))) {
            const bool sameDayAsDeadline = deadline && start->date() == deadline->date();
            if (!sameDayAsDeadline && *start >= todayStart)
                addAgendaItem(offer, items, start, QStringLiteral("Начало · ") + offer.orderTitle);
        }

        const QVariant checklist = row.value(QStringLiteral("checklist"));
        const QString checklistText = checklist.isNull() ? QString() : checklist.toString();
        if (checklistText.isEmpty())
            continue;
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(checklistText.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            continue;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                continue;
            const QJsonObject step = v.toObject();
            if (step.value(QStringLiteral("done")) == QJsonValue(true))
                continue;
            const QJsonValue titleValue = step.value(QStringLiteral("title"));
            const QString stepTitle = (titleValue.isString() ? titleValue.toString()
                                                             : (titleValue.isNull() || titleValue.isUndefined()
                                                                    ? QString()
                                                                    : titleValue.toVariant().toString()))
                                          .trimmed();
            if (stepTitle.isEmpty())
                continue;
            const QJsonValue priority = step.value(QStringLiteral("priority"));
            const bool high = priority.isString() && priority.toString().contains(u"высок");
            addAgendaItem(offer, items, stepEventTime(step.toVariantMap(), deadlineText),
                          stepTitle + QStringLiteral(" · ") + offer.orderTitle, high);
        }
    }
    std::stable_sort(items.begin(), items.end(), compareAgendaItems);
    if (items.size() > AgendaBuilder::kMaxItems)
        items.resize(AgendaBuilder::kMaxItems);
    return items;
}

} // namespace tarvolen
