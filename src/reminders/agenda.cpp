#include "agenda.h"

#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <algorithm>
#include <atomic>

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

namespace {

// A point inside the window, before the cut: its bucket and label are made
// only for the items kept.
struct AgendaCandidate
{
    qint64 orderId = 0;
    QString orderTitle;
    QString stepTitle; // empty for the deadline and the start
    QDateTime at;
    enum Kind : quint8 { deadline, start, step } kind = deadline;
    bool high = false;
};

struct AgendaSortKey
{
    qint64 ms = 0;
    int index = 0; // the order of offering, which ties keep
};

} // namespace

namespace {

// The points kept after the cut, earliest first: they depend on the orders and
// on the window's three instants only, not on the time of day.
QList<AgendaCandidate> agendaCandidates(const Rows &orders, const QDateTime &todayStart, const QDateTime &windowStart,
                                        const QDateTime &windowEnd)
{
    QList<AgendaCandidate> candidates;
    const auto offer = [&](qint64 orderId, const QString &orderTitle, const std::optional<QDateTime> &at,
                           AgendaCandidate::Kind kind, const QString &stepTitle, bool high) {
        if (!at || !at->isValid() || *at < windowStart || *at > windowEnd)
            return;
        candidates.append(AgendaCandidate{orderId, orderTitle, stepTitle, *at, kind, high});
    };
    // An order's status is one of a few texts: each is matched once.
    QHash<QString, bool> doneByStatus;
    for (const Row &row : orders) {
        const QVariant status = row.value(QStringLiteral("status"));
        if (!status.isNull()) {
            const QString text = status.toString();
            auto it = doneByStatus.constFind(text);
            if (it == doneByStatus.constEnd())
                it = doneByStatus.insert(text, AgendaBuilder::agendaDoneStatusPattern().match(text.toLower()).hasMatch());
            if (*it)
                continue;
        }
        const qint64 orderId = row.value(QStringLiteral("id")).toLongLong();
        if (orderId == 0)
            continue;
        const QVariant title = row.value(QStringLiteral("title"));
        const QString orderTitle = title.isNull() ? QStringLiteral("Без названия") : title.toString();

        const QVariant deadlineValue = row.value(QStringLiteral("deadline"));
        const QString deadlineText = deadlineValue.isNull() ? QString() : deadlineValue.toString();
        const std::optional<QDateTime> deadline = agendaMoment(deadlineValue);
        offer(orderId, orderTitle, deadline, AgendaCandidate::deadline, QString(), true);

        if (const std::optional<QDateTime> start = agendaMoment(row.value(QStringLiteral("datetime")))) {
            const bool sameDayAsDeadline = deadline && start->date() == deadline->date();
            if (!sameDayAsDeadline && *start >= todayStart)
                offer(orderId, orderTitle, start, AgendaCandidate::start, QString(), false);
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
            offer(orderId, orderTitle, stepEventTime(step.toVariantMap(), deadlineText), AgendaCandidate::step, stepTitle,
                  high);
        }
    }

    // Earliest first, ties in the order offered (as a stable sort by time), then the cut.
    QList<AgendaSortKey> keys;
    keys.reserve(candidates.size());
    for (int i = 0; i < candidates.size(); ++i)
        keys.append(AgendaSortKey{candidates.at(i).at.toMSecsSinceEpoch(), i});
    const auto earlier = [](const AgendaSortKey &a, const AgendaSortKey &b) {
        return a.ms != b.ms ? a.ms < b.ms : a.index < b.index;
    };
    const qsizetype kept = std::min<qsizetype>(keys.size(), AgendaBuilder::kMaxItems);
    std::partial_sort(keys.begin(), keys.begin() + kept, keys.end(), earlier);

    QList<AgendaCandidate> out;
    out.reserve(kept);
    for (qsizetype k = 0; k < kept; ++k)
        out.append(candidates.at(keys.at(k).index));
    return out;
}

// The last scan and what it was made from. The orders' list is the one the
// store hands out while nothing changes, so a list shared with the kept one
// holds the same rows: the screens that build the agenda on one state (the
// badge, the pulse, the important section) scan the checklists once.
struct AgendaScan
{
    Rows orders;
    QDateTime todayStart, windowStart, windowEnd;
    QList<AgendaCandidate> kept;
};

std::atomic<int> g_scans{0};

QList<AgendaCandidate> keptCandidates(const Rows &orders, const QDateTime &todayStart, const QDateTime &windowStart,
                                      const QDateTime &windowEnd)
{
    static QMutex lock;
    static std::optional<AgendaScan> last;
    {
        QMutexLocker hold(&lock);
        if (last && last->orders.isSharedWith(orders) && last->orders.size() == orders.size() && last->todayStart == todayStart
            && last->windowStart == windowStart && last->windowEnd == windowEnd)
            return last->kept;
    }
    ++g_scans;
    QList<AgendaCandidate> kept = agendaCandidates(orders, todayStart, windowStart, windowEnd);
    QMutexLocker hold(&lock);
    last = AgendaScan{orders, todayStart, windowStart, windowEnd, kept};
    return kept;
}

} // namespace

int agendaScans() { return g_scans.load(); }

QList<AgendaItem> buildAgenda(const Rows &orders, const QDateTime &now)
{
    const QDate today = localDay(now);
    // Calendar days: 60 days back and 31 ahead start at midnight whatever summer time does between.
    const QDateTime todayStart = localInstant(today);
    const QDateTime windowStart = localInstant(today.addDays(-60));
    const QDateTime windowEnd = localInstant(today.addDays(31));
    const QList<AgendaCandidate> kept = keptCandidates(orders, todayStart, windowStart, windowEnd);

    QList<AgendaItem> items;
    items.reserve(kept.size());
    for (const AgendaCandidate &c : kept) {
        QString label;
        switch (c.kind) {
        case AgendaCandidate::deadline:
            label = QStringLiteral("Сдача · ") + c.orderTitle;
            break;
        case AgendaCandidate::start:
            label = QStringLiteral("Начало · ") + c.orderTitle;
            break;
        case AgendaCandidate::step:
            label = c.stepTitle + QStringLiteral(" · ") + c.orderTitle;
            break;
        }
        items.append(AgendaItem{c.orderId, c.orderTitle, label, c.at, agendaBucketOf(c.at, now), c.high});
    }
    return items;
}

} // namespace tarvolen
