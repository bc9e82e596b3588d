#include "ordercarddates.h"

#include "ordercard.h"

#include "data/database.h"
#include "data/databaseservice.h"
#include "money/moneyperiods.h"
#include "money/orderfinance.h"
#include "orders/orderalarmhook.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/urlopener.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QUrl>

namespace tarvolen {

namespace {
const QString kMapsHost = QStringLiteral("https://yandex.ru/maps/");
QStringList splitOrderLinks(const QVariant &stored)
{
    QStringList out;
    for (const QString &part : stored.toString().split(QLatin1Char('\n'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Applies one change to the order's links as stored now, in one transaction,
// so a link added elsewhere since the card opened is kept. Answers the
// stored list, or none when the order is gone.
QCoro::Task<std::optional<QStringList>> changeOrderLinks(qint64 id, std::function<void(QStringList &)> change)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    std::optional<QStringList> result;
    db->transaction([&](Database &txn) {
        const std::optional<Row> order = getOrder(txn, id);
        if (!order)
            return;
        QStringList links = splitOrderLinks(order->value(QStringLiteral("links")));
        change(links);
        Row values;
        values.insert(QStringLiteral("links"), links.join(QLatin1Char('\n')));
        updateNote(txn, id, values);
        result = links;
    });
    co_return result;
}
} // namespace

DayRange orderPickerRange(const QString &picker, const QDate &today)
{
    const QDate since(2020, 1, 1);
    if (picker == u"start")
        return {since, QDate(2100, 1, 1)};
    if (picker == u"deadline")
        return {since, today.addDays(1825)};
    if (picker == u"stage")
        return {today.addDays(-365), today.addDays(1095)};
    if (picker == u"received")
        return {since, today};
    // "planned" and "remainder": an expected payment.
    return {since, today.addDays(730)};
}

OrderCardDates::OrderCardDates(OrderCardState *card)
    : OrderCardSection(card)
{
}

void OrderCardDates::init(const QVariantMap &order)
{
    const QString dt = order.value(QStringLiteral("datetime")).toString();
    const QDateTime start = parseIsoDateTime(dt);
    if (!dt.isEmpty() && start.isValid())
        m_startDate = start;
    for (const QString &part : order.value(QStringLiteral("links")).toString().split(QLatin1Char('\n'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            m_links << t;
    }
}

QVariantMap OrderCardDates::view() const
{
    QVariantMap d;
    d.insert(QStringLiteral("hasStart"), bool(m_startDate));
    d.insert(QStringLiteral("startText"), m_startDate ? longDateText(m_startDate->date()) : QStringLiteral("не задано"));
    d.insert(QStringLiteral("startTimeText"), m_startDate ? m_startDate->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"));
    const auto deadline = orderDeadline(order());
    d.insert(QStringLiteral("hasDeadline"), bool(deadline));
    d.insert(QStringLiteral("deadlineText"), deadline ? longDateText(deadline->date()) : QStringLiteral("не задана"));
    d.insert(QStringLiteral("deadlineDay"), deadline ? deadline->date() : Clock::instance().now().date().addDays(7));
    d.insert(QStringLiteral("startDay"), m_startDate ? m_startDate->date() : Clock::instance().now().date());
    // The time picker opens on the start's time, else on now.
    const QTime startClock = m_startDate ? m_startDate->time() : Clock::instance().now().time();
    d.insert(QStringLiteral("startHour"), startClock.hour());
    d.insert(QStringLiteral("startMinute"), startClock.minute());
    QString line;
    const double income = computeOrderIncome(order());
    if (income > 0 && m_startDate && deadline && *deadline > *m_startDate) {
        const int n = int(splitAcrossMonths(*m_startDate, *deadline, income).size());
        if (n > 1)
            line = QStringLiteral("Доход признаётся по ") + QString::number(n) + QStringLiteral(" мес · ≈ ")
                 + formatMoney(income / n) + QStringLiteral("/мес");
    }
    d.insert(QStringLiteral("incomeLine"), line);
    d.insert(QStringLiteral("explanation"), QStringLiteral("Доход признаётся с начала до сдачи по месяцам. От сдачи считается "
                                                           "обратный календарь этапов и будильник."));
    return d;
}

QCoro::Task<void> OrderCardDates::pickStartDate(QDate day)
{
    const QTime time = m_startDate ? m_startDate->time() : QTime(12, 0);
    m_startDate = QDateTime(day, QTime(time.hour(), time.minute()));
    Q_EMIT card()->orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardDates::pickStartTime(int hour, int minute)
{
    const QDate day = m_startDate ? m_startDate->date() : Clock::instance().now().date();
    m_startDate = QDateTime(day, QTime(hour, minute));
    Q_EMIT card()->orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardDates::clearStartDate()
{
    m_startDate.reset();
    Q_EMIT card()->orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardDates::saveOrderStartDate()
{
    QPointer<OrderCardDates> self(this);
    const auto id = orderId();
    if (!id) {
        say(QStringLiteral("У задачи нет id, срок не сохранить"));
        co_return;
    }
    const std::optional<QDateTime> picked = m_startDate;
    const QString text = picked ? toIsoLocal(*picked) : QString(QLatin1String(""));
    const QString title = order().value(QStringLiteral("title")).toString();
    const QString location = order().value(QStringLiteral("location")).toString();
    co_await saveOrderField(QStringLiteral("datetime"), text);
    bool alarmSet = false;
    if (OrderAlarmHook::instance().startSaved)
        alarmSet = co_await OrderAlarmHook::instance().startSaved(*id, title, text, location);
    if (!self)
        co_return;
    if (!picked)
        self->say(QStringLiteral("Дата начала очищена"));
    else if (*picked < Clock::instance().now())
        self->say(QStringLiteral("Дата начала сохранена — доход признаётся с неё"));
    else if (alarmSet)
        self->say(QStringLiteral("Дата начала сохранена, напоминание поставлено"));
    else
        self->say(QStringLiteral("Дата начала сохранена")); // alarms off: promise none
}

QCoro::Task<void> OrderCardDates::saveOrderDeadline(QString iso)
{
    QPointer<OrderCardDates> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    co_await saveOrderField(QStringLiteral("deadline"), iso);
    if (!self || !OrderAlarmHook::instance().deadlineSaved)
        co_return;
    const QString title = order().value(QStringLiteral("title")).toString();
    co_await OrderAlarmHook::instance().deadlineSaved(*id, title, iso, card()->stageMaps());
}

QCoro::Task<bool> OrderCardDates::saveOrderLocation(QString text)
{
    QPointer<OrderCardDates> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    const QString t = text.trimmed();
    Row values;
    values.insert(QStringLiteral("location"), t);
    co_await updateNote(*id, values);
    if (!self)
        co_return true;
    self->setColumn(QStringLiteral("location"), t);
    self->say(QStringLiteral("Локация сохранена"));
    co_return true;
}

bool OrderCardDates::openOnMap(const QString &fieldText)
{
    const QString place = fieldText.trimmed();
    if (place.isEmpty())
        return false;
    QUrl url(kMapsHost);
    url.setQuery(QStringLiteral("text=") + QString::fromUtf8(QUrl::toPercentEncoding(place)));
    return UrlOpener::instance().open(url);
}

bool OrderCardDates::routeFromHome(const QString &fieldText)
{
    const QString place = fieldText.trimmed();
    if (place.isEmpty())
        return false;
    const QString home = Prefs::instance().string(QStringLiteral("address")).trimmed();
    if (home.isEmpty()) {
        say(QStringLiteral("Адрес дома не задан. Впиши его в Профиль, поле Адрес регистрации."));
        return openOnMap(place);
    }
    QUrl url(kMapsHost);
    url.setQuery(QStringLiteral("rtext=") + QString::fromUtf8(QUrl::toPercentEncoding(home)) + QStringLiteral("~")
                     + QString::fromUtf8(QUrl::toPercentEncoding(place)) + QStringLiteral("&rtt=auto"),
                 QUrl::StrictMode);
    return UrlOpener::instance().open(url);
}

QCoro::Task<bool> OrderCardDates::addOrderLink(QString link)
{
    QPointer<OrderCardDates> self(this);
    const QString t = link.trimmed();
    if (t.isEmpty())
        co_return false;
    m_links.append(t);
    Q_EMIT card()->linksChanged();
    const auto id = orderId();
    if (!id)
        co_return false;
    const std::function<void(QStringList &)> append = [t](QStringList &links) { links.append(t); };
    QCoro::Task<std::optional<QStringList>> writing = changeOrderLinks(*id, append);
    const std::optional<QStringList> stored = co_await std::move(writing);
    if (self && stored)
        self->setStoredLinks(*stored);
    co_return stored.has_value();
}

QCoro::Task<void> OrderCardDates::removeOrderLink(int index)
{
    QPointer<OrderCardDates> self(this);
    if (index < 0 || index >= m_links.size())
        co_return;
    const QString removed = m_links.takeAt(index);
    Q_EMIT card()->linksChanged();
    const auto id = orderId();
    if (!id)
        co_return;
    const std::function<void(QStringList &)> take = [removed](QStringList &links) { links.removeOne(removed); };
    QCoro::Task<std::optional<QStringList>> writing = changeOrderLinks(*id, take);
    const std::optional<QStringList> stored = co_await std::move(writing);
    if (self && stored)
        self->setStoredLinks(*stored);
}

void OrderCardDates::setStoredLinks(const QStringList &links)
{
    orderRow().insert(QStringLiteral("links"), links.join(QLatin1Char('\n')));
    if (links == m_links)
        return;
    m_links = links;
    Q_EMIT card()->linksChanged();
}

bool OrderCardDates::openOrderLink(const QString &link)
{
    const QString text = link.startsWith(QStringLiteral("http")) ? link : QStringLiteral("https://") + link;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return UrlOpener::instance().open(url);
}

} // namespace tarvolen
