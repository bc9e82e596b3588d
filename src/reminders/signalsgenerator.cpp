#include "signalsgenerator.h"

#include "alarmplan.h"
#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "importantevents.h"
#include "money/orderfinance.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <cmath>

namespace tarvolen {

namespace {

constexpr qint64 kWeekMs = 604'800'000;
constexpr qint64 kStaleMs = 7LL * 24 * 3600 * 1000;

bool g_running = false;

QString signalText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A missing column reads as null, as Row::value answers it.
const QVariant kNoValue;

// One order as the generator reads it: where each column sits in the row,
// found in one walk over it (a row is a map: a walk visits each entry once,
// while a lookup per column descends it again). Values are read in place,
// and a date is parsed only where a rule asks for it.
struct SignalOrder
{
    const Row *row = nullptr; // title and client, read for the texts only
    qint64 id = 0;
    QString status; // lower-cased
    const QVariant *amount = &kNoValue, *fee = &kNoValue, *taxPercent = &kNoValue, *clientName = &kNoValue,
                   *deadline = &kNoValue, *createdAt = &kNoValue;
};

// One payment's columns in place, read as the rules reach them.
struct SignalPayment
{
    const QVariant *id = &kNoValue, *paidAt = &kNoValue, *plannedAt = &kNoValue, *amount = &kNoValue;
    // A promise is a payment whose paidAt holds no text.
    bool promise() const { return signalText(*paidAt).trimmed().isEmpty(); }
    // Its money facts as the money core reads them: paidAt and amount, all the sums here read.
    PaymentFacts facts() const
    {
        PaymentFacts f;
        f.paidAt = dateValue(*paidAt);
        f.amount = amountValue(*amount);
        return f;
    }
};
using SignalPayments = QHash<qint64, QList<SignalPayment>>;

QString orderTitle(const Row &order)
{
    const QString t = signalText(order.value(QStringLiteral("title")));
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

QString who(const Row &order)
{
    const QString client = signalText(order.value(QStringLiteral("clientName")));
    const QString title = orderTitle(order);
    if (client.isEmpty())
        return QString(u'«' + title + u'»');
    return QString(client + QStringLiteral(" («") + title + QStringLiteral("»)"));
}

bool isDeliveredForMoney(const QString &lowerStatus)
{
    for (const char16_t *w : {u"заверш", u"выполн", u"готов", u"сдан", u"закрыт"})
        if (lowerStatus.contains(QStringView(w)))
            return true;
    return false;
}

bool isCancelledForSignals(const QString &lowerStatus) { return lowerStatus.contains(u"отмен"); }

QDateTime moment(const QVariant &v)
{
    const QDateTime t = parseIsoInstant(signalText(v).trimmed());
    return t.isValid() && t.date().year() >= 1 && t.date().year() <= 9999 ? t : QDateTime();
}

double kopecks(double x) { return std::round(x * 100) / 100; }

SignalOrder readSignalOrder(const Row &order)
{
    SignalOrder o;
    o.row = &order;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        const QString &column = it.key();
        if (column == u"id")
            o.id = it->toLongLong();
        else if (column == u"status")
            o.status = signalText(*it).toLower();
        else if (column == u"amount")
            o.amount = &*it;
        else if (column == u"fee")
            o.fee = &*it;
        else if (column == u"taxPercent")
            o.taxPercent = &*it;
        else if (column == u"clientName")
            o.clientName = &*it;
        else if (column == u"deadline")
            o.deadline = &*it;
        else if (column == u"createdAt")
            o.createdAt = &*it;
    }
    return o;
}

QList<SignalOrder> readSignalOrders(const Rows &orders)
{
    QList<SignalOrder> out;
    out.reserve(orders.size());
    for (const Row &order : orders)
        out.append(readSignalOrder(order));
    return out;
}

// The payment's order id and where its columns sit.
std::pair<qint64, SignalPayment> readSignalPayment(const Row &p)
{
    SignalPayment out;
    qint64 taskId = 0;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        const QString &column = it.key();
        if (column == u"taskId")
            taskId = it->toLongLong();
        else if (column == u"paidAt")
            out.paidAt = &*it;
        else if (column == u"plannedAt")
            out.plannedAt = &*it;
        else if (column == u"amount")
            out.amount = &*it;
        else if (column == u"id")
            out.id = &*it;
    }
    return {taskId, out};
}

// Grouped by taskId in the order read, as paymentsByOrder groups the rows.
SignalPayments readSignalPayments(const Rows &payments)
{
    SignalPayments out;
    out.reserve(payments.size() / 2);
    for (const Row &p : payments) {
        std::pair<qint64, SignalPayment> read = readSignalPayment(p);
        out[read.first].append(std::move(read.second));
    }
    return out;
}

QList<PaymentFacts> factsOf(const QList<SignalPayment> &pays)
{
    QList<PaymentFacts> out;
    out.reserve(pays.size());
    for (const SignalPayment &p : pays)
        out.append(p.facts());
    return out;
}

QList<ImportantEvent> moneyCandidates(const QList<SignalOrder> &orders, const SignalPayments &payments,
                                      const QDateTime &now, qint64 week, const QSet<QString> &companyClients,
                                      const QSet<QString> &filed)
{
    QList<ImportantEvent> out;
    const QDate today = now.date();
    QString taxMode = Prefs::instance().string(QStringLiteral("taxMode"));
    if (taxMode.isEmpty())
        taxMode = QStringLiteral("npd");
    // The tax line is filed from the 20th; before that its sum is not read.
    const bool taxDue = today.day() >= 20 && taxMode != QLatin1String("none");
    const TaxSettings settings = loadTaxSettings();
    const QDate thisMonth(today.year(), today.month(), 1);
    const PaidWindow lastMonth{localInstant(thisMonth.addMonths(-1)), localInstant(thisMonth)};
    const QString weekText = QString::number(week);
    const QList<SignalPayment> none;

    double taxSum = 0;
    for (const SignalOrder &order : orders) {
        if (isCancelledForSignals(order.status))
            continue;
        const qint64 id = order.id;
        const bool done = isDeliveredForMoney(order.status);
        auto found = payments.constFind(id);
        const QList<SignalPayment> &pays = found == payments.constEnd() ? none : *found;

        for (const SignalPayment &p : pays) {
            if (!p.promise())
                continue;
            const QDateTime planned = moment(*p.plannedAt);
            if (!planned.isValid() || planned.date() >= today)
                continue;
            const QString key = QStringLiteral("payoverdue-") + signalText(*p.id) + u'-' + weekText;
            if (filed.contains(key))
                continue;
            out.append({QStringLiteral("money"), QStringLiteral("Оплата просрочена: ") + who(*order.row),
                        QStringLiteral("Обещали ") + formatMoney(amountValue(*p.amount)) + QStringLiteral(" к ")
                            + formatDayMonth(planned.date()) + QStringLiteral(", платёж не пришёл. Напомнить клиенту?"),
                        QStringLiteral("task"), id, key});
        }

        const QString restKey = done && !pays.isEmpty() ? QStringLiteral("payrest-") + QString::number(id) + u'-' + weekText : QString();
        const bool restAsked = done && !pays.isEmpty() && !filed.contains(restKey);
        if (!restAsked && !taxDue)
            continue;
        const double budget = amountValue(*order.amount);
        const double fee = amountValue(*order.fee);
        const double income = fee > 0 ? fee : budget;
        const QList<PaymentFacts> facts = factsOf(pays);

        if (restAsked) {
            const double rest = kopecks(std::max(0.0, income - computeReceivedIncome(true, facts, budget, income, now)));
            if (rest > 0)
                out.append({QStringLiteral("money"), QStringLiteral("Заказ сдан, оплата не закрыта: ") + who(*order.row),
                            QStringLiteral("Осталось получить ") + formatMoney(rest) + u'.', QStringLiteral("task"), id, restKey});
        }
        if (!taxDue)
            continue;

        double percent = amountValue(*order.taxPercent);
        if (!(percent > 0)) {
            const QString client = signalText(*order.clientName).trimmed().toLower();
            percent = taxPercentForClient(settings, companyClients.contains(client));
        }
        if (!(percent > 0))
            continue;
        double received = sumPaidPayments(facts, lastMonth, now);
        if (received > 0) {
            if (taxMode != QLatin1String("usn6") && income > 0) {
                if (income < budget)
                    received = received * income / budget;
                received = std::min(received, income);
            }
            taxSum += received * percent / 100;
        }
    }
    const QString taxKey = QStringLiteral("tax-") + QString::number(today.year()) + u'-'
                           + QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    if (taxDue && taxSum > 0 && !filed.contains(taxKey))
        out.append({QStringLiteral("money"), QStringLiteral("Отложите на налог за прошлый месяц"),
                    u'≈' + formatMoney(taxSum) + QStringLiteral(" с полученного (по проценту заказов). НПД платится до 28-го."),
                    QString(), 0, taxKey});
    return out;
}

// The last message time of each order's chat; a row read later wins.
QHash<qint64, QDateTime> chatTimes(Database &db)
{
    QHash<qint64, QDateTime> out;
    const Rows rows = db.query(QStringLiteral("chats"), {QStringLiteral("taskId"), QStringLiteral("lastMessageAt")},
                               QStringLiteral("taskId IS NOT NULL"));
    out.reserve(rows.size());
    for (const Row &r : rows) {
        const QVariant task = r.value(QStringLiteral("taskId"));
        bool ok = false;
        const qint64 id = task.toLongLong(&ok);
        if (!ok || (task.typeId() != QMetaType::LongLong && task.typeId() != QMetaType::Int))
            continue;
        const QDateTime at = moment(r.value(QStringLiteral("lastMessageAt")));
        if (at.isValid())
            out.insert(id, at);
    }
    return out;
}

const QStringList &signalOrderColumns()
{
    static const QStringList columns{QStringLiteral("id"),     QStringLiteral("title"),      QStringLiteral("status"),
                                     QStringLiteral("clientName"), QStringLiteral("amount"), QStringLiteral("fee"),
                                     QStringLiteral("taxPercent"), QStringLiteral("deadline"), QStringLiteral("createdAt")};
    return columns;
}

const QStringList &signalPaymentColumns()
{
    static const QStringList columns{QStringLiteral("id"), QStringLiteral("taskId"), QStringLiteral("amount"),
                                     QStringLiteral("paidAt"), QStringLiteral("plannedAt")};
    return columns;
}

// Every candidate of one run in the order the feed files them: the money
// ones, then each open order's overdue delivery or silence.
QList<ImportantEvent> signalCandidates(const Rows &orderRows, const Rows &paymentRows, const QHash<qint64, QDateTime> &chats,
                                       const QSet<QString> &companies, const QSet<QString> &filed, const QDateTime &now)
{
    const qint64 week = signalWeekNumber(now);
    const QString weekText = QString::number(week);
    const QList<SignalOrder> orders = readSignalOrders(orderRows);
    QList<ImportantEvent> events = moneyCandidates(orders, readSignalPayments(paymentRows), now, week, companies, filed);
    for (const SignalOrder &order : orders) {
        // Done, delivered or cancelled orders are neither overdue nor silent.
        if (isCancelledForSignals(order.status) || isDeliveredForMoney(order.status))
            continue;
        const qint64 id = order.id;
        // A date-only deadline is due at 10:00 of its day, as the agenda and the alarm read it.
        const QDateTime deadline = applyMidnightRule(moment(*order.deadline));
        if (deadline.isValid() && deadline < now) {
            const QString key = QStringLiteral("overdue-") + QString::number(id) + u'-' + weekText;
            if (!filed.contains(key))
                events.append({QStringLiteral("overdue"), QString(u'«' + orderTitle(*order.row) + u'»'),
                               QStringLiteral("Сдача была ") + formatDayMonth(deadline.date()) + QStringLiteral(", заказ не закрыт."),
                               QStringLiteral("task"), id, key});
            continue;
        }
        const QDateTime created = moment(*order.createdAt);
        if (!created.isValid() || created.msecsTo(now) < kStaleMs)
            continue;
        const QDateTime chat = chats.value(id);
        const QDateTime last = chat.isValid() && chat > created ? chat : created;
        const QString key = QStringLiteral("stale-") + QString::number(id) + u'-' + weekText;
        if (last.msecsTo(now) >= kStaleMs && !filed.contains(key))
            events.append({QStringLiteral("stale"), QString(u'«' + orderTitle(*order.row) + u'»'),
                           QStringLiteral("Ни сообщений, ни правок с ") + formatDayMonth(toLocalInstant(last).date())
                               + QStringLiteral(". Клиент молчит?"),
                           QStringLiteral("task"), id, key});
    }
    return events;
}

} // namespace

qint64 signalWeekNumber(const QDateTime &now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    return ms >= 0 ? ms / kWeekMs : -((-ms + kWeekMs - 1) / kWeekMs);
}

QList<ImportantEvent> moneySignalCandidates(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now,
                                            qint64 week, const QSet<QString> &companyClients, const QSet<QString> &filed)
{
    SignalPayments read;
    read.reserve(payments.size());
    for (auto it = payments.cbegin(); it != payments.cend(); ++it) {
        QList<SignalPayment> &pays = read[it.key()];
        for (const Row &p : it.value())
            pays.append(readSignalPayment(p).second);
    }
    return moneyCandidates(readSignalOrders(orders), read, now, week, companyClients, filed);
}

QCoro::Task<void> generateSignals()
{
    if (g_running)
        co_return;
    g_running = true;
    ImportantEventsService &feed = ImportantEventsService::instance();
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        // Only the columns the rules read: an order's checklist and body are never looked at here.
        const Rows orders = listOrderColumns(*db, signalOrderColumns());
        const Rows payments = listPaymentColumns(*db, signalPaymentColumns());
        const QDateTime now = asInstant(Clock::instance().now());
        co_await feed.loadImportantDedupKeys();
        // Texts are written only for what is not filed yet.
        const QSet<QString> filed = co_await feed.storedDedupKeys();
        const QHash<qint64, QDateTime> chats = chatTimes(*db);
        QSet<QString> companies;
        for (const Row &c : listClients(*db))
            if (!signalText(c.value(QStringLiteral("company"))).trimmed().isEmpty())
                companies.insert(signalText(c.value(QStringLiteral("name"))).trimmed().toLower());
        QCoro::Task<int> filing = feed.addImportantEvents(signalCandidates(orders, payments, chats, companies, filed, now));
        co_await std::move(filing);
    } catch (...) {
    }
    feed.dropImportantDedupKeys();
    g_running = false;
}

} // namespace tarvolen
