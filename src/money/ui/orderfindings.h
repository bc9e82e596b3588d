#pragma once

#include "money/ui/moneystates.h"

namespace tarvolen {

// The order card's findings: the advisor's findings that concern this order,
// each an advice card with its fixes. Opening the order and recording an
// expense are left out, since the card is that order already.
class OrderFindingsState : public FindingActionsBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
    Q_PROPERTY(QVariantList orderFindings READ orderFindings NOTIFY findingsChanged)
public:
    explicit OrderFindingsState(QObject *parent = nullptr);
    double orderId() const { return double(m_orderId); }
    void setOrderId(double id);
    QVariantList orderFindings() const { return m_view; }
    QList<AdvisorFinding> findings() const { return m_findings; }

    // The findings of kind "task" for this order, in the advisor's order.
    QCoro::Task<void> loadOrderCardFindings();

Q_SIGNALS:
    void orderIdChanged();
    void findingsChanged();
    // A fix changed the order: the card reads its row again.
    void orderTouched();

protected:
    void reloadNow() override;

private:
    qint64 m_orderId = 0;
    QVariantList m_view;
};

} // namespace tarvolen
