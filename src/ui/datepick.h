#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The rules of the day picker: which days can be picked, which month shows,
// how far the arrows go. The dialog only draws them.
class DatePickState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate first READ first NOTIFY rangeChanged)
    Q_PROPERTY(QDate last READ last NOTIFY rangeChanged)
    Q_PROPERTY(QDate selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(int monthCount READ monthCount NOTIFY rangeChanged)
    Q_PROPERTY(int monthIndex READ monthIndex WRITE setMonthIndex NOTIFY monthChanged)
    Q_PROPERTY(int shownYear READ shownYear NOTIFY monthChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY monthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY monthChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY monthChanged)
    // The shown month's 42 cells, Monday first: the day in each, 0 for a blank.
    Q_PROPERTY(QVariantList cellDays READ cellDays NOTIFY monthChanged)
public:
    static constexpr int kCells = 42;
    explicit DatePickState(QObject *parent = nullptr) : QObject(parent) {}

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    QDate selected() const { return m_selected; }
    int monthCount() const;
    int monthIndex() const { return m_monthIndex; }
    void setMonthIndex(int index);
    int shownYear() const { return shownMonthStart().year(); }
    int shownMonth() const { return shownMonthStart().month(); }
    QString monthTitle() const;
    bool canGoBack() const { return m_monthIndex > 0; }
    bool canGoForward() const { return m_monthIndex + 1 < monthCount(); }

    // Sets the range and the preselected day. Dates come from QML as
    // date-times (or null) and count by their local day. A missing first or last day
    // leaves that side open (a century away); a last day before the first is
    // taken as the first; the preselected day (today when none) is held
    // inside the range.
    Q_INVOKABLE void reset(const QVariant &first, const QVariant &preselected, const QVariant &last);
    void resetDays(QDate first, QDate preselected, QDate last);
    Q_INVOKABLE bool isSelectable(int year, int month, int day) const;
    Q_INVOKABLE bool isSelected(int year, int month, int day) const { return QDate(year, month, day) == m_selected; }
    // Marks a day in the range as chosen (a picker that confirms with a
    // button); false and nothing changed outside the range.
    Q_INVOKABLE bool select(int year, int month, int day);
    // The chosen day at local midnight, or an invalid value.
    Q_INVOKABLE QDateTime selectedDay() const
    {
        return m_selected.isValid() ? dayAt(m_selected.year(), m_selected.month(), m_selected.day()) : QDateTime();
    }
    // The day at local midnight when it can be picked, else an invalid value.
    Q_INVOKABLE QDateTime dayAt(int year, int month, int day) const;
    Q_INVOKABLE void step(int months);
    Q_INVOKABLE static bool isToday(int year, int month, int day);
    QVariantList cellDays() const;

    // The column (0 = Monday) the month's first day stands in.
    static int firstColumn(int year, int month);
    // The day in a cell (0..41, row by row from Monday) of a month's grid; 0
    // when the cell lies before the first or after the last day.
    static int dayInCell(int year, int month, int cell);

    // The name of a month as a calendar heading: "Март 2026".
    static QString monthHeading(int year, int month);

Q_SIGNALS:
    void rangeChanged();
    void selectedChanged();
    void monthChanged();

private:
    QDate shownMonthStart() const;
    QDate m_first = QDate(1926, 1, 1);
    QDate m_last = QDate(2126, 12, 31);
    QDate m_selected;
    int m_monthIndex = 0;
};

} // namespace tarvolen
