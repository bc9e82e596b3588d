#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "reminders/importantevents.h"
#include "reminders/importantfeed.h"
#include "reminders/ui/importantstates.h"
#include "reminders/ui/importantviews.h"
#include "team/teamrows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

QString steps(std::initializer_list<std::pair<const char *, bool>> list)
{
    QJsonArray a;
    for (const auto &[title, done] : list)
        a.append(QJsonObject{{QStringLiteral("title"), QString::fromUtf8(title)}, {QStringLiteral("done"), done}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
    std::shared_ptr<Database> db;
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        ImportantEventsService::instance().resetForTest();
        db = openDb();
    }
    void assign(qint64 taskId, const QString &name)
    {
        static qint64 member = 500;
        assignMemberToOrder(*db, taskId, ++member, name);
    }
    void order(qint64 id, const QVariant &title, const QString &status, const QString &deadline,
               const QString &checklist = {})
    {
        db->insert(QStringLiteral("notes"), Row{{"id", id},
                                                {"type", QStringLiteral("задача")},
                                                {"title", title},
                                                {"body", QString()},
                                                {"status", status},
                                                {"deadline", deadline.isEmpty() ? QVariant() : QVariant(deadline)},
                                                {"checklist", checklist.isEmpty() ? QVariant() : QVariant(checklist)},
                                                {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
    }
    void worked(qint64 taskId, const QVariant &stage, const QVariant &member, qint64 seconds, bool finished = true)
    {
        db->rawInsert(QStringLiteral("INSERT INTO work_sessions (taskId, stageTitle, memberName, startedAt, endedAt, seconds, "
                                     "createdAt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {taskId, stage, member, QStringLiteral("2026-03-09T10:00:00.000"),
                       finished ? QVariant(QStringLiteral("2026-03-09T12:00:00.000")) : QVariant(), seconds,
                       QStringLiteral("2026-03-09T10:00:00.000")});
    }
};

// Forwards to a database and counts the statements that read.
struct CountingDb : Database
{
    explicit CountingDb(Database &to) : d(to) {}
    Database &d;
    int reads = 0;
    int notesRead = 0; // rows of the notes table handed back
    Rows query(const QString &t, const QStringList &c, const QString &w, const QVariantList &a, const QString &o, int l) override
    {
        ++reads;
        Rows rows = d.query(t, c, w, a, o, l);
        if (t == QLatin1String("notes"))
            notesRead += int(rows.size());
        return rows;
    }
    Rows rawQuery(const QString &sql, const QVariantList &a) override
    {
        ++reads;
        return d.rawQuery(sql, a);
    }
    void scan(const QString &sql, const QVariantList &a, const std::function<void(const RowCursor &)> &each) override
    {
        ++reads;
        d.scan(sql, a, each);
    }
    void execute(const QString &sql) override { d.execute(sql); }
    qint64 insert(const QString &t, const Row &v, Conflict c) override { return d.insert(t, v, c); }
    int update(const QString &t, const Row &v, const QString &w, const QVariantList &a) override { return d.update(t, v, w, a); }
    int remove(const QString &t, const QString &w, const QVariantList &a) override { return d.remove(t, w, a); }
    qint64 rawInsert(const QString &sql, const QVariantList &a) override { return d.rawInsert(sql, a); }
    int rawUpdate(const QString &sql, const QVariantList &a) override { return d.rawUpdate(sql, a); }
    int rawDelete(const QString &sql, const QVariantList &a) override { return d.rawDelete(sql, a); }
    void transaction(const std::function<void(Database &)> &action) override { d.transaction(action); }
    void close() override { d.close(); }
    bool isOpen() const override { return d.isOpen(); }
    QString path() const override { return d.path(); }
};

Row feedRow(const QString &createdAt, const QString &type = QStringLiteral("reminder"))
{
    return Row{{QStringLiteral("createdAt"), createdAt}, {QStringLiteral("type"), type},
               {QStringLiteral("title"), QStringLiteral("t")}, {QStringLiteral("body"), QVariant()}};
}

QStringList values(const QVariantList &list, const char *key)
{
    QStringList out;
    for (const QVariant &v : list)
        out << v.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

} // namespace

class TestImportantFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centreDue_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << QDate(2026, 3, 10) << "сегодня";
        QTest::newRow("tomorrow") << QDate(2026, 3, 11) << "завтра";
        QTest::newRow("yesterday") << QDate(2026, 3, 9) << "вчера";
        QTest::newRow("3 days ago") << QDate(2026, 3, 7) << "3 дн назад";
        QTest::newRow("in 2 days") << QDate(2026, 3, 12) << "через 2 дн";
        QTest::newRow("in a week") << QDate(2026, 3, 17) << "через 7 дн";
        QTest::newRow("past the week") << QDate(2026, 3, 18) << "18.03";
        QTest::newRow("next year") << QDate(2027, 1, 5) << "05.01";
    }
    void centreDue()
    {
        QFETCH(QDate, due);
        QFETCH(QString, text);
        // The time of day plays no part: late tonight against early tomorrow is one day.
        QCOMPARE(formatCentreDue(QDateTime(due, QTime(0, 30)), QDateTime(QDate(2026, 3, 10), QTime(23, 50))), text);
        QCOMPARE(formatCentreDue(QDateTime(due, QTime(23, 30)), kNow), text);
    }

    void dayGroup_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("group");
        QTest::newRow("today") << "2026-03-10T00:00:00.000" << "Сегодня";
        QTest::newRow("yesterday late") << "2026-03-09T23:59:59.999" << "Вчера";
        QTest::newRow("day before") << "2026-03-08T12:00:00.000" << "Раньше";
        QTest::newRow("not a date") << "когда-то" << "Раньше";
        QTest::newRow("empty") << "" << "Раньше";
    }
    void dayGroup()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, group);
        QCOMPARE(importantDayGroup(createdAt, kNow), group);
    }

    void newEvents_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("never seen") << "2026-03-01T00:00:00.000" << "" << true;
        QTest::newRow("after") << "2026-03-10T09:00:00.001" << "2026-03-10T09:00:00.000" << true;
        QTest::newRow("at the marker") << "2026-03-10T09:00:00.000" << "2026-03-10T09:00:00.000" << false;
        QTest::newRow("before") << "2026-03-10T08:59:59.999" << "2026-03-10T09:00:00.000" << false;
    }
    void newEvents()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, marker);
        QFETCH(bool, isNew);
        QCOMPARE(isNewImportantEvent(createdAt, marker), isNew);
    }

    void memberNames()
    {
        const Rows rows{{{"memberName", QStringLiteral(" Ольга ")}},
                        {{"memberName", QStringLiteral("Иван")}},
                        {{"memberName", QStringLiteral("Ольга")}},
                        {{"memberName", QStringLiteral("  ")}},
                        {{"memberName", QVariant()}}};
        QCOMPARE(joinMemberNames(rows), QStringLiteral("Ольга, Иван"));
        QCOMPARE(joinMemberNames({}), QString());
    }

    // The time of every order comes in one read, not one read per order: the
    // screen's first visit stayed flat as the business grew.
    void unmarkedStageWorkReadsOnceForAllOrders()
    {
        Fixture f;
        for (qint64 id = 1; id <= 40; ++id) {
            f.order(id, QStringLiteral("Заказ %1").arg(id), QStringLiteral("В работе"), {}, steps({{"Монтаж", id % 2 == 0}}));
            f.worked(id, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 60 * id);
        }
        CountingDb counting(*f.db);
        const QList<UnmarkedWork> rows = loadUnmarkedStageWork(counting);
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.first().taskTitle, QStringLiteral("Заказ 39"));
        QCOMPARE(rows.first().seconds, 60 * 39);
        QCOMPARE(rows.last().taskTitle, QStringLiteral("Заказ 1"));
        QVERIFY2(counting.reads <= 2, qPrintable(QString::number(counting.reads)));
    }

    // A large business has thousands of orders and time on a few: only those
    // few orders' checklists are read.
    void unmarkedStageWorkReadsOnlyTheOrdersWorkedOn()
    {
        Fixture f;
        for (qint64 id = 1; id <= 60; ++id)
            f.order(id, QStringLiteral("Заказ %1").arg(id), QStringLiteral("В работе"), {}, steps({{"Монтаж", false}}));
        f.worked(7, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 600);
        f.worked(42, QStringLiteral("Монтаж"), QStringLiteral("Иван"), 900);
        f.worked(43, QString(), QStringLiteral("Иван"), 900); // no stage: its order is not read
        CountingDb counting(*f.db);
        const QList<UnmarkedWork> rows = loadUnmarkedStageWork(counting);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].taskTitle, QStringLiteral("Заказ 42"));
        QCOMPARE(rows[1].taskTitle, QStringLiteral("Заказ 7"));
        QCOMPARE(counting.notesRead, 2);

        Fixture idle;
        idle.order(1, QStringLiteral("Заказ"), QStringLiteral("В работе"), {});
        CountingDb none(*idle.db);
        QVERIFY(loadUnmarkedStageWork(none).isEmpty());
        QCOMPARE(none.notesRead, 0);
    }

    void unmarkedStageWork()
    {
        Fixture f;
        f.order(1, QStringLiteral("Свадьба"), QStringLiteral("В работе"), {},
                steps({{"Съёмка", true}, {"Монтаж", false}}));
        f.order(2, QVariant(), QStringLiteral("Новые"), {}, QStringLiteral("{broken"));
        f.order(3, QStringLiteral("Сдан"), QStringLiteral("Готово"), {});
        f.worked(1, QStringLiteral("СЪЁМКА"), QStringLiteral("Ольга"), 9000); // a done step, in another case
        f.worked(1, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 3600);
        f.worked(1, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 1800);
        f.worked(1, QStringLiteral("Монтаж"), QVariant(), 600);
        f.worked(1, QStringLiteral(""), QStringLiteral("Ольга"), 99999);       // no stage: never listed
        f.worked(1, QStringLiteral("Монтаж"), QStringLiteral("Иван"), 500, false); // still running
        f.worked(2, QStringLiteral("Старый этап"), QStringLiteral("Иван"), 7200); // off the checklist: listed
        f.worked(3, QStringLiteral("Монтаж"), QStringLiteral("Иван"), 7200);     // finished order
        const QList<UnmarkedWork> rows = loadUnmarkedStageWork(*f.db);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].taskTitle, QStringLiteral("Без названия"));
        QCOMPARE(rows[0].stageTitle, QStringLiteral("Старый этап"));
        QCOMPARE(rows[0].seconds, 7200);
        QCOMPARE(rows[1].memberName, QStringLiteral("Ольга"));
        QCOMPARE(rows[1].seconds, 5400);
        QCOMPARE(rows[2].memberName, QString());
        QCOMPARE(rows[2].seconds, 600);
        QCOMPARE(values(tabsUnmarkedRows(rows.mid(2)), "first"), QStringList{QStringLiteral("Кто-то · Монтаж")});
        QCOMPARE(values(centreTeamItems(rows.mid(2), {}, kNow), "second").last(),
                 QStringLiteral("Свадьба · этап не отмечен"));
    }

    // The people on late orders come from one read of the slots, not one
    // read per late order: hundreds of those reads also flooded the query
    // cache, which empties itself past its size.
    void radarNamesPeopleWithOneReadOfTheSlots()
    {
        Fixture f;
        for (qint64 id = 1; id <= 40; ++id) {
            f.order(id, QStringLiteral("Заказ %1").arg(id), QStringLiteral("В работе"), QStringLiteral("2026-03-09T00:00:00.000"));
            f.assign(id, QStringLiteral("Ольга"));
        }
        const qint64 missesBefore = QueryCache::instance().misses();
        const ImportantScreenData d = await(loadImportantScreenData(kNow));
        QCOMPARE(d.radarRows.size(), 40);
        QCOMPARE(d.radarRows.last().members, QStringLiteral("Ольга"));
        const qint64 reads = QueryCache::instance().misses() - missesBefore;
        QVERIFY2(reads <= 10, qPrintable(QString::number(reads)));
    }

    void radarRows()
    {
        Fixture f;
        f.order(1, QStringLiteral("Свадьба"), QStringLiteral("В работе"), QStringLiteral("2026-03-09T00:00:00.000"));
        f.order(2, QStringLiteral("Каталог"), QStringLiteral("В работе"), QStringLiteral("2026-03-12T00:00:00.000"));
        f.order(3, QStringLiteral("Никого"), QStringLiteral("В работе"), QStringLiteral("2026-03-09T00:00:00.000"));
        f.order(4, QStringLiteral("Потом"), QStringLiteral("В работе"), QStringLiteral("2026-04-01T00:00:00.000"));
        f.assign(1, QStringLiteral("Ольга"));
        f.assign(1, QStringLiteral(" Ольга"));
        f.assign(2, QStringLiteral("Иван"));
        f.assign(2, QStringLiteral("Пётр"));
        f.assign(2, QStringLiteral("  "));
        f.assign(4, QStringLiteral("Иван"));
        const ImportantScreenData d = await(loadImportantScreenData(kNow));
        QCOMPARE(d.agenda.size(), 4);
        // No one on order 3, and order 4 is only upcoming.
        QCOMPARE(d.radarRows.size(), 2);
        QCOMPARE(d.radarRows[0].taskId, 1);
        QCOMPARE(d.radarRows[0].members, QStringLiteral("Ольга"));
        QCOMPARE(d.radarRows[0].bucket, AgendaBucket::overdue);
        QCOMPARE(d.radarRows[1].members, QStringLiteral("Иван, Пётр"));
        QCOMPARE(d.radarRows[1].bucket, AgendaBucket::soon);
        const QVariantList view = tabsRadarRows(d.radarRows, kNow);
        QCOMPARE(values(view, "due"), (QStringList{QStringLiteral("просроч. 1 дн"), QStringLiteral("через 2 дн")}));
        QCOMPARE(values(view, "urgent"), (QStringList{QStringLiteral("true"), QStringLiteral("false")}));
    }

    // The plan and the team rows of one data state and day are read once; a
    // change of data (announced or not) or of the day reads them again.
    void keptPlanFollowsItsInputs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("agenda");
        QTest::addColumn<int>("bucket");
        QTest::newRow("nothing") << "none" << 1 << int(AgendaBucket::today);
        QTest::newRow("an announced change") << "announced" << 2 << int(AgendaBucket::today);
        QTest::newRow("a write not yet announced") << "write" << 2 << int(AgendaBucket::today);
        QTest::newRow("the next day") << "day" << 1 << int(AgendaBucket::overdue);
    }
    void keptPlanFollowsItsInputs()
    {
        QFETCH(QString, change);
        QFETCH(int, agenda);
        QFETCH(int, bucket);
        Fixture f;
        f.order(1, QStringLiteral("Свадьба"), QStringLiteral("В работе"), QStringLiteral("2026-03-10T18:00:00.000"));
        f.worked(1, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 3600);
        f.assign(1, QStringLiteral("Ольга"));
        notifyDataChanged();
        const ImportantScreenData before = await(loadImportantScreenData(kNow));
        QCOMPARE(before.agenda.size(), 1);
        QDateTime at = kNow;
        if (change == QLatin1String("announced") || change == QLatin1String("write")) {
            f.order(2, QStringLiteral("Каталог"), QStringLiteral("В работе"), QStringLiteral("2026-03-12T00:00:00.000"));
            if (change == QLatin1String("announced"))
                notifyDataChanged();
        }
        if (change == QLatin1String("day"))
            at = kNow.addDays(1);
        const qint64 reads = QueryCache::instance().hits() + QueryCache::instance().misses();
        const ImportantScreenData after = await(loadImportantScreenData(at));
        QCOMPARE(QueryCache::instance().hits() + QueryCache::instance().misses() != reads, change != QLatin1String("none"));
        QCOMPARE(after.agenda.size(), agenda);
        QCOMPARE(int(after.agenda.first().bucket), bucket);
        QCOMPARE(after.unmarkedWork.size(), 1);
        QCOMPARE(after.radarRows.size(), 1);
        QCOMPARE(after.radarRows.first().members, QStringLiteral("Ольга"));
    }

    // A section made again with nothing changed shows the rows made the
    // last time; a filed event or the next day shows them as they now read.
    void keptCentreRowsFollowTheirInputs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("taskShared");
        QTest::addColumn<bool>("eventShared");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("dayHeader");
        QTest::newRow("nothing") << "none" << true << true << 1 << "СЕГОДНЯ";
        QTest::newRow("a filed event") << "event" << false << false << 2 << "СЕГОДНЯ";
        QTest::newRow("a moved deadline") << "deadline" << false << false << 1 << "СЕГОДНЯ";
        QTest::newRow("the next day") << "day" << false << false << 1 << "ВЧЕРА";
    }
    void keptCentreRowsFollowTheirInputs()
    {
        QFETCH(QString, change);
        QFETCH(bool, taskShared);
        QFETCH(bool, eventShared);
        QFETCH(int, events);
        QFETCH(QString, dayHeader);
        Fixture f;
        f.order(1, QStringLiteral("Свадьба"), QStringLiteral("В работе"), QStringLiteral("2026-03-12T18:00:00.000"));
        QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("lead"), QStringLiteral("Лид"), {},
                                                                            QStringLiteral("lead"), 0, {})));
        Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, QStringLiteral("2026-03-01T00:00:00.000"));
        notifyDataChanged();
        const auto loaded = [](std::unique_ptr<ImportantCentreState> s) {
            if (!QTest::qWaitFor([&] { return !s->loading(); }, 5000))
                s.reset();
            return s;
        };
        // The first visit marks the feed seen, so the second reads another marker.
        QVERIFY(loaded(std::make_unique<ImportantCentreState>()));
        std::unique_ptr<ImportantCentreState> before = loaded(std::make_unique<ImportantCentreState>());
        QVERIFY(before);
        const QVariantMap lastTask = before->taskRows()->viewAt(1);
        const QVariantMap lastEvent = before->feedRows()->viewAt(before->feedRows()->count() - 1);
        QCOMPARE(lastTask.value(QStringLiteral("right")).toString(), QStringLiteral("через 2 дн"));
        // Closed while the change comes: the next visit alone has to see it.
        before.reset();
        if (change == QLatin1String("event")) {
            QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("amount"), QStringLiteral("Сумма"), {},
                                                                                QStringLiteral("task"), 1, {})));
        }
        if (change == QLatin1String("deadline")) {
            f.db->update(QStringLiteral("notes"), {{QStringLiteral("deadline"), QStringLiteral("2026-03-13T18:00:00.000")}},
                         QStringLiteral("id = 1"));
            notifyDataChanged();
        }
        if (change == QLatin1String("day"))
            f.clock->set(kNow.addDays(1));
        const std::unique_ptr<ImportantCentreState> after = loaded(std::make_unique<ImportantCentreState>());
        QVERIFY(after);
        QCOMPARE(after->eventCount(), events);
        QCOMPARE(after->taskRows()->count(), 2); // the bucket's header and the order's deadline
        const int head = after->findingCount();
        QCOMPARE(after->feedRows()->count(), head + 1 + events);
        QCOMPARE(after->feedRows()->viewAt(head).value(QStringLiteral("text")).toString(), dayHeader);
        QCOMPARE(after->taskRows()->viewAt(1).isSharedWith(lastTask), taskShared);
        QCOMPARE(after->feedRows()->viewAt(after->feedRows()->count() - 1).isSharedWith(lastEvent), eventShared);
    }

    // The feed of a large business holds hundreds of rows: the section makes
    // a row's view only when it is read, and the same view as the full list has.
    void centreFeedMakesViewsAsRead()
    {
        Fixture f;
        for (int i = 0; i < 30; ++i)
            QVERIFY(await(ImportantEventsService::instance().addImportantEvent(
                QStringLiteral("lead"), QStringLiteral("Лид %1").arg(i), QStringLiteral("тело"), QStringLiteral("lead"), 0, {})));
        notifyDataChanged();
        ImportantCentreState s;
        QVERIFY(QTest::qWaitFor([&] { return !s.loading(); }, 5000));
        RowListModel *feed = s.feedRows();
        const int head = s.findingCount();
        QCOMPARE(feed->count(), head + 1 + 30);
        QCOMPARE(feed->viewsMade(), 0);
        const QVariantList full = centreEventItems(s.data().events, s.seenMarker(), kNow);
        for (int i : {head, head + 1, head + 30}) {
            QCOMPARE(feed->viewAt(i), full.at(i - head).toMap());
            QCOMPARE(feed->data(feed->index(i), RowListModel::ViewRole).toMap(), full.at(i - head).toMap());
        }
        QCOMPARE(feed->viewsMade(), 3);
    }

    void failedGatheringKeepsWhatCameBefore()
    {
        Fixture f;
        f.order(1, QStringLiteral("Свадьба"), QStringLiteral("В работе"), QStringLiteral("2026-03-09T00:00:00.000"));
        f.worked(1, QStringLiteral("Монтаж"), QStringLiteral("Ольга"), 3600);
        QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("lead"), QStringLiteral("Лид"), {}, QStringLiteral("lead"), 0, {})));
        Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, QStringLiteral("2026-03-01T00:00:00.000"));
        // The roster cannot be read: the radar stays empty, the rest stands.
        f.db->execute(QStringLiteral("ALTER TABLE task_assignees RENAME TO task_assignees_away"));
        const ImportantScreenData d = await(loadImportantScreenData(kNow));
        QCOMPARE(d.seenMarker, QStringLiteral("2026-03-01T00:00:00.000"));
        QCOMPARE(d.events.size(), 1);
        QCOMPARE(d.unmarkedWork.size(), 1);
        QCOMPARE(d.agenda.size(), 1);
        QVERIFY(d.radarRows.isEmpty());
    }

    void tabsTaskGroupsByBucket()
    {
        const auto item = [](qint64 id, int day, AgendaBucket b) {
            AgendaItem i;
            i.orderId = id;
            i.label = QStringLiteral("Сдача · %1").arg(id);
            i.at = QDateTime(QDate(2026, 3, day), QTime(10, 0));
            i.bucket = b;
            i.high = true;
            return i;
        };
        const QVariantList groups = tabsTaskGroups(
            {item(1, 8, AgendaBucket::overdue), item(2, 12, AgendaBucket::soon), item(3, 13, AgendaBucket::soon)}, kNow);
        QCOMPARE(values(groups, "title"), (QStringList{QStringLiteral("ПРОСРОЧЕНО"), QStringLiteral("НА НЕДЕЛЕ")}));
        QCOMPARE(values(groups, "count"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(values(groups, "entrance"), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(values(groups, "colour"), (QStringList{QStringLiteral("#FF5A6A"), QStringLiteral("#7B6BFF")}));
        const QVariantList soon = groups[1].toMap().value(QStringLiteral("rows")).toList();
        QCOMPARE(values(soon, "due"), (QStringList{QStringLiteral("через 2 дн"), QStringLiteral("через 3 дн")}));
    }

    void tabsEventGroupsByDay()
    {
        const QString marker = QStringLiteral("2026-03-10T08:00:00.000");
        const Rows events{feedRow(QStringLiteral("2026-03-10T09:30:00.000"), QStringLiteral("chat")),
                          feedRow(QStringLiteral("2026-03-10T08:00:00.000"), QStringLiteral("amount")),
                          feedRow(QStringLiteral("2026-03-08T18:00:00.000"), QStringLiteral("overdue")),
                          feedRow(QStringLiteral("0000-00-00"), QStringLiteral("stale"))};
        const QVariantList groups = tabsEventGroups(events, marker, kNow);
        // No event of yesterday: no "Вчера" group.
        QCOMPARE(values(groups, "title"), (QStringList{QStringLiteral("Сегодня"), QStringLiteral("Раньше")}));
        QCOMPARE(values(groups, "badge"), (QStringList{QStringLiteral("1 новых"), QStringLiteral("2")}));
        QCOMPARE(values(groups, "colour"), (QStringList{QStringLiteral("#6E59F0"), QStringLiteral("#8E8CA8")}));
        const QVariantList today = groups[0].toMap().value(QStringLiteral("rows")).toList();
        QCOMPARE(values(today, "time"), (QStringList{QStringLiteral("09:30"), QStringLiteral("08:00")}));
        QCOMPARE(values(today, "isNew"), (QStringList{QStringLiteral("true"), QStringLiteral("false")}));
        QCOMPARE(values(today, "colour"), (QStringList{QStringLiteral("#6E59F0"), QStringLiteral("#23C98C")}));
        const QVariantList earlier = groups[1].toMap().value(QStringLiteral("rows")).toList();
        QCOMPARE(values(earlier, "time"), (QStringList{QStringLiteral("08.03"), QString()}));
        QCOMPARE(values(earlier, "index"), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        // Never seen: every group counts all its events as new.
        QCOMPARE(values(tabsEventGroups(events, {}, kNow), "badge"),
                 (QStringList{QStringLiteral("2 новых"), QStringLiteral("2 новых")}));
    }

    // Yesterday's event: no time on the tabbed page, its date in the section.
    void yesterdayTimeDiffersBetweenTheCentres()
    {
        const Rows events{feedRow(QStringLiteral("2026-03-09T18:00:00.000"))};
        const QVariantList tabs = tabsEventGroups(events, {}, kNow);
        QCOMPARE(values(tabs[0].toMap().value(QStringLiteral("rows")).toList(), "time"), QStringList{QString()});
        const QVariantList centre = centreEventItems(events, {}, kNow);
        QCOMPARE(values(centre, "text").first(), QStringLiteral("ВЧЕРА"));
        QCOMPARE(centre[1].toMap().value(QStringLiteral("right")).toString(), QStringLiteral("09.03"));
    }

    // In the section "soon" shares today's amber, but only today is urgent.
    void centreSoonAndToday()
    {
        AgendaItem today, soon;
        today.at = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
        today.bucket = AgendaBucket::today;
        soon.at = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
        soon.bucket = AgendaBucket::soon;
        const QVariantList items = centreTaskItems({today, soon}, kNow);
        QCOMPARE(items.size(), 4);
        const QVariantMap t = items[1].toMap(), s = items[3].toMap();
        QCOMPARE(t.value(QStringLiteral("colour")).toString(), QStringLiteral("#F5A623"));
        QCOMPARE(s.value(QStringLiteral("colour")).toString(), QStringLiteral("#F5A623"));
        QVERIFY(t.value(QStringLiteral("urgent")).toBool());
        QVERIFY(!s.value(QStringLiteral("urgent")).toBool());
        QCOMPARE(t.value(QStringLiteral("rightColour")).toString(), QStringLiteral("#F5A623"));
        QCOMPARE(s.value(QStringLiteral("rightColour")).toString(), QString());
        QCOMPARE(s.value(QStringLiteral("right")).toString(), QStringLiteral("через 4 дн"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestImportantFeed)
#include "tst_importantfeed.moc"
