#include "ordercardsection.h"

#include "ordercard.h"

namespace tarvolen {

OrderCardSection::OrderCardSection(OrderCardState *card)
    : QObject(card)
    , m_card(card)
{
}

std::optional<qint64> OrderCardSection::orderId() const { return m_card->orderId(); }
const QVariantMap &OrderCardSection::order() const { return m_card->m_order; }
QVariantMap &OrderCardSection::orderRow() { return m_card->m_order; }
bool OrderCardSection::canEditFinances() const { return m_card->m_canEditFinances; }
void OrderCardSection::say(const QString &text) { m_card->say(text); }
void OrderCardSection::financeOnly() { m_card->financeOnly(); }
void OrderCardSection::setColumn(const QString &column, const QVariant &value) { m_card->setColumn(column, value); }
QCoro::Task<void> OrderCardSection::saveOrderField(QString column, QVariant value) { return m_card->saveOrderField(column, value); }
void OrderCardSection::launch(QCoro::Task<void> &&task) { m_card->launch(std::move(task)); }

} // namespace tarvolen
