#include "importantstates.h"

#include "importantviews.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "money/ui/moneyviews.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "reminders/importantevents.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
void detach(QCoro::Task<void> task)
{
    runDetached(std::move(task), QStringLiteral("notify"), QStringLiteral("important centre load failed"));
}
} // namespace

ImportantScreenState::ImportantScreenState(bool centre, QObject *parent)
    : FindingActionsBase(parent), m_centre(centre), m_opener(new OrderOpener(this)), m_silentOpener(new OrderOpener(this))
{
    // Marking the feed seen moves a setting, not data: it raises no change here.
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    const auto opened = [this](const QVariantMap &order) {
        m_awaitingCard = m_centre;
        Q_EMIT orderCardRequested(order);
    };
    connect(m_opener, &OrderOpener::ready, this, opened);
    connect(m_silentOpener, &OrderOpener::ready, this, opened);
    connect(m_opener, &OrderOpener::missing, this, [] {
        OverlayHost::Snack s;
        s.text = QStringLiteral("Этого заказа больше нет");
        s.durationMs = 4000;
        OverlayHost::instance().showSnack(std::move(s));
    });
}

void ImportantScreenState::reload()
{
    QPointer<ImportantScreenState> self(this);
    detach([](QPointer<ImportantScreenState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    }(self));
}

QCoro::Task<void> ImportantScreenState::load()
{
    QPointer<ImportantScreenState> self(this);
    const quint64 serial = ++m_serial;
    const bool centre = m_centre;
    const QDateTime now = Clock::instance().now();
    ImportantScreenData data = co_await loadImportantScreenData(now);
    AdvisorResult findings;
    if (centre)
        findings = co_await loadAdvisorFindings();
    // A later load that started meanwhile has newer rows; a closed screen stores nothing.
    if (!self || serial != self->m_serial)
        co_return;
    self->m_data = std::move(data);
    self->m_findings = findings.findings;
    self->m_checkFailed = findings.failed;
    self->m_newCount = countNewImportantEvents(self->m_data.events, self->m_data.seenMarker);
    self->m_loading = false;
    ++self->m_loadCount;
    self->publish(now);
    Q_EMIT self->loaded();
    if (!self)
        co_return;
    ImportantEventsService::instance().markImportantSeen(ImportantEventsService::newestCreatedAt(self->m_data.events));
}

void ImportantScreenState::openOrder(double orderId) { openOrderWith(qint64(orderId), false); }

void ImportantScreenState::openOrderWith(qint64 orderId, bool silentWhenGone)
{
    (silentWhenGone ? m_silentOpener : m_opener)->open(double(orderId));
}

void ImportantScreenState::openEvent(int index)
{
    if (index < 0 || index >= m_data.events.size())
        return;
    const Row &e = m_data.events[index];
    const QVariant refTypeValue = e.value(QStringLiteral("refType"));
    const QString refType = refTypeValue.isNull() ? QString() : refTypeValue.toString();
    const qint64 refId = e.value(QStringLiteral("refId")).toLongLong();
    if (refType == QLatin1String("lead"))
        Q_EMIT pageRequested(QStringLiteral("leadInbox"), {});
    else if (refType == QLatin1String("chat") && refId > 0)
        Q_EMIT pageRequested(QStringLiteral("chatRoom"),
                             {{QStringLiteral("chatId"), refId}, {QStringLiteral("embedded"), false}});
    else if (refType == QLatin1String("support"))
        Q_EMIT pageRequested(QStringLiteral("developer"), {});
    else if (refType == QLatin1String("task") && refId > 0)
        openOrderWith(refId, false);
    else if (refType == QLatin1String("sync"))
        Q_EMIT pageRequested(QStringLiteral("sync"), {}); // the page names the records
}

void ImportantScreenState::orderCardClosed()
{
    if (!m_awaitingCard)
        return;
    m_awaitingCard = false;
    reload();
}

// ---------------------------------------------------------------- tabbed page

ImportantTabsState::ImportantTabsState(QObject *parent) : ImportantScreenState(false, parent) { reload(); }

void ImportantTabsState::setTab(int t)
{
    if (t < 0 || t > 2 || t == m_tab)
        return;
    m_tab = t;
    Q_EMIT tabChanged();
}

void ImportantTabsState::publish(const QDateTime &now)
{
    m_taskGroups = tabsTaskGroups(m_data.agenda, now);
    m_eventGroups = tabsEventGroups(m_data.events, m_data.seenMarker, now);
    m_unmarked = tabsUnmarkedRows(m_data.unmarkedWork);
    m_radar = tabsRadarRows(m_data.radarRows, now);
}

// ---------------------------------------------------------------- section

ImportantCentreState::ImportantCentreState(QObject *parent)
    : ImportantScreenState(true, parent), m_taskRows(new RowListModel(this)), m_feedRows(new RowListModel(this)),
      m_teamRows(new RowListModel(this))
{
    connect(this, &FindingActionsBase::openOrderRequested, this, [this](qint64 id) { openFinding(double(id)); });
    m_feedRows->setLazyViews(true);
    m_feedRows->setViewFunction([this](const Row &row) { return feedView(row); });
    reload();
}

QString ImportantCentreState::signalNote() const
{
    return newCount() > 0 ? QString::number(newCount()) + QStringLiteral(" не просмотрено") : QString();
}

QString ImportantCentreState::checkFailedText() const
{
    return m_checkFailed ? QStringLiteral("Проверка не прошла — расхождения могут быть") : QString();
}

void ImportantCentreState::openFinding(double orderId)
{
    const qint64 id = qint64(orderId);
    if (id == 0)
        return;
    for (const AdvisorFinding &f : std::as_const(m_findings))
        if (f.kind == QLatin1String("task") && f.orderId == id) {
            openOrderWith(id, true);
            return;
        }
}

namespace {
// A finding as the section's card shows it: the section offers no expense entry of its own.
QVariantMap centreFindingMap(const AdvisorFinding &finding, int index)
{
    QVariantMap m = findingMap(finding, index);
    QVariantList actions;
    for (const QVariant &a : m.value(QStringLiteral("actions")).toList())
        if (a.toMap().value(QStringLiteral("id")).toString() != QLatin1String("add_expense"))
            actions.append(a);
    m.insert(QStringLiteral("actions"), actions);
    return m;
}

QList<RowListModel::Entry> entries(const QVariantList &items)
{
    QList<RowListModel::Entry> out;
    out.reserve(items.size());
    for (const QVariant &item : items)
        out.append({Row{}, item.toMap()});
    return out;
}
} // namespace

QVariantMap ImportantCentreState::feedView(const Row &row) const
{
    if (const auto lead = row.constFind(QStringLiteral("lead")); lead != row.cend()) {
        const int i = lead->toInt();
        return i >= 0 && i < m_findings.size() ? QVariantMap{{QStringLiteral("lead"), centreFindingMap(m_findings.at(i), i)}}
                                               : QVariantMap();
    }
    if (const auto event = row.constFind(QStringLiteral("event")); event != row.cend()) {
        const int i = event->toInt();
        return i >= 0 && i < m_data.events.size()
                   ? centreEventItem(m_data.events.at(i), i, row.value(QStringLiteral("group")).toString(), m_data.seenMarker)
                   : QVariantMap();
    }
    return row; // a sub-header is its own view
}

QVariantList ImportantCentreState::findings() const
{
    QVariantList out;
    for (int i = 0; i < m_findings.size(); ++i)
        out.append(centreFindingMap(m_findings[i], i));
    return out;
}

namespace {
// The columns' rows of the last publish and what they were made from. The
// reads hand out the lists they keep, so a list shared with the one kept
// here holds the same rows; with the same day and marker the rows are the same.
struct KeptCentreRows
{
    bool valid = false;
    QDate day;
    QString seenMarker;
    Rows events;
    QList<AgendaItem> agenda;
    QList<RadarRow> radar;
    QList<UnmarkedWork> work;
    QList<AdvisorFinding> findings;
    RowListModel::Snapshot tasks, feed, team;

    bool madeFrom(const ImportantScreenData &d, const QList<AdvisorFinding> &f, QDate on) const
    {
        return valid && day == on && seenMarker == d.seenMarker && events.isSharedWith(d.events)
               && agenda.isSharedWith(d.agenda) && radar.isSharedWith(d.radarRows) && work.isSharedWith(d.unmarkedWork)
               && findings.isSharedWith(f);
    }
};

KeptCentreRows &keptCentreRows()
{
    static KeptCentreRows kept;
    return kept;
}
} // namespace

void ImportantCentreState::publish(const QDateTime &now)
{
    // A section made again with nothing changed shares the rows made last
    // time: nothing is built, and the rows it drops on closing are not freed.
    KeptCentreRows &kept = keptCentreRows();
    const QDate day = toLocalInstant(now).date();
    if (kept.madeFrom(m_data, m_findings, day)) {
        m_taskRows->restore(kept.tasks);
        m_feedRows->restore(kept.feed);
        m_teamRows->restore(kept.team);
        return;
    }
    m_taskRows->applyEntries(entries(centreTaskItems(m_data.agenda, now)));
    // Hundreds of findings and events at a large business: each row's view is
    // made when a delegate first shows it.
    Rows feed;
    feed.reserve(m_findings.size() + m_data.events.size() + 3);
    for (int i = 0; i < m_findings.size(); ++i)
        feed.append(Row{{QStringLiteral("lead"), i}});
    feed.append(centreEventRows(m_data.events, now));
    m_feedRows->apply(feed);
    m_teamRows->applyEntries(entries(centreTeamItems(m_data.unmarkedWork, m_data.radarRows, now)));
    kept = KeptCentreRows{true,
                          day,
                          m_data.seenMarker,
                          m_data.events,
                          m_data.agenda,
                          m_data.radarRows,
                          m_data.unmarkedWork,
                          m_findings,
                          m_taskRows->snapshot(),
                          m_feedRows->snapshot(),
                          m_teamRows->snapshot()};
}

} // namespace tarvolen
