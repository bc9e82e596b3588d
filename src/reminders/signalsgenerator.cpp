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

#include <QRegularExpression>
#include <cmath>

namespace tarvolen {

namespace {

constexpr qint64 kWeekMs = 604'800'000;
constexpr qint64 kStaleMs = 7LL * 24 * 3600 * 1000;

bool g_running = false;

QString signalText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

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

bool isDoneForSignals(const QString &lowerStatus)
{
    static const QRegularExpression done(QStringLiteral("заверш|выполн|готов|отмен|сдан|закрыт"));
    return done.match(lowerStatus).hasMatch();
}

bool isDeliveredForMoney(const QString &lowerStatus)
{
    for (const char16_t *w : {u"заверш", u"выполн", u"готов", u"сдан", u"закрыт"})
        if (lowerStatus.contains(QStringView(w)))
            return true;
    return false;
}

QDateTime moment(const QVariant &v)
{
    const QDateTime t = parseIsoInstant(signalText(v).trimmed());
    return t.isValid() && t.date().year() >= 1 && t.date().year() <= 9999 ? t : QDateTime();
}

double kopecks(double x) { return std::round(x * 100) / 100; }

// The last message time of each order's chat; a row read later wins.
QHash<qint64, QDateTime> chatTimes(Database &db)
{
    QHash<qint64, QDateTime> out;
    const Rows rows = db.query(QStringLiteral("chats"), {QStringLiteral("taskId"), QStringLiteral("lastMessageAt")},
                               QStringLiteral("taskId IS NOT NULL"));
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

} // namespace

qint64 signalWeekNumber(const QDateTime &now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    return ms >= 0 ? ms / kWeekMs : -((-ms + kWeekMs - 1) / kWeekMs);
}

QList<ImportantEvent> moneySignalCandidates(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now,
                                            qint64 week, const QSet<QString> &companyClients, const QSet<QString> &filed)
{
    QList<ImportantEvent> out;
    const QDate today = now.date();
    QString taxMode = Prefs::instance().string(QStringLiteral("taxMode"));
    if (taxMode.isEmpty())
        taxMode = QStringLiteral("npd");
    const TaxSettings settings = loadTaxSettings();
    const QDate thisMonth(today.year(), today.month(), 1);
    const PaidWindow lastMonth{localInstant(thisMonth.addMonths(-1)), localInstant(thisMonth)};
    const QString weekText = QString::number(week);

    double taxSum = 0;
    for (const Row &order : orders) {
        const QString status = signalText(order.value(QStringLiteral("status"))).toLower();
        if (status.contains(u"отмен"))
            continue;
        const qint64 id = order.value(QStringLiteral("id")).toLongLong();
        const bool done = isDeliveredForMoney(status);
        const Rows pays = payments.value(id);
        const double budget = amountValue(order.value(QStringLiteral("amount")));
        const double fee = amountValue(order.value(QStringLiteral("fee")));
        const double income = fee > 0 ? fee : budget;

        for (const Row &p : pays) {
            if (!signalText(p.value(QStringLiteral("paidAt"))).trimmed().isEmpty())
                continue;
            const QDateTime planned = moment(p.value(QStringLiteral("plannedAt")));
            if (!planned.isValid() || planned.date() >= today)
                continue;
            const QString key = QStringLiteral("payoverdue-") + signalText(p.value(QStringLiteral("id"))) + u'-' + weekText;
            if (filed.contains(key))
                continue;
            out.append({QStringLiteral("money"), QStringLiteral("Оплата просрочена: ") + who(order),
                        QStringLiteral("Обещали ") + formatMoney(paymentAmount(p)) + QStringLiteral(" к ")
                            + formatDayMonth(planned.date()) + QStringLiteral(", платёж не пришёл. Напомнить клиенту?"),
                        QStringLiteral("task"), id, key});
        }

        const QString restKey = QStringLiteral("payrest-") + QString::number(id) + u'-' + weekText;
        if (done && !pays.isEmpty() && !filed.contains(restKey)) {
            const double rest = kopecks(std::max(0.0, income - computeReceivedIncome(true, pays, budget, income, now)));
            if (rest > 0)
                out.append({QStringLiteral("money"), QStringLiteral("Заказ сдан, оплата не закрыта: ") + who(order),
                            QStringLiteral("Осталось получить ") + formatMoney(rest) + u'.', QStringLiteral("task"), id, restKey});
        }

        double percent = amountValue(order.value(QStringLiteral("taxPercent")));
        if (!(percent > 0)) {
            const QString client = signalText(order.value(QStringLiteral("clientName"))).trimmed().toLower();
            percent = taxPercentForClient(settings, companyClients.contains(client));
        }
        if (!(percent > 0))
            continue;
        double received = sumPaidPayments(pays, lastMonth, now);
        if (received > 0) {
            if (taxMode == QLatin1String("none")) {
                received = 0;
            } else if (taxMode != QLatin1String("usn6") && income > 0) {
                if (income < budget)
                    received = received * income / budget;
                received = std::min(received, income);
            }
            taxSum += received * percent / 100;
        }
    }
    if (today.day() >= 20 && taxSum > 0 && taxMode != QLatin1String("none"))
        out.append({QStringLiteral("money"), QStringLiteral("Отложите на налог за прошлый месяц"),
                    u'≈' + formatMoney(taxSum) + QStringLiteral(" с полученного (по проценту заказов). НПД платится до 28-го."),
                    QString(), 0,
                    QStringLiteral("tax-") + QString::number(today.year()) + u'-'
                        + QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'))});
    return out;
}

QCoro::Task<void> generateSignals()
{
    if (g_running)
        co_return;
    g_running = true;
    ImportantEventsService &feed = ImportantEventsService::instance();
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        const Rows orders = listOrders(*db);
        const PaymentsByOrder payments = paymentsByOrder(*db);
        const QDateTime now = asInstant(Clock::instance().now());
        co_await feed.loadImportantDedupKeys();
        // Texts are written only for what is not filed yet.
        const QSet<QString> filed = co_await feed.storedDedupKeys();
        const QHash<qint64, QDateTime> chats = chatTimes(*db);
        QSet<QString> companies;
        for (const Row &c : listClients(*db))
            if (!signalText(c.value(QStringLiteral("company"))).trimmed().isEmpty())
                companies.insert(signalText(c.value(QStringLiteral("name"))).trimmed().toLower());
        const qint64 week = signalWeekNumber(now);
        const QString weekText = QString::number(week);

        QList<ImportantEvent> events = moneySignalCandidates(orders, payments, now, week, companies, filed);
        for (const Row &order : orders) {
            if (isDoneForSignals(signalText(order.value(QStringLiteral("status"))).toLower()))
                continue;
            const qint64 id = order.value(QStringLiteral("id")).toLongLong();
            const QString title = u'«' + orderTitle(order) + u'»';
            // A date-only deadline is due at 10:00 of its day, as the agenda and the alarm read it.
            const QDateTime deadline = applyMidnightRule(moment(order.value(QStringLiteral("deadline"))));
            if (deadline.isValid() && deadline < now) {
                const QString key = QStringLiteral("overdue-") + QString::number(id) + u'-' + weekText;
                if (!filed.contains(key))
                    events.append({QStringLiteral("overdue"), title,
                                   QStringLiteral("Сдача была ") + formatDayMonth(deadline.date())
                                       + QStringLiteral(", заказ не закрыт."),
                                   QStringLiteral("task"), id, key});
                continue;
            }
            const QDateTime created = moment(order.value(QStringLiteral("createdAt")));
            if (!created.isValid() || created.msecsTo(now) < kStaleMs)
                continue;
            const QDateTime chat = chats.value(id);
            const QDateTime last = chat.isValid() && chat > created ? chat : created;
            const QString key = QStringLiteral("stale-") + QString::number(id) + u'-' + weekText;
            if (last.msecsTo(now) >= kStaleMs && !filed.contains(key))
                events.append({QStringLiteral("stale"), title,
                               QStringLiteral("Ни сообщений, ни правок с ") + formatDayMonth(toLocalInstant(last).date())
                                   + QStringLiteral(". Клиент молчит?"),
                               QStringLiteral("task"), id, key});
        }
        QCoro::Task<int> filing = feed.addImportantEvents(std::move(events));
        co_await std::move(filing);
    } catch (...) {
    }
    feed.dropImportantDedupKeys();
    g_running = false;
}

} // namespace tarvolen
