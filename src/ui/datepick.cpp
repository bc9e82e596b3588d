#include "datepick.h"

#include "platform/clock.h"

#include <QLocale>

namespace tarvolen {

namespace {
QDate monthStart(QDate d) { return QDate(d.year(), d.month(), 1); }
int monthsFrom(QDate from, QDate to) { return (to.year() - from.year()) * 12 + (to.month() - from.month()); }
} // namespace

int DatePickState::monthCount() const { return monthsFrom(m_first, m_last) + 1; }

QDate DatePickState::shownMonthStart() const { return monthStart(m_first).addMonths(m_monthIndex); }

void DatePickState::setMonthIndex(int index)
{
    index = qBound(0, index, monthCount() - 1);
    if (index == m_monthIndex)
        return;
    m_monthIndex = index;
    Q_EMIT monthChanged();
}

void DatePickState::step(int months) { setMonthIndex(m_monthIndex + months); }

QString DatePickState::monthHeading(int year, int month)
{
    QString name = QLocale(QLocale::Russian).standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name + QLatin1Char(' ') + QString::number(year);
}

QString DatePickState::monthTitle() const
{
    const QDate m = shownMonthStart();
    return monthHeading(m.year(), m.month());
}

void DatePickState::reset(const QVariant &first, const QVariant &preselected, const QVariant &last)
{
    const auto day = [](const QVariant &v) {
        if (v.isNull() || !v.isValid())
            return QDate();
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.toLocalTime().date() : QDate();
    };
    resetDays(day(first), day(preselected), day(last));
}

void DatePickState::resetDays(QDate first, QDate preselected, QDate last)
{
    const QDate today = Clock::instance().now().date();
    m_first = first.isValid() ? first : today.addYears(-100);
    m_last = last.isValid() ? last : today.addYears(100);
    if (m_last < m_first)
        m_last = m_first;
    const QDate pick = qBound(m_first, preselected.isValid() ? preselected : today, m_last);
    m_selected = pick;
    m_monthIndex = monthsFrom(m_first, pick);
    Q_EMIT rangeChanged();
    Q_EMIT selectedChanged();
    Q_EMIT monthChanged();
}

bool DatePickState::isSelectable(int year, int month, int day) const
{
    const QDate d(year, month, day);
    return d.isValid() && d >= m_first && d <= m_last;
}

bool DatePickState::select(int year, int month, int day)
{
    if (!isSelectable(year, month, day))
        return false;
    const QDate d(year, month, day);
    if (d != m_selected) {
        m_selected = d;
        Q_EMIT selectedChanged();
    }
    return true;
}

int DatePickState::firstColumn(int year, int month)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.dayOfWeek() - 1 : 0;
}

int DatePickState::dayInCell(int year, int month, int cell)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || cell < 0 || cell >= kCells)
        return 0;
    const int day = cell - firstColumn(year, month) + 1;
    return day >= 1 && day <= first.daysInMonth() ? day : 0;
}

QVariantList DatePickState::cellDays() const
{
    const QDate m = shownMonthStart();
    QVariantList days;
    days.reserve(kCells);
    for (int i = 0; i < kCells; ++i)
        days.append(dayInCell(m.year(), m.month(), i));
    return days;
}

bool DatePickState::isToday(int year, int month, int day)
{
    return QDate(year, month, day) == Clock::instance().now().date();
}

QDateTime DatePickState::dayAt(int year, int month, int day) const
{
    if (!isSelectable(year, month, day))
        return {};
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace tarvolen
