#include "dayjournal.h"

#include "data/databaseservice.h"

namespace tarvolen {

namespace {
const QString kDaysTable = QStringLiteral("life_days");

void ensureDay(Database &db, const QString &day)
{
    db.insert(kDaysTable,
              {{QStringLiteral("date"), day}, {QStringLiteral("energy"), QString()}, {QStringLiteral("focusMinutes"), 0}},
              Conflict::Ignore);
}
} // namespace

QString dayKey(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString dayKey(const QDateTime &moment) { return dayKey(moment.toLocalTime().date()); }

Rows lifeDaysOn(Database &db) { return db.query(kDaysTable, {}, {}, {}, QStringLiteral("date DESC"), 28); }

void setDayEnergyOn(Database &db, const QString &day, const QString &energy)
{
    ensureDay(db, day);
    db.update(kDaysTable, {{QStringLiteral("energy"), energy}}, QStringLiteral("date = ?"), {day});
}

void addFocusMinutesOn(Database &db, const QString &day, qint64 minutes)
{
    if (minutes <= 0)
        return;
    ensureDay(db, day);
    db.rawUpdate(QStringLiteral("UPDATE life_days SET focusMinutes = focusMinutes + ? WHERE date = ?"), {minutes, day});
}

QCoro::Task<Rows> lifeDays()
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    Rows rows = lifeDaysOn(*db);
    co_return rows;
}

QCoro::Task<void> setDayEnergy(QString day, QString energy)
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    setDayEnergyOn(*db, day, energy);
}

QCoro::Task<void> addFocusMinutes(QString day, qint64 minutes)
{
    if (minutes <= 0)
        co_return;
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    addFocusMinutesOn(*db, day, minutes);
}

} // namespace tarvolen
