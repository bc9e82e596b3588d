#pragma once

#include "reminders/agenda.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolen {

// The one line of the 09:00 daily plan.
class DailyDigestText
{
public:
    // The top three points numbered, or a calm sentence when none burns, then
    // the counts and yesterday's income when above 0, joined with " · ".
    static QString composeDigestText(const QList<AgendaItem> &agenda, int inWork, int overdue, double incomeYesterday);
    static bool isOverdueAgendaItem(const AgendaItem &item);
    // Same local calendar day.
    static bool isSameDay(const QDateTime &a, const QDateTime &b);
};

} // namespace tarvolen
