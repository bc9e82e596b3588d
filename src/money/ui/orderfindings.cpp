#include "orderfindings.h"

#include "diagnostics/log/detached.h"
#include "money/advisor.h"
#include "money/ui/moneyviews.h"

#include <QPointer>

namespace tarvolen {

OrderFindingsState::OrderFindingsState(QObject *parent)
    : FindingActionsBase(parent)
{
    // Each fix reloads the findings first, then the card reads its row.
    connect(this, &FindingActionsBase::actionDone, this, &OrderFindingsState::orderTouched);
}

void OrderFindingsState::setOrderId(double id)
{
    const qint64 v = qint64(id);
    if (v == m_orderId)
        return;
    m_orderId = v;
    Q_EMIT orderIdChanged();
    reloadNow();
}

void OrderFindingsState::reloadNow()
{
    runDetached(loadOrderCardFindings(), QStringLiteral("money"), QStringLiteral("order findings failed"));
}

QCoro::Task<void> OrderFindingsState::loadOrderCardFindings()
{
    QPointer<OrderFindingsState> self(this);
    const qint64 id = m_orderId;
    if (id < 1)
        co_return;
    const AdvisorResult result = co_await loadAdvisorFindings();
    if (!self || self->m_orderId != id)
        co_return;
    QList<AdvisorFinding> mine;
    for (const AdvisorFinding &f : result.findings)
        if (f.kind == u"task" && f.orderId == id)
            mine << f;
    QVariantList view;
    for (int i = 0; i < mine.size(); ++i) {
        QVariantMap m = findingMap(mine[i], i);
        QVariantList actions;
        for (const QVariant &a : m.value(QStringLiteral("actions")).toList()) {
            const QString aid = a.toMap().value(QStringLiteral("id")).toString();
            if (aid != u"open" && aid != u"add_expense")
                actions << a;
        }
        m.insert(QStringLiteral("actions"), actions);
        view << m;
    }
    self->m_findings = mine;
    self->m_view = view;
    Q_EMIT self->findingsChanged();
}

} // namespace tarvolen
