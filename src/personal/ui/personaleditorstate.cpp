#include "personaleditorstate.h"

#include "personal/personaltasks.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/datetexts.h"

namespace tarvolen {

namespace {
QDate editorToday() { return Clock::instance().now().toLocalTime().date(); }
} // namespace

PersonalItemEditorState::PersonalItemEditorState(qint64 id, QString title, QString category,
                                                 std::optional<QDateTime> due, bool narrow, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_title(std::move(title))
    , m_category(normalizePersonalCategory(category))
    , m_due(std::move(due))
    , m_narrow(narrow)
{
}

void PersonalItemEditorState::setTitle(const QString &t)
{
    if (t == m_title)
        return;
    m_title = t;
    Q_EMIT titleChanged();
}

void PersonalItemEditorState::setCategory(const QString &c)
{
    const QString n = normalizePersonalCategory(c);
    if (n == m_category)
        return;
    m_category = n;
    Q_EMIT categoryChanged();
}

QString PersonalItemEditorState::dueChip() const
{
    if (!m_due)
        return QStringLiteral("none");
    const QDate d = m_due->date();
    const QDate t = editorToday();
    if (d == t)
        return QStringLiteral("today");
    if (d == t.addDays(1))
        return QStringLiteral("tomorrow");
    return QStringLiteral("date");
}

QString PersonalItemEditorState::dateChipLabel() const
{
    return dueChip() == u"date" ? formatDayMonthShort(m_due->date()) : QStringLiteral("Выбрать дату");
}

QString PersonalItemEditorState::dueHint() const
{
    return m_due ? QStringLiteral("Напомним в этот день.")
                 : QStringLiteral("Без срока дело живёт в «Без срока» и не напоминает о себе.");
}

QString PersonalItemEditorState::dueIso() const { return m_due ? toIsoLocal(*m_due) : QString(); }

QDateTime PersonalItemEditorState::pickerFirst() const { return QDateTime(QDate(editorToday().year() - 1, 1, 1), QTime(0, 0)); }
QDateTime PersonalItemEditorState::pickerLast() const { return QDateTime(QDate(editorToday().year() + 5, 1, 1), QTime(0, 0)); }

QDateTime PersonalItemEditorState::pickerPreselected() const
{
    const QDate first = pickerFirst().date();
    const QDate last = pickerLast().date();
    const QDate wanted = m_due ? m_due->date() : editorToday();
    return QDateTime(std::clamp(wanted, first, last), QTime(0, 0));
}

void PersonalItemEditorState::setDueDay(const QDate &day)
{
    m_due = QDateTime(day, QTime(10, 0));
    Q_EMIT dueChanged();
}

void PersonalItemEditorState::chooseNoDate()
{
    m_due.reset();
    Q_EMIT dueChanged();
}

void PersonalItemEditorState::chooseToday() { setDueDay(editorToday()); }
void PersonalItemEditorState::chooseTomorrow() { setDueDay(editorToday().addDays(1)); }

void PersonalItemEditorState::pickDay(const QDateTime &day)
{
    if (day.isValid())
        setDueDay(day.toLocalTime().date());
}

} // namespace tarvolen
