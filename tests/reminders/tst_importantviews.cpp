#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "platform/appenv.h"
#include "reminders/importantevents.h"
#include "reminders/importantfeed.h"
#include "shell/shelldata.h"
#include "team/teamrows.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_RemindersPlugin)

using namespace tarvolen;

namespace {

const QString kMarker = QStringLiteral("2026-03-10T08:00:00.000");

void addOrder(Database &db, qint64 id, const QString &title, const QString &deadline)
{
    db.insert(QStringLiteral("notes"), Row{{"id", id},
                                           {"type", QStringLiteral("задача")},
                                           {"title", title},
                                           {"body", QString()},
                                           {"status", QStringLiteral("В работе")},
                                           {"deadline", deadline},
                                           {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
}

void addEventRow(Database &db, const QString &type, const QString &title, const QString &body, const QString &refType,
                 qint64 refId, const QString &createdAt)
{
    db.insert(QStringLiteral("important_events"), Row{{"id", newRecordId()},
                                                      {"type", type},
                                                      {"title", title},
                                                      {"body", body},
                                                      {"refType", refType},
                                                      {"refId", refId},
                                                      {"createdAt", createdAt}});
}

// On 10 March 2026 at noon: six dated orders (two overdue, one today, two
// this week, one later), two of them with people on them, an hour of unmarked
// work, and five feed events of which one is new against the marker.
void seed(const std::shared_ptr<Database> &shared)
{
    Database &db = *shared;
    addOrder(db, 101, QStringLiteral("Свадьба Морозовых"), QStringLiteral("2026-03-09T12:00:00.000"));
    addOrder(db, 102, QStringLiteral("Фотосессия"), QStringLiteral("2026-03-10T18:00:00.000"));
    addOrder(db, 103, QStringLiteral("Каталог"), QStringLiteral("2026-03-17T12:00:00.000"));
    addOrder(db, 104, QStringLiteral("Лендинг"), QStringLiteral("2026-03-18T12:00:00.000"));
    addOrder(db, 105, QStringLiteral("Баннер"), QStringLiteral("2026-03-07T12:00:00.000"));
    addOrder(db, 106, QStringLiteral("Визитки"), QStringLiteral("2026-03-12T12:00:00.000"));
    db.rawInsert(QStringLiteral("INSERT INTO work_sessions (taskId, stageTitle, memberName, startedAt, endedAt, seconds, createdAt) "
                                "VALUES (101, 'Монтаж', 'Ольга', '2026-03-09T10:00:00.000', '2026-03-09T12:00:00.000', 7200, "
                                "'2026-03-09T10:00:00.000')"));
    ImportantEventsService::instance().ensureImportantEventsTable(shared);
    assignMemberToOrder(db, 101, 1, QStringLiteral("Ольга"));
    assignMemberToOrder(db, 101, 2, QStringLiteral(" Ольга "));
    assignMemberToOrder(db, 103, 3, QStringLiteral("Иван"));
    assignMemberToOrder(db, 103, 4, QStringLiteral("Пётр"));
    addEventRow(db, QStringLiteral("chat"), QStringLiteral("Ольга — «Команда»"), QStringLiteral("Успеем к пятнице?"),
                QStringLiteral("chat"), 7, QStringLiteral("2026-03-10T09:30:00.000"));
    addEventRow(db, QStringLiteral("amount"), QStringLiteral("«Фотосессия»: сумма изменена"), QStringLiteral("0 ₽ → 50 000 ₽."),
                QStringLiteral("task"), 102, kMarker);
    addEventRow(db, QStringLiteral("reminder"), QStringLiteral("Сдача: Свадьба Морозовых"), QStringLiteral("Срок сдачи сегодня"),
                QStringLiteral("task"), 101, QStringLiteral("2026-03-09T18:00:00.000"));
    addEventRow(db, QStringLiteral("overdue"), QStringLiteral("«Баннер»"), QStringLiteral("Сдача была 07.03, заказ не закрыт."),
                QStringLiteral("task"), 105, QStringLiteral("2026-03-05T10:00:00.000"));
    addEventRow(db, QStringLiteral("lead"), QStringLiteral("Новый лид"), QString(), QStringLiteral("lead"), 0,
                QStringLiteral("0000-00-00"));
}

} // namespace

// What the views cannot do themselves: outside changes, the stored marker,
// the badge's sources.
class Business : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString seenMarker() const { return Prefs::instance().string(ImportantEventsService::kSeenAtKey); }
    Q_INVOKABLE void resetSeenMarker() const { Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, kMarker); }
    Q_INVOKABLE int unseenCount() const { return test::await(ImportantEventsService::instance().countUnseenImportantEvents()); }
    // Another writer files an event and says so.
    Q_INVOKABLE void fileEvent(const QString &title, const QString &createdAt) const
    {
        addEventRow(*test::openDb(), QStringLiteral("stale"), title, QString(), QStringLiteral("task"), 103, createdAt);
        notifyDataChanged();
    }
    Q_INVOKABLE void dropEvent(const QString &title) const
    {
        test::openDb()->rawDelete(QStringLiteral("DELETE FROM important_events WHERE title = ?"), {title});
        notifyDataChanged();
    }
    // Gone behind the screen's back: no change is announced.
    Q_INVOKABLE void setOrderDeleted(qint64 id, bool deleted) const
    {
        test::openDb()->rawUpdate(QStringLiteral("UPDATE notes SET deletedAt = ? WHERE id = ?"),
                                  {deleted ? QVariant(QStringLiteral("2026-03-10T11:00:00.000")) : QVariant(), id});
        QueryCache::instance().clear();
    }
    // Orders a day late each, ids from 10000 on.
    Q_INVOKABLE void addOverdueOrders(int n) const
    {
        auto db = test::openDb();
        for (int i = 0; i < n; ++i)
            addOrder(*db, 10000 + i, QStringLiteral("Просрочен %1").arg(i), QStringLiteral("2026-03-09T10:00:00.000"));
        notifyDataChanged();
    }
    Q_INVOKABLE void dropOverdueOrders() const
    {
        test::openDb()->rawDelete(QStringLiteral("DELETE FROM notes WHERE id >= 10000"), {});
        notifyDataChanged();
    }
    Q_INVOKABLE void clearEverything() const
    {
        auto db = test::openDb();
        db->execute(QStringLiteral("DELETE FROM important_events"));
        db->execute(QStringLiteral("DELETE FROM notes"));
        db->execute(QStringLiteral("DELETE FROM work_sessions"));
        notifyDataChanged();
    }
    // The advisor reads the payments: without the table its check fails.
    Q_INVOKABLE void breakAdvisor(bool broken) const
    {
        test::openDb()->execute(broken ? QStringLiteral("ALTER TABLE payments RENAME TO payments_away")
                                       : QStringLiteral("ALTER TABLE payments_away RENAME TO payments"));
        notifyDataChanged();
    }
    Q_INVOKABLE void setBadgeCounts(int unseen, int urgent) const
    {
        ShellData::instance().countUnseenImportant = [unseen]() -> QCoro::Task<int> { co_return unseen; };
        ShellData::instance().countUrgent = [urgent]() -> QCoro::Task<int> { co_return urgent; };
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        test::installFakeClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        Motion::instance().setDisabledForTest(true);
        seed(test::openDb());
        m_business.resetSeenMarker();
        engine->rootContext()->setContextProperty(QStringLiteral("business"), &m_business);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    Business m_business;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_importantviews, Setup)
#include "tst_importantviews.moc"
