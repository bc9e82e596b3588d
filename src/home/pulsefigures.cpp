#include "pulsefigures.h"

#include "money/businessadvice.h"
#include "money/moneyfigures.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

const char16_t *const kPulseMonthsGenitive[12] = {u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
                                                   u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
const char16_t *const kPulseMonthsNominative[12] = {u"январь", u"февраль", u"март",     u"апрель",  u"май",    u"июнь",
                                                     u"июль",   u"август",  u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
const char16_t *const kPulseWeekdays[7] = {u"Понедельник", u"Вторник", u"Среда",      u"Четверг",
                                            u"Пятница",     u"Суббота", u"Воскресенье"};

QString pulseStr(const char *utf8) { return QString::fromUtf8(utf8); }

// NaN and infinity read as nothing: no "nan ₽" and no NaN bar width.
double pulseFinite(double v) { return std::isfinite(v) ? v : 0.0; }

bool pulseAbove0OrNaN(double v) { return v > 0 || std::isnan(v); }

QString pulseDayMonth(const QDate &d) { return QString::number(d.day()) + QLatin1Char(' ') + monthGenitive(d.month()); }

QString bucketTone(const QString &bucket)
{
    if (bucket == QLatin1String("overdue"))
        return QStringLiteral("red");
    if (bucket == QLatin1String("today"))
        return QStringLiteral("amber");
    if (bucket == QLatin1String("soon"))
        return QStringLiteral("accent");
    return QStringLiteral("#8E8CA8");
}

} // namespace

QString monthGenitive(int month) { return month >= 1 && month <= 12 ? QString::fromUtf16(kPulseMonthsGenitive[month - 1]) : QString(); }
QString monthNominative(int month) { return month >= 1 && month <= 12 ? QString::fromUtf16(kPulseMonthsNominative[month - 1]) : QString(); }
QString weekdayName(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(kPulseWeekdays[dayOfWeek - 1]) : QString(); }

// --- header ---

QString pulseGreeting(int hour, const QString &name)
{
    QString g = hour < 5    ? pulseStr("Доброй ночи")
                : hour < 12 ? pulseStr("Доброе утро")
                : hour < 18 ? pulseStr("Добрый день")
                            : pulseStr("Добрый вечер");
    const QString n = name.trimmed();
    if (!n.isEmpty())
        g += QStringLiteral(", ") + n;
    return g;
}

QDateTime pulseWeekEnd(const QDate &today) { return QDateTime(today.addDays(8 - today.dayOfWeek()), QTime(0, 0)); }

QString pulseDateLine(const QDate &today, const QVariantList &agenda)
{
    const QString date = weekdayName(today.dayOfWeek()) + QStringLiteral(", ") + pulseDayMonth(today);
    const QDateTime end = pulseWeekEnd(today);
    int count = 0;
    for (const QVariant &v : agenda) {
        const QDateTime at = v.toMap().value(QStringLiteral("at")).toDateTime();
        if (at.isValid() && at < end)
            ++count;
    }
    if (count == 0)
        return date + pulseStr(" · дедлайнов на этой неделе нет");
    return date + QStringLiteral(" · ") + QString::number(count) + QLatin1Char(' ')
           + pluralFormRu(count, pulseStr("дедлайн"), pulseStr("дедлайна"), pulseStr("дедлайнов"))
           + pulseStr(" на этой неделе");
}

QString pulseScopeChip(bool teamWorkspace, const QString &teamName)
{
    if (!teamWorkspace)
        return pulseStr("Личное дело");
    return QString(pulseStr("Команда ") + teamName).trimmed();
}

QStringList pulsePeriodLabels()
{
    return {pulseStr("Сегодня"), pulseStr("Неделя"), pulseStr("Месяц"), pulseStr("Полгода")};
}

PulsePeriod pulsePeriodAt(int index)
{
    switch (index) {
    case 0:
        return PulsePeriod::Today;
    case 1:
        return PulsePeriod::Week;
    case 3:
        return PulsePeriod::Half;
    default:
        return PulsePeriod::Month;
    }
}

// --- side column ---

QString limitPercentText(double share)
{
    const double pct = 100.0 * pulseFinite(share);
    if (share < 0.1)
        return QString::number(pct, 'f', 1) + QLatin1Char('%');
    return QString::number(qRound64(pct)) + QLatin1Char('%');
}

QVariantMap regimeLimitView(const MoneyPulse &pulse)
{
    const TaxRegime &regime = findTaxRegime(pulse.taxSettings.mode);
    if (!(regime.yearLimit > 0))
        return {{QStringLiteral("shown"), false}};
    const double share = pulseFinite(pulse.taxBaseYear) / regime.yearLimit;
    const QString tone = share >= 1 ? QStringLiteral("red") : share >= 0.8 ? QStringLiteral("amber") : QStringLiteral("green");
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("label"), QString(pulseStr("Лимит ") + regime.shortName + pulseStr(" за год"))},
            {QStringLiteral("percent"), limitPercentText(share)},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("dimmed"), !(share > 0)},
            {QStringLiteral("fill"), std::clamp(share, 0.0, 1.0)}};
}

QVariantMap nextTaxPaymentView(const MoneyPulse &pulse, const QDateTime &now)
{
    if (pulse.taxEstimate.payments.isEmpty())
        return {{QStringLiteral("shown"), false}};
    const TaxPayment &p = pulse.taxEstimate.payments.first();
    const int days = daysUntilDue(p, now);
    const QString when = days < 0    ? pulseStr("просрочено")
                         : days == 0 ? pulseStr("сегодня")
                                     : pulseStr("через ") + QString::number(days) + pulseStr(" дн");
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("title"), p.title},
            {QStringLiteral("when"), when},
            {QStringLiteral("tone"), days <= 7 ? QStringLiteral("amber") : QStringLiteral("secondary")}};
}

QVariantMap taxCardView(const MoneyPulse &pulse, const QDateTime &now)
{
    return {{QStringLiteral("regime"), findTaxRegime(pulse.taxSettings.mode).shortName},
            {QStringLiteral("amount"), formatMoney(pulse.taxEstimate.taxPlusContributions)},
            {QStringLiteral("limit"), regimeLimitView(pulse)},
            {QStringLiteral("payment"), nextTaxPaymentView(pulse, now)}};
}

QString chatAvatarText(const QString &title)
{
    const QString t = title.trimmed();
    if (t.isEmpty())
        return QStringLiteral("·");
    return t.left(2).toUpper();
}

QVariantMap messagesCardView(const QVariantList &chats)
{
    qint64 total = 0;
    QList<QVariantMap> rows;
    for (const QVariant &v : chats) {
        const QVariantMap m = v.toMap();
        total += m.value(QStringLiteral("unread")).toLongLong();
        rows << m;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("unread")).toLongLong() > b.value(QStringLiteral("unread")).toLongLong();
    });
    QVariantList shown;
    for (const QVariantMap &m : rows.mid(0, 3)) {
        const QString title = m.value(QStringLiteral("title")).toString().trimmed();
        shown << QVariantMap{{QStringLiteral("title"), title},
                             {QStringLiteral("preview"), m.value(QStringLiteral("lastPreview")).toString().trimmed()},
                             {QStringLiteral("unread"), m.value(QStringLiteral("unread")).toLongLong()},
                             {QStringLiteral("avatar"), chatAvatarText(title)}};
    }
    return {{QStringLiteral("overline"), QString(total < 1 ? pulseStr("СООБЩЕНИЯ") : pulseStr("СООБЩЕНИЯ · ") + QString::number(total))},
            {QStringLiteral("total"), total},
            {QStringLiteral("empty"), chats.isEmpty()},
            {QStringLiteral("rows"), shown}};
}

QVariantMap whatsNewView(const std::optional<PulseNotice> &notice, const QString &updateVersion,
                         const QList<PulseNewsItem> &news)
{
    QVariantMap out;
    QString banner;
    if (notice && !notice->text.trimmed().isEmpty()) {
        banner = QStringLiteral("notice");
        out.insert(QStringLiteral("noticeText"), notice->text);
        out.insert(QStringLiteral("noticeTone"), notice->level == QLatin1String("bad")    ? QStringLiteral("red")
                                                 : notice->level == QLatin1String("warn") ? QStringLiteral("amber")
                                                                                          : QStringLiteral("accent"));
        out.insert(QStringLiteral("noticeIcon"), notice->level == QLatin1String("info") ? QStringLiteral("info")
                                                                                         : QStringLiteral("triangle-alert"));
    } else if (!updateVersion.isEmpty()) {
        banner = QStringLiteral("update");
        out.insert(QStringLiteral("version"), QString(pulseStr("Доступна версия ") + updateVersion));
    }
    QVariantList items;
    for (const PulseNewsItem &n : news.mid(0, 3))
        items << QVariantMap{{QStringLiteral("title"), n.title},
                             {QStringLiteral("date"), n.publishedAt.isValid() ? formatDayMonthYear(n.publishedAt.date()) : QString()}};
    out.insert(QStringLiteral("banner"), banner);
    out.insert(QStringLiteral("news"), items);
    out.insert(QStringLiteral("shown"), !banner.isEmpty() || !items.isEmpty());
    return out;
}

// --- money and orders ---

QString statusShortLabel(const QString &status)
{
    const QString s = status.toLower();
    if (s.contains(pulseStr("нов")))
        return pulseStr("Новый");
    if (s.contains(pulseStr("провер")))
        return pulseStr("На проверке");
    if (!s.contains(pulseStr("заверш")) && !s.contains(pulseStr("выполн")) && !s.contains(pulseStr("готов")))
        return s.contains(pulseStr("отмен")) ? pulseStr("Отменён") : pulseStr("В работе");
    return pulseStr("Завершён");
}

QVariantList statusBreakdown(const MoneyPulse &pulse)
{
    struct Bucket
    {
        const char *key;
        const char *label;
        const char *colour;
    };
    static const Bucket buckets[] = {
        {"Новые", "Новые", "#8B93A1"}, {"В работе", "В работе", "#F5A623"}, {"На проверке", "Проверка", "#FF5A6A"}};
    QVariantList out;
    for (const Bucket &b : buckets) {
        const QString key = pulseStr(b.key);
        const double amount = pulseFinite(pulse.openIncomeByStatus.value(key, 0));
        const qint64 count = pulse.statusCounts.value(key, 0);
        if (!(amount > 0) && count < 1)
            continue;
        const QString label = pulseStr(b.label);
        out << QVariantMap{{QStringLiteral("colour"), QString::fromLatin1(b.colour)},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("amount"), amount},
                           {QStringLiteral("text"), QString(label + QLatin1Char(' ') + QString::number(count) + QStringLiteral(" · ")
                                                         + formatMoney(amount))}};
    }
    return out;
}

QVariantList profitItems(const MoneyPulse &pulse)
{
    QVariantList out;
    for (const OrderProfitRow &r : pulse.orderProfits.mid(0, 7)) {
        const double profit = pulseFinite(r.profit);
        QString note = statusShortLabel(r.status);
        if (!r.clientName.isEmpty())
            note += QStringLiteral(" · ") + r.clientName;
        out << QVariantMap{{QStringLiteral("label"), r.title},
                           {QStringLiteral("value"), std::abs(profit)},
                           {QStringLiteral("valueText"), QString(profit >= 0 ? QLatin1Char('+') + formatMoney(profit) : formatMoney(profit))},
                           {QStringLiteral("colour"), profit >= 0 ? QStringLiteral("#23C98C") : QStringLiteral("#FF5A6A")},
                           {QStringLiteral("note"), note},
                           {QStringLiteral("orderId"), r.orderId}};
    }
    return out;
}

QString debtorEnding(qint64 n)
{
    const qint64 last2 = n % 100;
    if (last2 >= 11 && last2 <= 14)
        return pulseStr("ов");
    const qint64 last = n % 10;
    if (last == 1)
        return {};
    if (last >= 2 && last <= 4)
        return pulseStr("а");
    return pulseStr("ов");
}

QVariantMap ordersCardView(const MoneyPulse &pulse)
{
    const QVariantList breakdown = statusBreakdown(pulse);
    QVariantList segments;
    for (const QVariant &v : breakdown) {
        const QVariantMap m = v.toMap();
        segments << QVariantMap{{QStringLiteral("tone"), m.value(QStringLiteral("colour"))},
                                {QStringLiteral("weight"), m.value(QStringLiteral("amount"))}};
    }
    return {{QStringLiteral("activeText"), QString(pulse.activeOrderCount != 0
                                               ? pulseStr("в работе ") + QString::number(pulse.activeOrderCount)
                                                     + QStringLiteral(" · ") + formatMoney(pulse.incomeInWork)
                                               : pulseStr("активных нет"))},
            {QStringLiteral("breakdown"), breakdown},
            {QStringLiteral("bar"), QVariantMap{{QStringLiteral("segments"), segments}}},
            {QStringLiteral("profits"), profitItems(pulse)}};
}

QVariantMap receivablesCardView(const MoneyPulse &pulse)
{
    const double total = pulse.receivableTotal;
    const double overdue = pulseFinite(pulse.overduePromised);
    double notDue = total - overdue;
    if (notDue < 0)
        notDue = 0;
    int longest = 0;
    for (const Receivable &r : pulse.topReceivables)
        longest = std::max(longest, r.maxOverdueDays);
    const qint64 hidden = pulse.topReceivables.size() - std::min<qint64>(3, pulse.topReceivables.size());
    QVariantList shown, all;
    for (int i = 0; i < pulse.topReceivables.size(); ++i) {
        const Receivable &r = pulse.topReceivables[i];
        const QString title = r.title.isEmpty() ? pulseStr("Без названия") : r.title;
        const bool late = r.maxOverdueDays >= 1;
        const QVariantMap row{
            {QStringLiteral("orderId"), r.orderId},
            {QStringLiteral("name"), r.clientName.isEmpty() ? title : r.clientName},
            {QStringLiteral("second"), QString(late ? pulseStr("просрочка ") + QString::number(r.maxOverdueDays) + pulseStr(" дн") : title)},
            {QStringLiteral("secondLate"), late},
            {QStringLiteral("dialogSecond"), QString(late ? title + pulseStr(" · просрочка ") + QString::number(r.maxOverdueDays) + pulseStr(" дн") : title)},
            {QStringLiteral("owed"), formatMoney(r.owed)}};
        all << row;
        if (i < 3)
            shown << row;
    }
    QString footer, footerFigure;
    if (pulse.avgPayDelayDays > 0) {
        footer = pulseStr("Платят в среднем за");
        footerFigure = QString::number(qRound64(pulse.avgPayDelayDays)) + pulseStr(" дн");
    } else if (hidden > 0) {
        footer = pulseStr("Нажмите — ещё ") + QString::number(hidden) + pulseStr(" должник") + debtorEnding(hidden);
    } else if (!pulse.topReceivables.isEmpty()) {
        footer = pulseStr("Нажмите — все должники");
    }
    // Nothing owed and no pay history: the card has no tap, so its footer offers nothing.
    return {{QStringLiteral("countText"), QString(pulse.debtorCount > 0 ? pulseStr("по ") + QString::number(pulse.debtorCount) + pulseStr(" заказам") : QString())},
            {QStringLiteral("total"), formatMoney(total)},
            {QStringLiteral("overdueBadge"), QString(overdue > 0 ? pulseStr("просрочено ") + formatMoney(overdue) : QString())},
            {QStringLiteral("hasDebt"), pulseAbove0OrNaN(total)},
            {QStringLiteral("bar"), QVariantMap{{QStringLiteral("segments"),
                                                  QVariantList{QVariantMap{{QStringLiteral("tone"), QStringLiteral("#FF5A6A")}, {QStringLiteral("weight"), overdue}},
                                                               QVariantMap{{QStringLiteral("tone"), QStringLiteral("#7B6BFF")}, {QStringLiteral("weight"), pulseFinite(notDue)}}}}}},
            {QStringLiteral("overdue"), formatMoney(overdue)},
            {QStringLiteral("overdueDim"), !(overdue > 0)},
            {QStringLiteral("overdueNote"), QString(longest >= 1 && overdue > 0 ? pulseStr("обещали оплату ") + QString::number(longest) + pulseStr(" дн назад") : QString())},
            {QStringLiteral("notDue"), formatMoney(notDue)},
            {QStringLiteral("notDueDim"), !(notDue > 0)},
            {QStringLiteral("notDueNote"), notDue > 0 ? pulseStr("или не назначен") : QString()},
            {QStringLiteral("shown"), shown},
            {QStringLiteral("all"), all},
            {QStringLiteral("tappable"), !pulse.topReceivables.isEmpty()},
            {QStringLiteral("footer"), footer},
            {QStringLiteral("footerFigure"), footerFigure}};
}

// --- income ---

QString periodPhrase(PulsePeriod period)
{
    switch (period) {
    case PulsePeriod::Today:
        return pulseStr("сегодня");
    case PulsePeriod::Week:
        return pulseStr("за неделю");
    case PulsePeriod::Month:
        return pulseStr("за месяц");
    case PulsePeriod::Half:
        return pulseStr("за полгода");
    }
    return {};
}

QString previousPeriodName(PulsePeriod period, bool narrow)
{
    switch (period) {
    case PulsePeriod::Today:
        return pulseStr("вчера");
    case PulsePeriod::Week:
        return pulseStr("прошлая неделя");
    case PulsePeriod::Month:
        return pulseStr("прошлый месяц");
    case PulsePeriod::Half:
        return narrow ? pulseStr("прошлые полгода") : pulseStr("прошлое полугодие");
    }
    return {};
}

std::optional<double> periodTrend(const MoneyPulse &pulse, PulsePeriod period)
{
    const auto it = pulse.periods.constFind(period);
    if (it == pulse.periods.constEnd() || !(it->prevIncome > 0))
        return std::nullopt;
    const double t = (it->income - it->prevIncome) / it->prevIncome * 100.0;
    if (!std::isfinite(t))
        return std::nullopt;
    return t;
}

int paymentDaysAhead(const ExpectedPayment &payment, const QDate &today)
{
    return int(today.daysTo(payment.plannedAt.date()));
}

QString paymentWhenText(const ExpectedPayment &payment, const QDate &today)
{
    if (payment.overdueDays >= 1)
        return pulseStr("обещали ") + QString::number(payment.overdueDays) + pulseStr(" дн назад");
    const int ahead = paymentDaysAhead(payment, today);
    if (ahead == 0)
        return pulseStr("сегодня");
    if (ahead == 1)
        return pulseStr("завтра");
    return pulseDayMonth(payment.plannedAt.date());
}

QString paymentTone(const ExpectedPayment &payment, const QDate &today)
{
    if (payment.overdueDays >= 1)
        return QStringLiteral("red");
    return paymentDaysAhead(payment, today) > 7 ? QStringLiteral("accent") : QStringLiteral("amber");
}

QList<double> trailingAverages(const QList<double> &values)
{
    QList<double> out;
    for (int i = 0; i < values.size(); ++i) {
        const int from = std::max(0, i - 2);
        double sum = 0;
        for (int j = from; j <= i; ++j)
            sum += values[j];
        out << sum / (i - from + 1);
    }
    return out;
}

QVariantList expectedPaymentRows(const MoneyPulse &pulse, const QDate &today)
{
    QVariantList payments;
    payments.reserve(pulse.expectedPayments.size());
    for (const ExpectedPayment &p : pulse.expectedPayments) {
        const QString title = p.title.isEmpty() ? pulseStr("Без названия") : p.title;
        payments << QVariantMap{{QStringLiteral("paymentId"), p.paymentId},
                                {QStringLiteral("orderId"), p.orderId},
                                {QStringLiteral("name"), p.clientName.isEmpty() ? title : p.clientName},
                                {QStringLiteral("when"), paymentWhenText(p, today)},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("tone"), paymentTone(p, today)},
                                {QStringLiteral("amount"), formatMoney(p.amount)},
                                {QStringLiteral("amountValue"), pulseFinite(p.amount)}};
    }
    return payments;
}

QVariantMap incomeFiguresView(const MoneyPulse &pulse, PulsePeriod period)
{
    const auto it = pulse.periods.constFind(period);
    const bool hasTotals = it != pulse.periods.constEnd();
    const double headline = hasTotals ? it->income : pulse.totalIncome;
    const double spent = hasTotals ? it->ownExpenses : pulse.ownExpensesAllTime;
    const double net = headline - spent;
    // "Чистыми" reads as the headline less "Расходы", as shown.
    const QList<double> shown = wholeRoublesAddingUp({headline, -spent});
    const std::optional<double> trend = periodTrend(pulse, period);
    QVariantList metrics;
    metrics << QVariantMap{{QStringLiteral("label"), pulseStr("Получено")},
                           {QStringLiteral("value"), formatMoney(pulse.receivedThisMonth)},
                           {QStringLiteral("tone"), pulse.receivedThisMonth > 0 ? QStringLiteral("green") : QString()}};
    metrics << QVariantMap{{QStringLiteral("label"), pulseStr("Расходы")}, {QStringLiteral("value"), formatMoney(-shown[1])},
                           {QStringLiteral("tone"), QString()}};
    metrics << QVariantMap{{QStringLiteral("label"), pulseStr("Чистыми")}, {QStringLiteral("value"), formatMoney(shown[0] + shown[1])},
                           {QStringLiteral("tone"), net < 0 ? QStringLiteral("red") : QString()}};
    if (pulse.expectedCashThisMonth > 0)
        metrics << QVariantMap{{QStringLiteral("label"), pulseStr("Будет к концу")},
                               {QStringLiteral("value"), QString(QStringLiteral("≈") + formatMoney(pulse.expectedCashThisMonth))},
                               {QStringLiteral("tone"), QStringLiteral("accent")}};
    QString emptyText;
    if (pulse.expectedPayments.isEmpty())
        emptyText = pulse.receivableTotal > 0
                        ? pulseStr("Ни у одного долга нет обещанной даты — поставьте её в заказе, и касса начнёт считаться вперёд")
                        : pulseStr("Все счета закрыты — ждать нечего");
    return {{QStringLiteral("overline"), QString(pulseStr("ДОХОД ") + periodPhrase(period).toUpper())},
            {QStringLiteral("headline"), formatMoney(shown[0])},
            {QStringLiteral("hasTrend"), bool(trend)},
            {QStringLiteral("trend"), trend ? QVariant(*trend) : QVariant()},
            {QStringLiteral("previousLine"), QString(hasTotals && it->prevIncome > 0
                                                 ? pulseStr("признано по этапам · ") + previousPeriodName(period, false)
                                                       + QStringLiteral(": ") + formatMoney(it->prevIncome)
                                                 : QString())},
            {QStringLiteral("metrics"), metrics},
            {QStringLiteral("overdueText"), QString(pulse.overduePromised > 0 ? pulseStr("просрочено ") + formatMoney(pulse.overduePromised) : QString())},
            {QStringLiteral("monthEndText"), QString(pulse.promisedRestOfMonth > 0 ? pulseStr("до конца месяца ") + formatMoney(pulse.promisedRestOfMonth) : QString())},
            {QStringLiteral("paymentsEmptyText"), emptyText}};
}

QVariantMap incomeCardView(const MoneyPulse &pulse, PulsePeriod period, const QDate &today)
{
    QVariantMap card = incomeFiguresView(pulse, period);
    card.insert(QStringLiteral("payments"), expectedPaymentRows(pulse, today));
    return card;
}

QVariantMap monthlyIncomeView(const MoneyPulse &pulse)
{
    QList<double> values;
    QVariantList first, labels, valueLabels;
    double sum = 0, largest = 0;
    bool nan = false;
    for (const MonthAmount &m : pulse.monthlyRecognised) {
        values << m.amount;
        if (std::isnan(m.amount))
            nan = true;
        sum += pulseFinite(m.amount);
        largest = std::max(largest, pulseFinite(m.amount));
        first << pulseFinite(m.amount);
        labels << m.label;
        valueLabels << formatCompact(m.amount);
    }
    QVariantList second;
    for (double t : trailingAverages(values))
        second << pulseFinite(t);
    const double average = values.isEmpty() ? 0 : sum / values.size();
    return {{QStringLiteral("average"), QString(pulseStr("ср. ") + formatCompact(average))},
            {QStringLiteral("hasIncome"), largest > 0 || nan},
            {QStringLiteral("values"), first},
            {QStringLiteral("trailing"), second},
            {QStringLiteral("labels"), labels},
            {QStringLiteral("valueLabels"), valueLabels}};
}

// --- burning ---

QString discrepancyText(int count, const QString &firstTitle)
{
    return QString::number(count) + QLatin1Char(' ')
           + pluralFormRu(count, pulseStr("расхождение"), pulseStr("расхождения"), pulseStr("расхождений"))
           + QStringLiteral(": ") + firstTitle;
}

QString findingsLineText(int count, const QString &firstTitle) { return count > 0 ? discrepancyText(count, firstTitle) : QString(); }

QVariantMap burningCardView(const MoneyPulse &pulse, int findingCount, const QString &firstFindingTitle,
                            const QDateTime &now)
{
    QHash<qint64, const OrderProfitRow *> profits;
    for (const OrderProfitRow &r : pulse.orderProfits)
        profits.insert(r.orderId, &r);
    QHash<qint64, const Receivable *> owed;
    for (const Receivable &r : pulse.topReceivables)
        owed.insert(r.orderId, &r);
    QVariantList nowRows, week, later;
    for (const QVariant &v : pulse.agenda) {
        const QVariantMap item = v.toMap();
        const QString bucket = item.value(QStringLiteral("bucket")).toString();
        const qint64 orderId = item.value(QStringLiteral("orderId")).toLongLong();
        const QString label = item.value(QStringLiteral("label")).toString();
        const QString orderTitle = item.value(QStringLiteral("orderTitle")).toString();
        const QDateTime at = item.value(QStringLiteral("at")).toDateTime();
        QVariantMap row{{QStringLiteral("orderId"), orderId},
                        {QStringLiteral("label"), label},
                        {QStringLiteral("tone"), bucketTone(bucket)},
                        {QStringLiteral("due"), at.isValid() ? formatRelativeDue(at, false, now) : QString()},
                        {QStringLiteral("dueShort"), at.isValid() ? formatRelativeDue(at, true, now) : QString()},
                        {QStringLiteral("orderTitle"), label.contains(orderTitle) ? QString() : orderTitle}};
        if (bucket == QLatin1String("overdue") || bucket == QLatin1String("today")) {
            const OrderProfitRow *p = profits.value(orderId);
            const Receivable *r = owed.value(orderId);
            QStringList meta;
            if (p && !p->clientName.isEmpty())
                meta << p->clientName;
            if (!orderTitle.isEmpty() && !label.contains(orderTitle))
                meta << orderTitle;
            if (p && p->income > 0 && !(r && std::abs(r->owed - p->income) <= 1))
                meta << formatMoney(p->income);
            row.insert(QStringLiteral("meta"), meta.join(QStringLiteral(" · ")));
            row.insert(QStringLiteral("await"), r && r->owed > 0 ? (meta.isEmpty() ? QString() : QStringLiteral(" · "))
                                                                       + pulseStr("ждём ") + formatMoney(r->owed)
                                                                 : QString());
            nowRows << row;
        } else if (bucket == QLatin1String("soon")) {
            week << row;
        } else {
            later << row;
        }
    }
    const qint64 rest = week.size() + later.size();
    return {{QStringLiteral("nowCount"), nowRows.size()},
            {QStringLiteral("nowPill"), QString(nowRows.isEmpty() ? QString() : QString::number(nowRows.size()) + pulseStr(" сейчас"))},
            {QStringLiteral("restText"), QString(rest > 0 ? pulseStr("дальше ") + QString::number(rest) : QString())},
            {QStringLiteral("now"), nowRows},
            {QStringLiteral("week"), week},
            {QStringLiteral("weekHeader"), QString(pulseStr("НА ЭТОЙ НЕДЕЛЕ · ") + QString::number(week.size()))},
            {QStringLiteral("later"), later},
            {QStringLiteral("laterHeader"), QString(pulseStr("ДАЛЬШЕ ПО СРОКАМ · ") + QString::number(later.size()))},
            {QStringLiteral("empty"), pulse.agenda.isEmpty()},
            {QStringLiteral("findings"), findingsLineText(findingCount, firstFindingTitle)}};
}

// --- work time ---

QString focusDepthText(qint64 sessions, qint64 interrupted)
{
    if (sessions <= 0)
        return formatShare(0);
    const qint64 broken = std::clamp<qint64>(interrupted, 0, sessions);
    return formatShare(double(sessions - broken) / double(sessions));
}

QList<QDate> heatmapDays(const QDate &today)
{
    const QDate first = today.addDays(-(today.dayOfWeek() - 1) - 21);
    QList<QDate> out;
    for (int i = 0; i < 28; ++i)
        out << first.addDays(i);
    return out;
}

bool workCardFull(const MoneyPulse &pulse) { return pulse.workSecondsThisMonth > 0 || pulse.focusSessionsThisMonth > 0; }

QVariantMap workCardView(const MoneyPulse &pulse, const QDate &today)
{
    const bool full = workCardFull(pulse);
    QVariantList stats;
    stats << QVariantMap{{QStringLiteral("value"), formatDurationShort(pulse.workSecondsThisMonth)},
                         {QStringLiteral("label"), pulseStr("наработано")},
                         {QStringLiteral("tone"), QString()}};
    if (pulse.medianHourRate > 0)
        stats << QVariantMap{{QStringLiteral("value"), QString(QStringLiteral("≈") + formatMoney(pulse.medianHourRate) + pulseStr("/ч"))},
                             {QStringLiteral("label"), pulseStr("ставка часа · медиана")},
                             {QStringLiteral("tone"), QStringLiteral("amber")}};
    if (pulse.billableShareThisMonth > 0)
        stats << QVariantMap{{QStringLiteral("value"), formatShare(pulse.billableShareThisMonth)},
                             {QStringLiteral("label"), pulseStr("оплачиваемых")},
                             {QStringLiteral("tone"), QString()}};
    QVariantList values, tips;
    qint64 largest = 0;
    for (const QDate &d : heatmapDays(today)) {
        const qint64 s = pulse.workSecondsByDay.value(d.toString(QStringLiteral("yyyy-MM-dd")), 0);
        values << double(s);
        largest = std::max(largest, s);
        QString tip = pulseDayMonth(d);
        if (d > today)
            tip += pulseStr(" · впереди");
        else if (s < 1)
            tip += pulseStr(" · не работали");
        else
            tip += QStringLiteral(" · ") + formatDurationShort(s);
        tips << tip;
    }
    qint64 longest = 0;
    // Pointers into the pulse itself: a copy such as mid() dies after the loop.
    QList<const TimedOrder *> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(pulse.busiestOrders.size(), 3); ++i)
        if (const TimedOrder &t = pulse.busiestOrders.at(i); t.seconds > 0) {
            rows << &t;
            longest = std::max(longest, t.seconds);
        }
    QVariantList orders;
    for (const TimedOrder *t : rows)
        orders << QVariantMap{{QStringLiteral("title"), t->title.isEmpty() ? pulseStr("Без названия") : t->title},
                              {QStringLiteral("fraction"), longest > 0 ? double(t->seconds) / double(longest) : 0.0},
                              {QStringLiteral("duration"), formatDurationShort(t->seconds)},
                              {QStringLiteral("rate"), QString(t->income > 0 && t->seconds > 0
                                                           ? QStringLiteral("≈") + formatMoney(t->income / (double(t->seconds) / 3600.0)) + pulseStr("/ч")
                                                           : QStringLiteral("—"))}};
    return {{QStringLiteral("full"), full},
            {QStringLiteral("month"), QString(pulseStr("за ") + monthNominative(today.month()))},
            {QStringLiteral("stats"), stats},
            {QStringLiteral("hasFocus"), pulse.focusSessionsThisMonth > 0},
            {QStringLiteral("focusDepth"), focusDepthText(pulse.focusSessionsThisMonth, pulse.interruptedFocusThisMonth)},
            {QStringLiteral("heatValues"), values},
            {QStringLiteral("heatTips"), tips},
            {QStringLiteral("scale"), QString(largest > 0 ? pulseStr("до ") + formatDurationShort(largest) : pulseStr("нет отметок"))},
            {QStringLiteral("orders"), orders}};
}

// --- layout ---

bool pulseIsWide(double areaWidth) { return areaWidth >= 1380; }
bool pulseIsTall(double areaHeight) { return areaHeight >= 780; }

bool pulseWorkCardStacked(double columnWidth) { return columnWidth < 1180; }

PulseBlockLayout pulseBlockLayout(double areaHeight, double headerHeight, bool minimal, bool workFull, bool workStacked,
                                  double least1, double least2)
{
    PulseBlockLayout l;
    l.tall = pulseIsTall(areaHeight);
    l.workStacked = workFull && workStacked;
    l.block3 = minimal ? 0 : (workFull ? (l.workStacked ? 300 : 170) : 62);
    if (!l.tall) {
        l.scrolls = true;
        l.block1 = std::max(minimal ? 470.0 : 500.0, least1);
        l.block2 = std::max(minimal ? 360.0 : 400.0, least2);
        l.bottom = 24;
        return l;
    }
    l.scrolls = false;
    l.bottom = 20;
    const double fixed = headerHeight + 14 + 16 + (minimal ? 0 : 16 + l.block3) + l.bottom;
    const double rest = std::max(0.0, areaHeight - fixed);
    l.block1 = std::max(rest * 42.0 / 80.0, least1);
    l.block2 = std::max(rest * 38.0 / 80.0, least2);
    l.scrolls = l.block1 + l.block2 > rest + 0.5;
    return l;
}

QString moreRowsBelowText(int hidden)
{
    if (hidden <= 0)
        return {};
    return pulseStr("и ещё ") + QString::number(hidden) + pulseStr(" ниже в списке");
}

// --- the narrow tab ---

QString ordersDativeWord(qint64 n)
{
    const qint64 last2 = n % 100;
    return n % 10 == 1 && !(last2 >= 11 && last2 <= 14) ? pulseStr("заказу") : pulseStr("заказам");
}

QVariantMap pulseTabView(const MoneyPulse &pulse, PulsePeriod period, const QDateTime &now,
                         const QList<PulseNewsItem> &news)
{
    const QDate today = now.date();
    QVariantMap out;
    // Income.
    const auto it = pulse.periods.constFind(period);
    const bool hasTotals = it != pulse.periods.constEnd();
    const double income = hasTotals ? it->income : pulse.totalIncome;
    const double expenses = hasTotals ? it->ownExpenses : pulse.ownExpensesAllTime;
    const double net = income - expenses;
    const double previous = hasTotals ? it->prevIncome : 0;
    const std::optional<double> trend = periodTrend(pulse, period);
    const QString phrase = period == PulsePeriod::Today ? pulseStr("за сегодня") : periodPhrase(period);
    out.insert(QStringLiteral("income"),
               QVariantMap{{QStringLiteral("kicker"), QString(pulseStr("ДОХОД ") + phrase.toUpper())},
                           {QStringLiteral("amount"), formatMoney(income)},
                           {QStringLiteral("hasTrend"), bool(trend)},
                           {QStringLiteral("trend"), trend ? QVariant(*trend) : QVariant()},
                           {QStringLiteral("caption"), QString(previous > 0 ? pulseStr("признано по этапам · ") + previousPeriodName(period, true)
                                                                          + QStringLiteral(": ") + formatCompact(previous)
                                                                    : pulseStr("признано по этапам"))},
                           {QStringLiteral("expenses"), formatCompact(expenses)},
                           {QStringLiteral("net"), formatCompact(net)},
                           {QStringLiteral("netTone"), net < 0 ? QStringLiteral("red") : QStringLiteral("green")},
                           {QStringLiteral("cash"), formatCompact(pulse.expectedCashThisMonth)}});
    // Burning.
    QVariantList agendaRows;
    for (const QVariant &v : pulse.agenda.mid(0, 5)) {
        const QVariantMap item = v.toMap();
        const QString label = item.value(QStringLiteral("label")).toString();
        const QString orderTitle = item.value(QStringLiteral("orderTitle")).toString();
        const QDateTime at = item.value(QStringLiteral("at")).toDateTime();
        agendaRows << QVariantMap{{QStringLiteral("orderId"), item.value(QStringLiteral("orderId"))},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("orderTitle"), label.contains(orderTitle) ? QString() : orderTitle},
                                  {QStringLiteral("tone"), bucketTone(item.value(QStringLiteral("bucket")).toString())},
                                  {QStringLiteral("due"), at.isValid() ? formatRelativeDue(at, false, now) : QString()}};
    }
    const qint64 more = pulse.agenda.size() - 5;
    out.insert(QStringLiteral("burning"),
               QVariantMap{{QStringLiteral("badge"), QString(pulse.urgentAgendaCount >= 1 ? QString::number(pulse.urgentAgendaCount) + pulseStr(" горит") : QString())},
                           {QStringLiteral("rows"), agendaRows},
                           {QStringLiteral("more"), QString(more > 0 ? pulseStr("Ещё ") + QString::number(more) + pulseStr(" — в «Важном»") : QString())}});
    // Orders and unpaid money.
    struct StatusColour
    {
        const char *needle;
        const char *colour;
    };
    static const StatusColour colours[] = {{"провер", "#FF5A6A"}, {"работ", "#F5A623"}, {"заверш", "#23C98C"}};
    QVariantList segments;
    for (const char *key : {"Новые", "В работе", "На проверке", "Завершено"}) {
        const qint64 count = pulse.statusCounts.value(pulseStr(key), 0);
        if (count <= 0)
            continue;
        QString colour = QStringLiteral("#7B6BFF");
        const QString lower = pulseStr(key).toLower();
        for (const StatusColour &c : colours)
            if (lower.contains(pulseStr(c.needle))) {
                colour = QString::fromLatin1(c.colour);
                break;
            }
        segments << QVariantMap{{QStringLiteral("tone"), colour}, {QStringLiteral("weight"), double(count)}};
    }
    out.insert(QStringLiteral("orders"),
               QVariantMap{{QStringLiteral("active"), QString(pulseStr("в работе ") + QString::number(pulse.activeOrderCount))},
                           {QStringLiteral("bar"), QVariantMap{{QStringLiteral("segments"), segments}}},
                           {QStringLiteral("inWork"), formatCompact(pulse.incomeInWork)}});
    out.insert(QStringLiteral("unpaid"),
               QVariantMap{{QStringLiteral("amount"), formatMoney(pulse.receivableTotal)},
                           {QStringLiteral("caption"), QString(pulse.debtorCount <= 0 ? pulseStr("все оплаты закрыты")
                                                                              : pulseStr("по ") + QString::number(pulse.debtorCount)
                                                                                    + QLatin1Char(' ') + ordersDativeWord(pulse.debtorCount))},
                           {QStringLiteral("overdue"), pulse.overduePromised > 0 ? formatMoney(pulse.overduePromised) : QString()}});
    // Expected payments.
    QVariantList payments;
    for (const ExpectedPayment &p : pulse.expectedPayments.mid(0, 5)) {
        const QString title = p.title.isEmpty() ? pulseStr("Без названия") : p.title;
        QString when;
        if (p.overdueDays >= 1) {
            when = pulseStr("обещали ") + QString::number(p.overdueDays) + pulseStr(" дн назад");
        } else {
            const int ahead = paymentDaysAhead(p, today);
            when = ahead == 0 ? pulseStr("сегодня") : ahead == 1 ? pulseStr("завтра") : formatDayMonthYear(p.plannedAt.date());
        }
        payments << QVariantMap{{QStringLiteral("paymentId"), p.paymentId},
                                {QStringLiteral("orderId"), p.orderId},
                                {QStringLiteral("name"), p.clientName.isEmpty() ? title : p.clientName},
                                {QStringLiteral("amount"), formatMoney(p.amount)},
                                {QStringLiteral("amountValue"), pulseFinite(p.amount)},
                                {QStringLiteral("caption"), QString(when + QStringLiteral(" · ") + title)},
                                {QStringLiteral("tone"), paymentTone(p, today)}};
    }
    const qint64 morePayments = pulse.expectedPayments.size() - 5;
    out.insert(QStringLiteral("expected"),
               QVariantMap{{QStringLiteral("shown"), !pulse.expectedPayments.isEmpty() || pulse.receivableTotal > 0},
                           {QStringLiteral("badge"), QString(pulse.promisedRestOfMonth > 0 ? pulseStr("до конца месяца ") + formatCompact(pulse.promisedRestOfMonth) : QString())},
                           {QStringLiteral("rows"), payments},
                           {QStringLiteral("more"), QString(morePayments > 0 ? pulseStr("и ещё ") + QString::number(morePayments) + pulseStr(" — в «Деньгах»") : QString())}});
    // Rhythm.
    out.insert(QStringLiteral("rhythm"),
               QVariantMap{{QStringLiteral("shown"), pulse.workSecondsThisMonth != 0},
                           {QStringLiteral("worked"), formatDurationShort(pulse.workSecondsThisMonth)},
                           {QStringLiteral("rate"), QString(pulse.medianHourRate > 0 ? QStringLiteral("≈") + formatMoney(pulse.medianHourRate) + pulseStr("/ч") : QStringLiteral("—"))},
                           {QStringLiteral("rateFaded"), !(pulse.medianHourRate > 0)},
                           {QStringLiteral("share"), pulse.billableShareThisMonth > 0 ? formatShare(pulse.billableShareThisMonth) : QStringLiteral("—")},
                           {QStringLiteral("shareFaded"), !(pulse.billableShareThisMonth > 0)}});
    QVariantList newsRows;
    for (const PulseNewsItem &n : news.mid(0, 3))
        newsRows << QVariantMap{{QStringLiteral("title"), n.title},
                                {QStringLiteral("date"), n.publishedAt.isValid() ? formatDayMonthYear(n.publishedAt.date()) : QString()}};
    out.insert(QStringLiteral("news"), newsRows);
    return out;
}

} // namespace tarvolen
