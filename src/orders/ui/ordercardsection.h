#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

class OrderCardState;

// One section of the order card: it owns its own rows and edits and reaches
// the card's shared copy of the order through the card. A child of the card,
// so a section outlives none of its card's loads.
class OrderCardSection : public QObject
{
    Q_OBJECT
public:
    explicit OrderCardSection(OrderCardState *card);

protected:
    OrderCardState *card() const { return m_card; }
    std::optional<qint64> orderId() const;
    const QVariantMap &order() const;
    QVariantMap &orderRow();
    bool canEditFinances() const;
    void say(const QString &text);
    void financeOnly();
    void setColumn(const QString &column, const QVariant &value);
    QCoro::Task<void> saveOrderField(QString column, QVariant value);
    void launch(QCoro::Task<void> &&task);

private:
    OrderCardState *m_card;
};

// Texts and status reads the sections share.
QString longDateText(const QDate &d);
bool isDoneStatusText(const QVariant &status);
bool isCancelledText(const QVariant &status);

} // namespace tarvolen
