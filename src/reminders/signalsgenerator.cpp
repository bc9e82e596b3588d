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

#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <optional>

namespace tarvolen {

namespace {

constexpr qint64 kWeekMs = 604'800'000;
constexpr qint64 kStaleMs = 7LL * 24 * 3600 * 1000;

bool g_running = false;

QString signalText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A missing column reads as null, as Row::value answers it.
const QVariant kNoValue;

// The text a value holds, without a copy; null for any other type.
const QString *heldText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
}

bool isDeliveredForMoney(const QString &lowerStatus)
{
    for (const char16_t *w : {u"заверш", u"выполн", u"готов", u"сдан", u"закрыт"})
        if (lowerStatus.contains(QStringView(w)))
            return true;
    return false;
}

bool isCancelledForSignals(const QString &lowerStatus) { return lowerStatus.contains(u"отмен"); }

// Stored times read by their local day where the day settles a rule. A text in
// the zone-less form the app writes ("yyyy-MM-dd", or with "THH:mm:ss" and an
// optional ".zzz") names a moment of the day it names when that day has no
// zone transition, so a day far enough from today decides a comparison without
// building the moment. Any other text, or a day with a transition, is parsed.
class SignalDays
{
public:
    explicit SignalDays(const QDateTime &now)
        : m_today(now.date().toJulianDay())
    {
    }
    // The text's day minus today.
    std::optional<qint64> offset(const QVariant &v)
    {
        const QString *text = heldText(v);
        if (!text)
            return std::nullopt;
        const qint64 day = plainDay(*text);
        if (day < 0 || !steady(day))
            return std::nullopt;
        return day - m_today;
    }

private:
    static int digitsAt(const QString &s, qsizetype at, qsizetype n)
    {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    }
    // The Julian day of a zone-less stored time; -1 for any other text.
    static qint64 plainDay(const QString &s)
    {
        const qsizetype n = s.size();
        if ((n != 10 && n != 19 && n != 23) || s.at(4) != u'-' || s.at(7) != u'-')
            return -1;
        const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
        if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
            return -1;
        if (n > 10) {
            if (s.at(10) != u'T' || s.at(13) != u':' || s.at(16) != u':')
                return -1;
            const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
            if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
                return -1;
            if (n == 23 && (s.at(19) != u'.' || digitsAt(s, 20, 3) < 0))
                return -1;
        }
        // The Gregorian day number, as QDate counts it.
        const int a = (14 - mo) / 12;
        const qint64 yy = y + 4800 - a, mm = mo + 12 * a - 3;
        return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    }
    static int daysInMonth(int y, int mo)
    {
        static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        return mo == 2 && leap ? 29 : days[mo - 1];
    }
    // One offset from its midnight to the next: every wall time of it exists once.
    // The days near today are kept in a table, the rest in a hash.
    bool steady(qint64 day)
    {
        const qint64 slot = day - m_today + kNear;
        if (slot >= 0 && slot < 2 * kNear) {
            qint8 &known = m_near[size_t(slot)];
            if (known < 0)
                known = workOutSteady(day) ? 1 : 0;
            return known == 1;
        }
        auto it = m_steady.constFind(day);
        if (it != m_steady.constEnd())
            return *it;
        const bool ok = workOutSteady(day);
        m_steady.insert(day, ok);
        return ok;
    }
    static bool workOutSteady(qint64 day)
    {
        const QDate date = QDate::fromJulianDay(day);
        const QDateTime first = localInstant(date), next = localInstant(date.addDays(1));
        return first.isValid() && next.isValid() && first.offsetFromUtc() == next.offsetFromUtc()
               && first.msecsTo(next) == 86'400'000 && first.date() == date && first.time() == QTime(0, 0);
    }

    static constexpr qint64 kNear = 512;
    std::array<qint8, 2 * kNear> m_near = filledNear();
    static constexpr std::array<qint8, 2 * kNear> filledNear()
    {
        std::array<qint8, 2 * kNear> a{};
        for (qint8 &v : a)
            v = -1;
        return a;
    }
    qint64 m_today;
    QHash<qint64, bool> m_steady;
};

// One order as the generator reads it: where each column sits in the row,
// found in one walk over it (a row is a map: a walk visits each entry once,
// while a lookup per column descends it again). Values are read in place,
// and a date is parsed only where a rule asks for it.
struct SignalOrder
{
    qint64 id = 0;
    bool cancelled = false, delivered = false;
    const QVariant *amount = &kNoValue, *fee = &kNoValue, *taxPercent = &kNoValue, *clientName = &kNoValue,
                   *deadline = &kNoValue, *createdAt = &kNoValue;
};

// One payment's columns in place; whether it is a promise, and a late one,
// is worked out while its row is read.
struct SignalPayment
{
    const QVariant *id = &kNoValue, *paidAt = &kNoValue, *plannedAt = &kNoValue, *amount = &kNoValue;
    bool promise = false; // paidAt holds no text
    bool late = false;    // a promise planned before today
    // Its money facts as the money core reads them: paidAt and amount, all the sums here read.
    PaymentFacts facts() const
    {
        PaymentFacts f;
        f.paidAt = dateValue(*paidAt);
        f.amount = amountValue(*amount);
        return f;
    }
};
// An order has a few payments: they sit in the entry itself.
using SignalPaymentList = QVarLengthArray<SignalPayment, 4>;
using SignalPayments = QHash<qint64, SignalPaymentList>;

// An order's title and client as the texts name them, read for new events only.
struct OrderNames
{
    QString title, client;
};
using OrderNamesById = QHash<qint64, OrderNames>;

OrderNames namesOf(const QVariant &title, const QVariant &client) { return {signalText(title), signalText(client)}; }

QString orderTitle(const OrderNames &order) { return order.title.isEmpty() ? QStringLiteral("Без названия") : order.title; }

QString who(const OrderNames &order)
{
    const QString title = orderTitle(order);
    if (order.client.isEmpty())
        return QString(u'«' + title + u'»');
    return QString(order.client + QStringLiteral(" («") + title + QStringLiteral("»)"));
}

// A candidate whose title names its order: "«title»" or who, after a prefix,
// written once the names of the new events' orders are read.
struct PendingEvent
{
    enum class Names { None, Quoted, Who };
    ImportantEvent event;
    Names names = Names::None;
    QString prefix;
};

QDateTime moment(const QVariant &v)
{
    const QDateTime t = parseIsoInstant(signalText(v).trimmed());
    return t.isValid() && t.date().year() >= 1 && t.date().year() <= 9999 ? t : QDateTime();
}

double kopecks(double x) { return std::round(x * 100) / 100; }

// Column names compared by length first: a walk meets every column of the row.
const QString kSignalId = QStringLiteral("id"), kSignalStatus = QStringLiteral("status"),
              kSignalAmount = QStringLiteral("amount"), kSignalFee = QStringLiteral("fee"),
              kSignalTaxPercent = QStringLiteral("taxPercent"), kSignalClientName = QStringLiteral("clientName"),
              kSignalDeadline = QStringLiteral("deadline"), kSignalCreatedAt = QStringLiteral("createdAt"),
              kSignalTaskId = QStringLiteral("taskId"), kSignalPaidAt = QStringLiteral("paidAt"),
              kSignalPlannedAt = QStringLiteral("plannedAt"), kSignalLastMessageAt = QStringLiteral("lastMessageAt");

// An order's status as the rules read it; orders share a few statuses, so
// each distinct text is lowered and searched once per run.
struct StatusFlags
{
    bool cancelled = false, delivered = false;
};
using StatusMemo = QHash<QString, StatusFlags>;

StatusFlags statusFlags(const QVariant &v, StatusMemo &memo)
{
    const QString *held = heldText(v);
    const QString text = held ? *held : signalText(v);
    auto it = memo.constFind(text);
    if (it != memo.constEnd())
        return *it;
    const QString lower = text.toLower();
    const StatusFlags f{isCancelledForSignals(lower), isDeliveredForMoney(lower)};
    if (memo.size() < 64)
        memo.insert(text, f);
    return f;
}

SignalOrder readSignalOrder(const Row &order, StatusMemo &statuses)
{
    SignalOrder o;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        const QString &column = it.key();
        switch (column.size()) {
        case 2:
            if (column == kSignalId)
                o.id = it->toLongLong();
            break;
        case 3:
            if (column == kSignalFee)
                o.fee = &*it;
            break;
        case 6:
            if (column == kSignalStatus) {
                const StatusFlags f = statusFlags(*it, statuses);
                o.cancelled = f.cancelled;
                o.delivered = f.delivered;
            } else if (column == kSignalAmount) {
                o.amount = &*it;
            }
            break;
        case 8:
            if (column == kSignalDeadline)
                o.deadline = &*it;
            break;
        case 9:
            if (column == kSignalCreatedAt)
                o.createdAt = &*it;
            break;
        case 10:
            if (column == kSignalTaxPercent)
                o.taxPercent = &*it;
            else if (column == kSignalClientName)
                o.clientName = &*it;
            break;
        default:
            break;
        }
    }
    return o;
}

// The payment's order id and where its columns sit.
// A promise's plannedAt before today (the local day of its moment).
bool plannedBeforeToday(const QVariant &plannedAt, SignalDays &days, const QDate &today)
{
    if (const std::optional<qint64> off = days.offset(plannedAt))
        return *off < 0;
    const QDateTime planned = moment(plannedAt);
    return planned.isValid() && planned.date() < today;
}

std::pair<qint64, SignalPayment> readSignalPayment(const Row &p, SignalDays &days, const QDate &today)
{
    SignalPayment out;
    qint64 taskId = 0;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        const QString &column = it.key();
        switch (column.size()) {
        case 2:
            if (column == kSignalId)
                out.id = &*it;
            break;
        case 6:
            if (column == kSignalTaskId)
                taskId = it->toLongLong();
            else if (column == kSignalPaidAt)
                out.paidAt = &*it;
            else if (column == kSignalAmount)
                out.amount = &*it;
            break;
        case 9:
            if (column == kSignalPlannedAt)
                out.plannedAt = &*it;
            break;
        default:
            break;
        }
    }
    if (const QString *text = heldText(*out.paidAt))
        out.promise = QStringView(*text).trimmed().isEmpty();
    else
        out.promise = signalText(*out.paidAt).trimmed().isEmpty();
    out.late = out.promise && plannedBeforeToday(*out.plannedAt, days, today);
    return {taskId, out};
}

// Each order's payments in id order, as paymentsByOrder groups them. The rows
// come sorted by taskId descending, then id, and the orders by id descending,
// so one walk pairs them without a table of all payments. Orders asked for out
// of that order, or rows whose taskId is not an integer (the app never writes
// one), are answered from a hash built over every row, which pairs anything.
class SignalPaymentSource
{
public:
    SignalPaymentSource(const Rows &sortedRows, SignalDays &days, const QDate &today, bool merge)
        : m_rows(sortedRows)
        , m_days(days)
        , m_today(today)
        , m_merge(merge)
    {
    }

    void of(qint64 orderId, SignalPaymentList &out)
    {
        out.clear();
        if (!m_merge || (m_asked && orderId >= m_last)) {
            fromHash(orderId, out);
            return;
        }
        m_asked = true;
        m_last = orderId;
        for (;;) {
            if (!m_peeked) {
                if (m_next >= m_rows.size())
                    return;
                m_peek = readSignalPayment(m_rows.at(m_next++), m_days, m_today);
                m_peeked = true;
            }
            if (m_peek.first > orderId) { // no such order among those read
                m_peeked = false;
                continue;
            }
            if (m_peek.first < orderId) // a later order's
                return;
            out.append(m_peek.second);
            m_peeked = false;
        }
    }

private:
    void fromHash(qint64 orderId, SignalPaymentList &out)
    {
        if (!m_hashBuilt) {
            m_hashBuilt = true;
            // In id order within each order, as the rows were sorted.
            for (const Row &p : m_rows) {
                const std::pair<qint64, SignalPayment> read = readSignalPayment(p, m_days, m_today);
                m_hash[read.first].append(read.second);
            }
            if (!m_merge)
                for (SignalPaymentList &pays : m_hash)
                    std::stable_sort(pays.begin(), pays.end(), [](const SignalPayment &a, const SignalPayment &b) {
                        return a.id->toLongLong() < b.id->toLongLong();
                    });
        }
        auto found = m_hash.constFind(orderId);
        if (found != m_hash.constEnd())
            out = *found;
    }

    const Rows &m_rows;
    SignalDays &m_days;
    const QDate m_today;
    const bool m_merge;
    qsizetype m_next = 0;
    bool m_peeked = false, m_asked = false, m_hashBuilt = false;
    std::pair<qint64, SignalPayment> m_peek;
    qint64 m_last = 0;
    SignalPayments m_hash;
};

QList<PaymentFacts> factsOf(const SignalPaymentList &pays)
{
    QList<PaymentFacts> out;
    out.reserve(pays.size());
    for (const SignalPayment &p : pays)
        out.append(p.facts());
    return out;
}

// An order chat's last message, where it is stored: its moment is built only
// where its day does not settle the rule.
struct ChatActivity
{
    const QVariant *at = &kNoValue;
    std::optional<qint64> dayOffset;
};

// The last message time of each order's chat that is a date; a row read later
// wins. The values stay in `rows`, which must outlive the map.
QHash<qint64, ChatActivity> chatTimes(const Rows &rows, SignalDays &days)
{
    QHash<qint64, ChatActivity> out;
    out.reserve(rows.size());
    for (const Row &r : rows) {
        const QVariant *task = &kNoValue, *at = &kNoValue;
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            if (it.key() == kSignalTaskId)
                task = &*it;
            else if (it.key() == kSignalLastMessageAt)
                at = &*it;
        }
        bool ok = false;
        const qint64 id = task->toLongLong(&ok);
        if (!ok || (task->typeId() != QMetaType::LongLong && task->typeId() != QMetaType::Int))
            continue;
        const std::optional<qint64> off = days.offset(*at);
        if (off || moment(*at).isValid())
            out.insert(id, ChatActivity{at, off});
    }
    return out;
}

Rows chatRows(Database &db)
{
    return db.query(QStringLiteral("chats"), {QStringLiteral("taskId"), QStringLiteral("lastMessageAt")},
                    QStringLiteral("taskId IS NOT NULL"));
}

// The names of the orders the new events are about, in one read of just them.
OrderNamesById readOrderNames(Database &db, const QList<PendingEvent> &pending)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const PendingEvent &p : pending)
        if (p.names != PendingEvent::Names::None && !seen.contains(p.event.refId)) {
            seen.insert(p.event.refId);
            ids.append(p.event.refId);
        }
    OrderNamesById out;
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, ids.size() - from);
        QVariantList args;
        args.reserve(n);
        QString marks;
        for (qsizetype i = 0; i < n; ++i) {
            args.append(ids.at(from + i));
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        }
        db.scan(QStringLiteral("SELECT id, title, clientName FROM notes WHERE id IN (") + marks + u')', args,
                [&out](const RowCursor &row) {
                    out.insert(row.integer(0), namesOf(row.value(1), row.value(2)));
                });
    }
    return out;
}

QList<ImportantEvent> withNames(QList<PendingEvent> pending, const OrderNamesById &names)
{
    QList<ImportantEvent> out;
    out.reserve(pending.size());
    for (PendingEvent &p : pending) {
        if (p.names != PendingEvent::Names::None) {
            const OrderNames order = names.value(p.event.refId);
            p.event.title = p.names == PendingEvent::Names::Who ? QString(p.prefix + who(order))
                                                                 : QString(p.prefix + u'«' + orderTitle(order) + u'»');
        }
        out.append(std::move(p.event));
    }
    return out;
}

// Whether a deadline has passed: a day two or more away from today settles it
// (the midnight rule moves a moment within its day), a nearer one is parsed.
bool deadlinePassed(const QVariant &deadline, SignalDays &days, const QDateTime &now)
{
    if (const std::optional<qint64> off = days.offset(deadline); off && (*off <= -2 || *off >= 2))
        return *off < 0;
    // A date-only deadline is due at 10:00 of its day, as the agenda and the alarm read it.
    const QDateTime at = applyMidnightRule(moment(deadline));
    return at.isValid() && at < now;
}

// Whether a stored time lies a week or more before now: five days or fewer
// back is always less, nine or more always more; between them it is parsed.
// Nothing for a value that is no date.
std::optional<bool> weekOld(const QVariant &v, std::optional<qint64> dayOffset, const QDateTime &now)
{
    if (dayOffset && (*dayOffset >= -5 || *dayOffset <= -9))
        return *dayOffset <= -9;
    const QDateTime at = moment(v);
    if (!at.isValid())
        return std::nullopt;
    return at.msecsTo(now) >= kStaleMs;
}

// One run's candidates, worked out order by order while the order's row is at
// hand: its money ones (late payments, the rest after delivery, its share of
// the tax line), then its overdue delivery or silence. The feed files the
// money ones first and the tax line last among them.
class SignalScan
{
public:
    SignalScan(const QDateTime &now, qint64 week, const QSet<QString> &companyClients, const QSet<QString> &filed,
               SignalDays &days)
        : m_now(now)
        , m_today(now.date())
        , m_weekText(QString::number(week))
        , m_companies(companyClients)
        , m_filed(filed)
        , m_days(days)
    {
        m_taxMode = Prefs::instance().string(QStringLiteral("taxMode"));
        if (m_taxMode.isEmpty())
            m_taxMode = QStringLiteral("npd");
        // The tax line is filed from the 20th; before that its sum is not read.
        m_taxDue = m_today.day() >= 20 && m_taxMode != QLatin1String("none");
        m_settings = loadTaxSettings();
        const QDate thisMonth(m_today.year(), m_today.month(), 1);
        m_lastMonth = PaidWindow{localInstant(thisMonth.addMonths(-1)), localInstant(thisMonth)};
    }

    void money(const SignalOrder &order, const SignalPaymentList &pays)
    {
        if (order.cancelled)
            return;
        const qint64 id = order.id;
        const bool done = order.delivered;
        for (const SignalPayment &p : pays) {
            if (!p.late)
                continue;
            const QString key = QStringLiteral("payoverdue-") + signalText(*p.id) + u'-' + m_weekText;
            if (m_filed.contains(key))
                continue;
            m_money.append({{QStringLiteral("money"), QString(),
                             QStringLiteral("Обещали ") + formatMoney(amountValue(*p.amount)) + QStringLiteral(" к ")
                                 + formatDayMonth(moment(*p.plannedAt).date()) + QStringLiteral(", платёж не пришёл. Напомнить клиенту?"),
                             QStringLiteral("task"), id, key},
                            PendingEvent::Names::Who,
                            QStringLiteral("Оплата просрочена: ")});
        }

        const QString restKey = done && !pays.isEmpty() ? QStringLiteral("payrest-") + QString::number(id) + u'-' + m_weekText : QString();
        const bool restAsked = done && !pays.isEmpty() && !m_filed.contains(restKey);
        if (!restAsked && !m_taxDue)
            return;
        const double budget = amountValue(*order.amount);
        const double fee = amountValue(*order.fee);
        const double income = fee > 0 ? fee : budget;
        const QList<PaymentFacts> facts = factsOf(pays);

        if (restAsked) {
            const double rest = kopecks(std::max(0.0, income - computeReceivedIncome(true, facts, budget, income, m_now)));
            if (rest > 0)
                m_money.append({{QStringLiteral("money"), QString(), QStringLiteral("Осталось получить ") + formatMoney(rest) + u'.',
                                 QStringLiteral("task"), id, restKey},
                                PendingEvent::Names::Who,
                                QStringLiteral("Заказ сдан, оплата не закрыта: ")});
        }
        if (!m_taxDue)
            return;

        double percent = amountValue(*order.taxPercent);
        if (!(percent > 0)) {
            const QString client = signalText(*order.clientName).trimmed().toLower();
            percent = taxPercentForClient(m_settings, m_companies.contains(client));
        }
        if (!(percent > 0))
            return;
        double received = sumPaidPayments(facts, m_lastMonth, m_now);
        if (received > 0) {
            if (m_taxMode != QLatin1String("usn6") && income > 0) {
                if (income < budget)
                    received = received * income / budget;
                received = std::min(received, income);
            }
            m_taxSum += received * percent / 100;
        }
    }

    void activity(const SignalOrder &order, const QHash<qint64, ChatActivity> &chats)
    {
        // Done, delivered or cancelled orders are neither overdue nor silent.
        if (order.cancelled || order.delivered)
            return;
        const qint64 id = order.id;
        if (deadlinePassed(*order.deadline, m_days, m_now)) {
            const QString key = QStringLiteral("overdue-") + QString::number(id) + u'-' + m_weekText;
            if (!m_filed.contains(key))
                m_other.append({{QStringLiteral("overdue"), QString(),
                                 QStringLiteral("Сдача была ") + formatDayMonth(applyMidnightRule(moment(*order.deadline)).date())
                                     + QStringLiteral(", заказ не закрыт."),
                                 QStringLiteral("task"), id, key},
                                PendingEvent::Names::Quoted,
                                QString()});
            return;
        }
        // Silent: created a week ago or more, and no chat message since (a later one would be the last activity).
        if (weekOld(*order.createdAt, m_days.offset(*order.createdAt), m_now) != true)
            return;
        auto chat = chats.constFind(id);
        if (chat != chats.constEnd() && weekOld(*chat->at, chat->dayOffset, m_now) != true)
            return;
        const QString key = QStringLiteral("stale-") + QString::number(id) + u'-' + m_weekText;
        if (m_filed.contains(key))
            return;
        const QDateTime created = moment(*order.createdAt);
        const QDateTime chatAt = chat == chats.constEnd() ? QDateTime() : moment(*chat->at);
        const QDateTime last = chatAt.isValid() && chatAt > created ? chatAt : created;
        m_other.append({{QStringLiteral("stale"), QString(),
                         QStringLiteral("Ни сообщений, ни правок с ") + formatDayMonth(toLocalInstant(last).date())
                             + QStringLiteral(". Клиент молчит?"),
                         QStringLiteral("task"), id, key},
                        PendingEvent::Names::Quoted,
                        QString()});
    }

    // The candidates in filing order; their titles still to be written.
    QList<PendingEvent> finish()
    {
        QList<PendingEvent> out = std::move(m_money);
        const QString taxKey = QStringLiteral("tax-") + QString::number(m_today.year()) + u'-'
                               + QStringLiteral("%1").arg(m_today.month(), 2, 10, QLatin1Char('0'));
        if (m_taxDue && m_taxSum > 0 && !m_filed.contains(taxKey))
            out.append(PendingEvent{{QStringLiteral("money"), QStringLiteral("Отложите на налог за прошлый месяц"),
                         u'≈' + formatMoney(m_taxSum) + QStringLiteral(" с полученного (по проценту заказов). НПД платится до 28-го."),
                                    QString(), 0, taxKey},
                                    PendingEvent::Names::None, QString()});
        out.append(m_other);
        return out;
    }

    // Whether the tax line's share is summed in this run, so each order's
    // percent and client are read.
    bool taxDue() const { return m_taxDue; }

private:
    const QDateTime m_now;
    const QDate m_today;
    const QString m_weekText;
    const QSet<QString> &m_companies;
    const QSet<QString> &m_filed;
    SignalDays &m_days;
    QString m_taxMode;
    bool m_taxDue = false;
    TaxSettings m_settings;
    PaidWindow m_lastMonth;
    double m_taxSum = 0;
    QList<PendingEvent> m_money, m_other;
};

} // namespace

qint64 signalWeekNumber(const QDateTime &now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    return ms >= 0 ? ms / kWeekMs : -((-ms + kWeekMs - 1) / kWeekMs);
}

QList<ImportantEvent> moneySignalCandidates(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now,
                                            qint64 week, const QSet<QString> &companyClients, const QSet<QString> &filed)
{
    SignalDays days(now);
    SignalPayments read;
    read.reserve(payments.size());
    for (auto it = payments.cbegin(); it != payments.cend(); ++it) {
        SignalPaymentList &pays = read[it.key()];
        for (const Row &p : it.value())
            pays.append(readSignalPayment(p, days, now.date()).second);
    }
    const SignalPaymentList none;
    SignalScan scan(now, week, companyClients, filed, days);
    StatusMemo statuses;
    OrderNamesById names;
    for (const Row &row : orders) {
        const SignalOrder order = readSignalOrder(row, statuses);
        names.insert(order.id, namesOf(row.value(QStringLiteral("title")), row.value(QStringLiteral("clientName"))));
        auto found = read.constFind(order.id);
        scan.money(order, found == read.constEnd() ? none : *found);
    }
    return withNames(scan.finish(), names);
}

// The order columns the rules read: the titles and clients are read for new
// events only, the percent and the client for the tax line only.
const QStringList &signalOrderColumns(bool taxDue)
{
    static const QStringList columns{QStringLiteral("id"),     QStringLiteral("status"),   QStringLiteral("amount"),
                                     QStringLiteral("fee"),    QStringLiteral("deadline"), QStringLiteral("createdAt")};
    static const QStringList withTax = columns + QStringList{QStringLiteral("taxPercent"), QStringLiteral("clientName")};
    return taxDue ? withTax : columns;
}

const QStringList &signalPaymentColumns()
{
    static const QStringList columns{QStringLiteral("id"), QStringLiteral("taskId"), QStringLiteral("amount"),
                                     QStringLiteral("paidAt"), QStringLiteral("plannedAt")};
    return columns;
}

QCoro::Task<void> generateSignals()
{
    if (g_running)
        co_return;
    g_running = true;
    ImportantEventsService &feed = ImportantEventsService::instance();
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        // The keys first: from here to the filing nothing waits, so every
        // read below sees the same rows.
        const QSet<QString> filed = co_await feed.loadImportantDedupKeys();
        const QDateTime now = asInstant(Clock::instance().now());
        SignalDays days(now);
        QSet<QString> companies;
        SignalScan scan(now, signalWeekNumber(now), companies, filed, days);
        if (scan.taxDue())
            for (const Row &c : listClients(*db))
                if (!signalText(c.value(QStringLiteral("company"))).trimmed().isEmpty())
                    companies.insert(signalText(c.value(QStringLiteral("name"))).trimmed().toLower());
        // Only the columns the rules read: an order's checklist and body are never looked at here.
        const Rows orders = listOrderColumns(*db, signalOrderColumns(scan.taxDue()));
        // Sorted as the orders are, so each order's payments come next in turn;
        // a taskId that is not an integer would sort out of step with them.
        const Rows payments = db->query(QStringLiteral("payments"), signalPaymentColumns(), {}, {}, QStringLiteral("taskId DESC, id"));
        const bool odd = !db->query(QStringLiteral("payments"), {QStringLiteral("id")}, QStringLiteral("typeof(taskId) <> 'integer'"), {},
                                    {}, 1)
                              .isEmpty();
        const Rows chats = chatRows(*db);
        const QHash<qint64, ChatActivity> chatAt = chatTimes(chats, days);
        SignalPaymentSource source(payments, days, now.date(), !odd);
        SignalPaymentList pays;
        StatusMemo statuses;
        for (const Row &row : orders) {
            const SignalOrder order = readSignalOrder(row, statuses);
            source.of(order.id, pays);
            scan.money(order, pays);
            scan.activity(order, chatAt);
        }
        QList<PendingEvent> pending = scan.finish();
        const OrderNamesById names = readOrderNames(*db, pending);
        QCoro::Task<int> filing = feed.addImportantEvents(withNames(std::move(pending), names));
        co_await std::move(filing);
    } catch (...) {
    }
    feed.dropImportantDedupKeys();
    g_running = false;
}

} // namespace tarvolen
