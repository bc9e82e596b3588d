#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarvolen {

// The device-only day journal (life_days): the day's energy check-in and the
// focus minutes credited to it.

// The local calendar day as the journal and the day sums key it: 2026-03-07.
QString dayKey(QDate day);
QString dayKey(const QDateTime &moment);

// On an open handle, for writers that cannot wait (the exit hooks); the
// awaited forms below open the shared handle first.
Rows lifeDaysOn(Database &db);
void setDayEnergyOn(Database &db, const QString &day, const QString &energy);
void addFocusMinutesOn(Database &db, const QString &day, qint64 minutes);

// Newest day first, at most 28 rows.
QCoro::Task<Rows> lifeDays();
// The day's row gets this energy (created when missing); its focus minutes stay.
QCoro::Task<void> setDayEnergy(QString day, QString energy);
// The day's focus minutes grow by `minutes` in SQL, so credits at the same
// time add up; nothing happens for 0 or less.
QCoro::Task<void> addFocusMinutes(QString day, qint64 minutes);

} // namespace tarvolen
