#pragma once

#include "data/database.h"
#include "money/advisor.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// Done, as the side column reads a status: lower case, untrimmed, contains
// "заверш", "выполн" or "готов". A cancelled order is not done here.
bool statusLooksFinished(const QVariant &status);

struct SideColumnLists
{
    Rows orders;  // at most 7: the open ones, or when none is open any
    Rows clients; // at most 6
    QList<AdvisorFinding> findings;
    bool findingsFailed = false;
};
// Pure: what the column shows of the live rows (newest first) and the findings.
SideColumnLists pickSideColumn(const Rows &orders, const Rows &clients, const AdvisorResult &findings);
// The rows as the column draws them.
QVariantMap sideOrderView(const Row &order);
QVariantMap sideClientView(const Row &client);

// The wide assistant's side column: findings, orders at hand, the latest
// clients. It reloads on data changes only while shown (the workspace is kept
// alive hidden): once on showing after a change, one load per burst, and only
// the latest load started is applied.
class AssistantWorkspaceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY listsChanged)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY listsChanged)
    Q_PROPERTY(QVariantList clients READ clients NOTIFY listsChanged)
    // The first five findings as the advice cards read them.
    Q_PROPERTY(QVariantList findings READ findings NOTIFY listsChanged)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY listsChanged)
    Q_PROPERTY(bool findingsFailed READ findingsFailed NOTIFY listsChanged)
public:
    explicit AssistantWorkspaceState(QObject *parent = nullptr);
    ~AssistantWorkspaceState() override;

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool loaded() const { return m_loaded; }
    QVariantList orders() const;
    QVariantList clients() const;
    QVariantList findings() const;
    int findingCount() const { return int(m_lists.findings.size()); }
    bool findingsFailed() const { return m_lists.findingsFailed; }
    const SideColumnLists &lists() const { return m_lists; }
    int loadsStarted() const { return m_generation; }

    Q_INVOKABLE void openOrder(int index);
    Q_INVOKABLE void openClient(int index);
    // A finding's card: only an order's finding opens, and only while it exists.
    Q_INVOKABLE void openFinding(int index);
    Q_INVOKABLE void reload();
    QCoro::Task<void> loadAssistantSideColumn();

Q_SIGNALS:
    void shownChanged();
    void listsChanged();
    void pageRequested(const QString &key, const QVariantMap &properties);

private:
    void dataChanged();
    QCoro::Task<void> openFindingTask(qint64 orderId);

    bool m_shown = false;
    bool m_loaded = false;
    bool m_stale = true;          // a change came while hidden (or nothing loaded yet)
    bool m_reloadQueued = false;
    bool m_awaitingCard = false;  // a card opened from the column: reload when it closes
    int m_generation = 0;
    SideColumnLists m_lists;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
