#include "importantviews.h"

#include "platform/isotime.h"
#include "ui/datetexts.h"

namespace tarvolen {

namespace {

const QString kRed = QStringLiteral("#FF5A6A");
const QString kAmber = QStringLiteral("#F5A623");
const QString kViolet = QStringLiteral("#6E59F0");
const QString kSoftViolet = QStringLiteral("#7B6BFF");
const QString kGrey = QStringLiteral("#8E8CA8");
const QString kGreen = QStringLiteral("#23C98C");

bool urgentBucket(AgendaBucket b) { return b == AgendaBucket::overdue || b == AgendaBucket::today; }

QString tabsBucketColour(AgendaBucket b)
{
    switch (b) {
    case AgendaBucket::overdue:
        return kRed;
    case AgendaBucket::today:
        return kAmber;
    case AgendaBucket::soon:
        return kSoftViolet;
    case AgendaBucket::upcoming:
        break;
    }
    return kGrey;
}

// The section draws "soon" in amber like today, but only today as urgent.
QString centreBucketColour(AgendaBucket b)
{
    switch (b) {
    case AgendaBucket::overdue:
        return kRed;
    case AgendaBucket::today:
    case AgendaBucket::soon:
        return kAmber;
    case AgendaBucket::upcoming:
        break;
    }
    return kViolet;
}

QString bucketTitle(AgendaBucket b)
{
    switch (b) {
    case AgendaBucket::overdue:
        return QStringLiteral("ПРОСРОЧЕНО");
    case AgendaBucket::today:
        return QStringLiteral("СЕГОДНЯ");
    case AgendaBucket::soon:
        return QStringLiteral("НА НЕДЕЛЕ");
    case AgendaBucket::upcoming:
        break;
    }
    return QStringLiteral("СКОРО");
}

QString text(const Row &r, const char *key)
{
    const QVariant v = r.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}

QVariantMap header(const QString &title, const QString &colour)
{
    return {{QStringLiteral("header"), true}, {QStringLiteral("text"), title}, {QStringLiteral("colour"), colour}};
}

QString memberOrSomeone(const QString &name) { return name.isEmpty() ? QStringLiteral("Кто-то") : name; }

} // namespace

QString importantEventColour(const QString &type)
{
    if (type == QLatin1String("chat") || type == QLatin1String("lead"))
        return kViolet;
    if (type == QLatin1String("amount"))
        return kGreen;
    if (type == QLatin1String("overdue"))
        return kRed;
    return kAmber;
}

int countNewImportantEvents(const Rows &events, const QString &seenMarker)
{
    int n = 0;
    for (const Row &e : events)
        n += isNewImportantEvent(text(e, "createdAt"), seenMarker);
    return n;
}

// ---------------------------------------------------------------- tabbed page

QVariantList tabsTaskGroups(const QList<AgendaItem> &agenda, const QDateTime &now)
{
    QVariantList groups;
    QVariantMap group;
    QVariantList rows;
    const auto close = [&] {
        if (rows.isEmpty())
            return;
        group.insert(QStringLiteral("rows"), rows);
        group.insert(QStringLiteral("entrance"), int(groups.size()));
        groups.append(group);
        rows.clear();
    };
    std::optional<AgendaBucket> current;
    for (const AgendaItem &item : agenda) {
        if (current != item.bucket) {
            close();
            current = item.bucket;
            int count = 0;
            for (const AgendaItem &i : agenda)
                count += i.bucket == item.bucket;
            group = {{QStringLiteral("bucket"), agendaBucketName(item.bucket)},
                     {QStringLiteral("title"), bucketTitle(item.bucket)},
                     {QStringLiteral("colour"), tabsBucketColour(item.bucket)},
                     {QStringLiteral("count"), count}};
        }
        rows.append(QVariantMap{{QStringLiteral("label"), item.label},
                                {QStringLiteral("due"), formatRelativeDue(item.at, true, now)},
                                {QStringLiteral("high"), item.high},
                                {QStringLiteral("colour"), tabsBucketColour(item.bucket)},
                                {QStringLiteral("urgent"), urgentBucket(item.bucket)},
                                {QStringLiteral("orderId"), item.orderId}});
    }
    close();
    return groups;
}

QVariantList tabsEventGroups(const Rows &events, const QString &seenMarker, const QDateTime &now)
{
    QVariantList groups;
    QString current;
    QVariantList rows;
    int fresh = 0;
    const auto close = [&] {
        if (rows.isEmpty())
            return;
        groups.append(QVariantMap{
            {QStringLiteral("title"), current},
            {QStringLiteral("badge"), fresh > 0 ? QString(QString::number(fresh) + QStringLiteral(" новых")) : QString::number(rows.size())},
            {QStringLiteral("colour"), fresh > 0 ? kViolet : kGrey},
            {QStringLiteral("entrance"), int(groups.size())},
            {QStringLiteral("rows"), rows}});
        rows.clear();
        fresh = 0;
    };
    for (int i = 0; i < events.size(); ++i) {
        const Row &e = events[i];
        const QString createdAt = text(e, "createdAt");
        const QString group = importantDayGroup(createdAt, now);
        if (group != current) {
            close();
            current = group;
        }
        const bool isNew = isNewImportantEvent(createdAt, seenMarker);
        fresh += isNew;
        const QDateTime at = parseIsoDateTime(createdAt);
        QString time;
        if (at.isValid() && group == QStringLiteral("Сегодня"))
            time = toLocalInstant(at).toString(QStringLiteral("HH:mm"));
        else if (at.isValid() && group == QStringLiteral("Раньше"))
            time = formatDayMonth(toLocalInstant(at).date());
        rows.append(QVariantMap{{QStringLiteral("index"), i},
                                {QStringLiteral("title"), text(e, "title")},
                                {QStringLiteral("body"), text(e, "body")},
                                {QStringLiteral("time"), time},
                                {QStringLiteral("colour"), importantEventColour(text(e, "type"))},
                                {QStringLiteral("isNew"), isNew}});
    }
    close();
    return groups;
}

QVariantList tabsUnmarkedRows(const QList<UnmarkedWork> &rows)
{
    QVariantList out;
    for (const UnmarkedWork &w : rows)
        out.append(QVariantMap{{QStringLiteral("taskId"), w.taskId},
                               {QStringLiteral("first"), QString(memberOrSomeone(w.memberName) + QStringLiteral(" · ") + w.stageTitle)},
                               {QStringLiteral("second"), w.taskTitle},
                               {QStringLiteral("duration"), formatDurationShort(w.seconds)}});
    return out;
}

QVariantList tabsRadarRows(const QList<RadarRow> &rows, const QDateTime &now)
{
    QVariantList out;
    for (const RadarRow &r : rows)
        out.append(QVariantMap{{QStringLiteral("taskId"), r.taskId},
                               {QStringLiteral("first"), r.members},
                               {QStringLiteral("second"), r.label},
                               {QStringLiteral("due"), formatRelativeDue(r.due, false, now)},
                               {QStringLiteral("colour"), tabsBucketColour(r.bucket)},
                               {QStringLiteral("urgent"), urgentBucket(r.bucket)}});
    return out;
}

// ---------------------------------------------------------------- section

QVariantList centreTaskItems(const QList<AgendaItem> &agenda, const QDateTime &now)
{
    QVariantList out;
    std::optional<AgendaBucket> current;
    for (const AgendaItem &item : agenda) {
        const QString colour = centreBucketColour(item.bucket);
        if (current != item.bucket) {
            current = item.bucket;
            out.append(header(bucketTitle(item.bucket), colour));
        }
        const bool urgent = urgentBucket(item.bucket);
        out.append(QVariantMap{{QStringLiteral("header"), false},
                               {QStringLiteral("colour"), colour},
                               {QStringLiteral("urgent"), urgent},
                               {QStringLiteral("first"), item.label},
                               {QStringLiteral("firstLines"), 2},
                               {QStringLiteral("firstWeight"), item.high ? 700 : 600},
                               {QStringLiteral("right"), formatCentreDue(item.at, now)},
                               {QStringLiteral("rightWeight"), 600},
                               {QStringLiteral("rightColour"), urgent ? colour : QString()},
                               {QStringLiteral("orderId"), item.orderId}});
    }
    return out;
}

Rows centreEventRows(const Rows &events, const QDateTime &now)
{
    Rows out;
    out.reserve(events.size() + 3);
    QString current;
    // The day groups as importantDayGroup tells them, each time read once.
    const QDate today = toLocalInstant(now).date();
    const QDate yesterday = today.addDays(-1);
    for (int i = 0; i < events.size(); ++i) {
        const QDateTime at = parseIsoDateTime(text(events[i], "createdAt"));
        const QDate day = at.isValid() ? toLocalInstant(at).date() : QDate();
        const QString group = !at.isValid()          ? QStringLiteral("Раньше")
                              : day == today         ? QStringLiteral("Сегодня")
                              : day == yesterday     ? QStringLiteral("Вчера")
                                                     : QStringLiteral("Раньше");
        if (group != current) {
            current = group;
            out.append(header(group.toUpper(), QString()));
        }
        out.append(Row{{QStringLiteral("event"), i}, {QStringLiteral("group"), group}});
    }
    return out;
}

QVariantMap centreEventItem(const Row &e, int index, const QString &group, const QString &seenMarker)
{
    const QString createdAt = text(e, "createdAt");
    const QDateTime at = parseIsoDateTime(createdAt);
    QString time;
    if (at.isValid()) {
        const QDateTime local = toLocalInstant(at);
        time = group == QStringLiteral("Сегодня") ? local.toString(QStringLiteral("HH:mm")) : formatDayMonth(local.date());
    }
    return QVariantMap{{QStringLiteral("header"), false},
                       {QStringLiteral("index"), index},
                       {QStringLiteral("colour"), importantEventColour(text(e, "type"))},
                       {QStringLiteral("urgent"), isNewImportantEvent(createdAt, seenMarker)},
                       {QStringLiteral("first"), text(e, "title")},
                       {QStringLiteral("firstLines"), 1},
                       {QStringLiteral("firstWeight"), 600},
                       {QStringLiteral("second"), text(e, "body")},
                       {QStringLiteral("right"), time},
                       {QStringLiteral("rightWeight"), 400},
                       {QStringLiteral("rightColour"), QString()}};
}

QVariantList centreEventItems(const Rows &events, const QString &seenMarker, const QDateTime &now)
{
    QVariantList out;
    for (const Row &row : centreEventRows(events, now)) {
        const auto event = row.constFind(QStringLiteral("event"));
        if (event == row.cend()) {
            out.append(row);
            continue;
        }
        const int i = event->toInt();
        out.append(centreEventItem(events.at(i), i, row.value(QStringLiteral("group")).toString(), seenMarker));
    }
    return out;
}

QVariantList centreTeamItems(const QList<UnmarkedWork> &work, const QList<RadarRow> &radar, const QDateTime &now)
{
    QVariantList out;
    if (!work.isEmpty())
        out.append(header(QStringLiteral("СИДЕЛИ, НО НЕ ОТМЕТИЛИ"), kAmber));
    for (const UnmarkedWork &w : work)
        out.append(QVariantMap{{QStringLiteral("header"), false},
                               {QStringLiteral("colour"), kAmber},
                               {QStringLiteral("urgent"), true},
                               {QStringLiteral("first"), QString(memberOrSomeone(w.memberName) + QStringLiteral(" · ") + w.stageTitle)},
                               {QStringLiteral("firstLines"), 2},
                               {QStringLiteral("firstWeight"), 700},
                               {QStringLiteral("second"), QString(w.taskTitle + QStringLiteral(" · этап не отмечен"))},
                               {QStringLiteral("right"), formatDurationShort(w.seconds)},
                               {QStringLiteral("rightWeight"), 600},
                               {QStringLiteral("rightColour"), kAmber},
                               {QStringLiteral("orderId"), w.taskId}});
    if (!radar.isEmpty())
        out.append(header(QStringLiteral("ГОРЯЩИЕ ЭТАПЫ"), QStringLiteral("secondary")));
    for (const RadarRow &r : radar) {
        const QString colour = centreBucketColour(r.bucket);
        const bool urgent = urgentBucket(r.bucket);
        out.append(QVariantMap{{QStringLiteral("header"), false},
                               {QStringLiteral("colour"), colour},
                               {QStringLiteral("urgent"), urgent},
                               {QStringLiteral("first"), r.members},
                               {QStringLiteral("firstLines"), 2},
                               {QStringLiteral("firstWeight"), 700},
                               {QStringLiteral("second"), r.label},
                               {QStringLiteral("right"), formatCentreDue(r.due, now)},
                               {QStringLiteral("rightWeight"), 600},
                               {QStringLiteral("rightColour"), urgent ? colour : QString()},
                               {QStringLiteral("orderId"), r.taskId}});
    }
    return out;
}

} // namespace tarvolen
