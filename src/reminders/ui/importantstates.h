#pragma once

#include "money/ui/moneystates.h"
#include "reminders/importantfeed.h"
#include "orders/ui/rowlistmodel.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

class OrderOpener;

// What both important centres share: one load of the feed, the plan and the
// team rows; the feed marked seen after each load; a reload on every data
// change except the one the own marking raises; the rows' open actions.
// Only the section has advisor findings, whose actions the base runs.
class ImportantScreenState : public FindingActionsBase
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY loaded)
    Q_PROPERTY(int newCount READ newCount NOTIFY loaded)
    Q_PROPERTY(int agendaCount READ agendaCount NOTIFY loaded)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY loaded)
    Q_PROPERTY(int teamCount READ teamCount NOTIFY loaded)
    Q_PROPERTY(QString seenMarker READ seenMarker NOTIFY loaded)
public:
    bool loading() const { return m_loading; }
    int loadCount() const { return m_loadCount; }
    int newCount() const { return m_newCount; }
    int agendaCount() const { return int(m_data.agenda.size()); }
    int eventCount() const { return int(m_data.events.size()); }
    int teamCount() const { return int(m_data.radarRows.size() + m_data.unmarkedWork.size()); }
    QString seenMarker() const { return m_data.seenMarker; }
    const ImportantScreenData &data() const { return m_data; }

    Q_INVOKABLE void reload();
    // The order of an agenda, radar or stage-work row.
    Q_INVOKABLE void openOrder(double orderId);
    // What the event at this place of the feed refers to.
    Q_INVOKABLE void openEvent(int index);
    // The shell closed an order card: a card opened from here reloads the screen.
    Q_INVOKABLE void orderCardClosed();

    QCoro::Task<void> load();

Q_SIGNALS:
    void loaded();
    // The view opens these through the registry.
    void orderCardRequested(const QVariantMap &order);
    void pageRequested(const QString &key, const QVariantMap &properties);

protected:
    // The section reloads when a card it opened closes, and reads the findings.
    ImportantScreenState(bool centre, QObject *parent);
    void reloadNow() override { reload(); }
    // Builds the view lists from the stored data.
    virtual void publish(const QDateTime &now) = 0;
    void openOrderWith(qint64 orderId, bool silentWhenGone);

    ImportantScreenData m_data;
    bool m_checkFailed = false;

private:
    const bool m_centre;
    bool m_loading = true;
    bool m_awaitingCard = false;
    int m_loadCount = 0;
    int m_newCount = 0;
    quint64 m_serial = 0;
    OrderOpener *m_opener;
    OrderOpener *m_silentOpener;
};

// The tabbed page of the narrow layout: Задачи, Важное, Команда.
class ImportantTabsState : public ImportantScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList taskGroups READ taskGroups NOTIFY loaded)
    Q_PROPERTY(QVariantList eventGroups READ eventGroups NOTIFY loaded)
    Q_PROPERTY(QVariantList unmarkedRows READ unmarkedRows NOTIFY loaded)
    Q_PROPERTY(QVariantList radarRows READ radarRows NOTIFY loaded)
public:
    explicit ImportantTabsState(QObject *parent = nullptr);
    int tab() const { return m_tab; }
    void setTab(int t);
    QVariantList taskGroups() const { return m_taskGroups; }
    QVariantList eventGroups() const { return m_eventGroups; }
    QVariantList unmarkedRows() const { return m_unmarked; }
    QVariantList radarRows() const { return m_radar; }

Q_SIGNALS:
    void tabChanged();

protected:
    void publish(const QDateTime &now) override;

private:
    int m_tab = 0;
    QVariantList m_taskGroups, m_eventGroups, m_unmarked, m_radar;
};

// The "important" section of the wide shell: three columns, and the
// advisor's findings at the head of the feed.
class ImportantCentreState : public ImportantScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The columns' rows, made into delegates only as they come into view. The
    // feed's rows are the findings ({lead: finding}) and then the events.
    Q_PROPERTY(RowListModel *taskRows READ taskRows CONSTANT)
    Q_PROPERTY(RowListModel *feedRows READ feedRows CONSTANT)
    Q_PROPERTY(RowListModel *teamRows READ teamRows CONSTANT)
    Q_PROPERTY(QVariantList findings READ findings NOTIFY loaded)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY loaded)
    Q_PROPERTY(bool checkFailed READ checkFailed NOTIFY loaded)
    Q_PROPERTY(QString checkFailedText READ checkFailedText NOTIFY loaded)
    Q_PROPERTY(int signalCount READ signalCount NOTIFY loaded)
    Q_PROPERTY(QString signalNote READ signalNote NOTIFY loaded)
public:
    explicit ImportantCentreState(QObject *parent = nullptr);
    RowListModel *taskRows() const { return m_taskRows; }
    RowListModel *feedRows() const { return m_feedRows; }
    RowListModel *teamRows() const { return m_teamRows; }
    // The findings as the feed's cards show them.
    QVariantList findings() const;
    int findingCount() const { return int(m_findings.size()); }
    bool checkFailed() const { return m_checkFailed; }
    // Said in place of the calm state when the advisor could not run.
    QString checkFailedText() const;
    int signalCount() const { return eventCount() + int(m_findings.size()); }
    QString signalNote() const;
    // A finding's "open": its order's card, silently nothing when the order is gone.
    Q_INVOKABLE void openFinding(double orderId);

protected:
    void publish(const QDateTime &now) override;

private:
    // The view of a feed row: a finding's card, a sub-header or an event's row.
    QVariantMap feedView(const Row &row) const;
    RowListModel *m_taskRows;
    RowListModel *m_feedRows;
    RowListModel *m_teamRows;
};

} // namespace tarvolen
