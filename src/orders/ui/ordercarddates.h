#pragma once

#include "orders/ui/ordercardsection.h"

#include <QDateTime>
#include <QStringList>

namespace tarvolen {

// The days each of the card's date pickers offers, {first, last}, counted
// from `today`: "start", "deadline", "stage", "remainder", and a payment's
// "received" (never after today) or "planned" day.
struct DayRange
{
    QDate first;
    QDate last;
};
DayRange orderPickerRange(const QString &picker, const QDate &today);

// The card's dates, location and links: the start of work, the deadline, the
// income-recognition line, the place and the order's links.
class OrderCardDates : public OrderCardSection
{
    Q_OBJECT
public:
    explicit OrderCardDates(OrderCardState *card);

    // The stored start and links, read once when the card opens.
    void init(const QVariantMap &order);
    QVariantMap view() const;
    std::optional<QDateTime> startDate() const { return m_startDate; }
    QStringList links() const { return m_links; }

    QCoro::Task<void> pickStartDate(QDate day);
    QCoro::Task<void> pickStartTime(int hour, int minute);
    QCoro::Task<void> clearStartDate();
    // Stores the picked start (or its absence), sets its alarms and says what was done.
    QCoro::Task<void> saveOrderStartDate();
    QCoro::Task<void> saveOrderDeadline(QString iso);
    QCoro::Task<bool> saveOrderLocation(QString text);
    bool openOnMap(const QString &fieldText);
    bool routeFromHome(const QString &fieldText);
    QCoro::Task<bool> addOrderLink(QString link);
    QCoro::Task<void> removeOrderLink(int index);
    bool openOrderLink(const QString &link);

private:
    // The links as the write left them, with those added elsewhere.
    void setStoredLinks(const QStringList &links);

    std::optional<QDateTime> m_startDate;
    QStringList m_links;
};

} // namespace tarvolen
