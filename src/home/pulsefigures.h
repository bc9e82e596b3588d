#pragma once

#include "money/moneypulse.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// What the pulse screens show, worked out from one MoneyPulse. Every function
// is pure: the views bind to the maps, the tests read them. Colours are tone
// names ("red", "amber", "green", "violet", "accent", "secondary", "faded")
// or a hex colour where the screen has one of its own.

// --- header ---
QString pulseGreeting(int hour, const QString &name);
// The start of next Monday: a Sunday's week ends at the next midnight.
QDateTime pulseWeekEnd(const QDate &today);
// "Понедельник, 14 декабря · 3 дедлайна на этой неделе"; overdue items count.
QString pulseDateLine(const QDate &today, const QVariantList &agenda);
// "Команда " + name in a team workspace, else "Личное дело".
QString pulseScopeChip(bool teamWorkspace, const QString &teamName);
QStringList pulsePeriodLabels();
PulsePeriod pulsePeriodAt(int index);

// --- side column ---
// 100 × share, with one decimal below 0.1: "0.0%", "7.5%", "45%", "125%".
QString limitPercentText(double share);
// {shown, label, percent, tone, fill (0..1), dimmed}
QVariantMap regimeLimitView(const MoneyPulse &pulse);
// {shown, title, when, tone}
QVariantMap nextTaxPaymentView(const MoneyPulse &pulse, const QDateTime &now);
// {regime, amount, limit, payment}
QVariantMap taxCardView(const MoneyPulse &pulse, const QDateTime &now);
// Two upper-case letters of the title, the whole title when shorter, "·" when empty.
QString chatAvatarText(const QString &title);
// {overline, total, empty, rows: [{title, preview, unread, avatar}]}: the three
// with most unread, equal counts in the list's order.
QVariantMap messagesCardView(const QVariantList &chats);
struct PulseNotice
{
    QString level; // "info", "warn" or "bad"
    QString text;
};
struct PulseNewsItem
{
    QString title;
    QDateTime publishedAt;
};
// {shown, banner ("notice", "update" or ""), noticeText, noticeTone, noticeIcon, version, news: [{title, date}]}
QVariantMap whatsNewView(const std::optional<PulseNotice> &notice, const QString &updateVersion,
                         const QList<PulseNewsItem> &news);

// --- money and orders ---
// "Новый", "На проверке", "Отменён", "В работе" or "Завершён", in that test order.
QString statusShortLabel(const QString &status);
// [{colour, count, label, amount, text}] for "Новые", "В работе", "На проверке".
QVariantList statusBreakdown(const MoneyPulse &pulse);
// The first seven profit rows as ranked-bar items.
QVariantList profitItems(const MoneyPulse &pulse);
// "", "а" or "ов" after "должник".
QString debtorEnding(qint64 n);
QVariantMap ordersCardView(const MoneyPulse &pulse);
QVariantMap receivablesCardView(const MoneyPulse &pulse);

// --- income ---
QString periodPhrase(PulsePeriod period);
QString previousPeriodName(PulsePeriod period, bool narrow);
// Change against the previous period in percent, none without a previous income.
std::optional<double> periodTrend(const MoneyPulse &pulse, PulsePeriod period);
// Whole days from today to the promised day, by calendar (a DST night changes nothing).
int paymentDaysAhead(const ExpectedPayment &payment, const QDate &today);
QString paymentWhenText(const ExpectedPayment &payment, const QDate &today);
QString paymentTone(const ExpectedPayment &payment, const QDate &today);
// Each value's mean with up to two values before it.
QList<double> trailingAverages(const QList<double> &values);
// The rows of "Ждём на счёт": every promised payment, soonest first.
QVariantList expectedPaymentRows(const MoneyPulse &pulse, const QDate &today);
// The income card less its rows: the figures of the period and the list's texts.
QVariantMap incomeFiguresView(const MoneyPulse &pulse, PulsePeriod period);
// incomeFiguresView with the rows under "payments".
QVariantMap incomeCardView(const MoneyPulse &pulse, PulsePeriod period, const QDate &today);
QVariantMap monthlyIncomeView(const MoneyPulse &pulse);

// --- burning ---
// "1 расхождение: " + title, "12 расхождений: ...".
QString discrepancyText(int count, const QString &firstTitle);
// The findings line of "Что горит": none without findings.
QString findingsLineText(int count, const QString &firstTitle);
// {nowCount, laterCount, now: [...], week: [...], later: [...], empty, findings}
QVariantMap burningCardView(const MoneyPulse &pulse, int findingCount, const QString &firstFindingTitle,
                            const QDateTime &now);

// --- work time ---
QString focusDepthText(qint64 sessions, qint64 interrupted);
// The 28 days of the heat map, from the Monday three weeks before this one.
QList<QDate> heatmapDays(const QDate &today);
QVariantMap workCardView(const MoneyPulse &pulse, const QDate &today);
bool workCardFull(const MoneyPulse &pulse);

// --- layout ---
bool pulseIsWide(double areaWidth);
bool pulseIsTall(double areaHeight);
struct PulseBlockLayout
{
    bool tall = false;
    bool scrolls = true;
    double block1 = 0;
    double block2 = 0;
    double block3 = 0; // 0: left out
    bool workStacked = false;
    double bottom = 0; // space after the last block
};
// The work card's time by order needs room beside the figures; a narrower
// column puts it under them, in a taller card.
bool pulseWorkCardStacked(double columnWidth);
// least1 and least2: the heights blocks 1 and 2 need for their content; a
// block never gets less, and the column scrolls when the area cannot hold them.
PulseBlockLayout pulseBlockLayout(double areaHeight, double headerHeight, bool minimal, bool workFull,
                                  bool workStacked = false, double least1 = 0, double least2 = 0);
// The line under a list that ends on a whole row when rows lie below what is
// shown: "и ещё 3 ниже в списке"; empty when none does.
QString moreRowsBelowText(int hidden);

// --- the narrow tab ---
// "заказу" or "заказам".
QString ordersDativeWord(qint64 n);
QVariantMap pulseTabView(const MoneyPulse &pulse, PulsePeriod period, const QDateTime &now,
                         const QList<PulseNewsItem> &news);

// --- shared words ---
QString monthGenitive(int month);
QString monthNominative(int month);
QString weekdayName(int dayOfWeek);

} // namespace tarvolen
