#pragma once

#include "orders/ui/ordercardsection.h"

#include <QDate>
#include <QVariantList>
#include <functional>

namespace tarvolen {

// The stage's plain name.
QString stageTitle(const QVariantMap &stage);
QString formatStageText(const QVariantMap &stage, const QString &deadline);

// The card's stages: the order's checklist as the card shows and edits it.
class OrderCardStages : public OrderCardSection
{
    Q_OBJECT
public:
    explicit OrderCardStages(OrderCardState *card);

    // The stored checklist, read once when the card opens.
    void init(const QVariantMap &order);
    QVariantList view() const;
    bool readOnly() const { return m_unreadable; }
    QList<QVariantMap> maps() const { return m_stages; }

    QCoro::Task<bool> add(QString text);
    QCoro::Task<bool> toggleDone(int index);
    QCoro::Task<bool> remove(int index);
    QCoro::Task<bool> reschedule(int index, QDate day);
    QCoro::Task<bool> assignMember(int index, qint64 memberId, QString name);
    void loadMemberChoices(int stageIndex);
    void loadTeamMemberChoices(bool allowClear);

private:
    // Re-reads the stored stages, applies `change` to them and writes the
    // result; the card's list becomes what was written. False when the change
    // no longer fits the stored list (the card then shows the stored one).
    QCoro::Task<bool> writeStages(std::function<bool(QList<QVariantMap> &)> change);

    QList<QVariantMap> m_stages;
    bool m_unreadable = false;
};

} // namespace tarvolen
