#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/querycache.h"
#include "platform/notifier.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock;
    FakeNotifier *notifier = new FakeNotifier;
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        Notifier::setInstance(notifier);
        ImportantEventsService::instance().resetForTest();
        NotificationService::instance().resetForTest();
    }
    ~Fixture()
    {
        Clock::setInstance(nullptr);
        Notifier::setInstance(new FakeNotifier);
    }
    ImportantEventsService &svc() { return ImportantEventsService::instance(); }
    bool add(const QString &title, const QString &key = {})
    {
        return await(svc().addImportantEvent(QStringLiteral("reminder"), title, QStringLiteral("тело"),
                                             QStringLiteral("task"), 7, key));
    }
    Rows rows()
    {
        auto db = openDb();
        svc().ensureImportantEventsTable(db);
        return db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY createdAt, id"));
    }
};

} // namespace

class TestImportantEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesTheRow()
    {
        Fixture f;
        QVERIFY(f.add(QStringLiteral("Срок: логотип"), QStringLiteral("rem-due-7-2026-03-14T09:05")));
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 1);
        const Row r = rows.first();
        QCOMPARE(r.value(QStringLiteral("type")).toString(), QStringLiteral("reminder"));
        QCOMPARE(r.value(QStringLiteral("title")).toString(), QStringLiteral("Срок: логотип"));
        QCOMPARE(r.value(QStringLiteral("refType")).toString(), QStringLiteral("task"));
        QCOMPARE(r.value(QStringLiteral("refId")).toLongLong(), 7);
        QCOMPARE(r.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2026-03-14T09:05:27.123"));
        QVERIFY(r.value(QStringLiteral("id")).toLongLong() > 0);
    }

    void duplicateKeyChangesNothing_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("query") << false;
        QTest::newRow("key cache loaded") << true;
    }
    void duplicateKeyChangesNothing()
    {
        QFETCH(bool, cached);
        Fixture f;
        QVERIFY(f.add(QStringLiteral("первое"), QStringLiteral("k1")));
        if (cached)
            await(f.svc().loadImportantDedupKeys());
        const int version = DataVersion::instance().value();
        QVERIFY(!f.add(QStringLiteral("второе"), QStringLiteral("k1")));
        QCOMPARE(DataVersion::instance().value(), version);
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.rows().first().value(QStringLiteral("title")).toString(), QStringLiteral("первое"));
        // A new key while the cache is loaded is remembered by it.
        QVERIFY(f.add(QStringLiteral("третье"), QStringLiteral("k2")));
        QVERIFY(!f.add(QStringLiteral("четвёртое"), QStringLiteral("k2")));
        QCOMPARE(f.rows().size(), 2);
        QVERIFY(DataVersion::instance().value() > version);
        f.svc().dropImportantDedupKeys();
    }

    // Filing an event, one or a batch, is announced, and it leaves the other
    // tables' kept reads and the figures made of them (the orders, the money
    // pulse's state) where they were: the feed alone is read again.
    void filingLeavesOtherTablesReadsKept_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("one event") << false;
        QTest::newRow("a batch") << true;
    }
    void filingLeavesOtherTablesReadsKept()
    {
        QFETCH(bool, batch);
        Fixture f;
        auto db = openDb();
        f.rows();
        auto &cache = QueryCache::instance();
        const auto orders = [&] { return db->query(QStringLiteral("notes"), {QStringLiteral("id")}); };
        orders();
        const int version = DataVersion::instance().value();
        const quint64 apart = cache.generationApartFrom(QStringLiteral("important_events"));
        const qint64 hits = cache.hits();
        if (batch) {
            ImportantEvent a{QStringLiteral("money"), QStringLiteral("Оплата просрочена"), QStringLiteral("тело"), QStringLiteral("task"), 7, QStringLiteral("b1")};
            ImportantEvent b = a;
            b.dedupKey = QStringLiteral("b2");
            QCOMPARE(await(f.svc().addImportantEvents({a, b})), 2);
        } else {
            QVERIFY(f.add(QStringLiteral("Срок: логотип"), QStringLiteral("k1")));
        }
        QVERIFY(DataVersion::instance().value() > version);
        QCOMPARE(cache.generationApartFrom(QStringLiteral("important_events")), apart);
        orders();
        QCOMPARE(cache.hits(), hits + 1);
        QCOMPARE(f.rows().size(), batch ? 2 : 1);
    }

    void withoutKeyAlwaysInserted()
    {
        Fixture f;
        QVERIFY(f.add(QStringLiteral("а")));
        QVERIFY(f.add(QStringLiteral("а")));
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.first().value(QStringLiteral("dedupKey")).isNull());
    }

    void keepsNewest400()
    {
        Fixture f;
        for (int i = 0; i < 401; ++i) {
            f.clock->advanceMs(1000);
            QVERIFY(f.add(QStringLiteral("e%1").arg(i), QStringLiteral("k%1").arg(i)));
        }
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), ImportantEventsService::kKeepRows);
        QCOMPARE(rows.first().value(QStringLiteral("title")).toString(), QStringLiteral("e1"));
        QCOMPARE(rows.last().value(QStringLiteral("title")).toString(), QStringLiteral("e400"));
    }

    void failureGivesFalse()
    {
        Fixture f;
        auto db = openDb();
        f.svc().ensureImportantEventsTable(db);
        db->execute(QStringLiteral("DROP TABLE important_events"));
        db->execute(QStringLiteral("CREATE TABLE important_events (id INTEGER PRIMARY KEY)"));
        QCOMPARE(await(f.svc().addImportantEventResult(QStringLiteral("lead"), QStringLiteral("t"), {}, {}, 0,
                                                       QStringLiteral("k"))),
                 ImportantEventsService::AddResult::Failed);
        QVERIFY(!f.add(QStringLiteral("t")));
    }

    void unseenCount()
    {
        Fixture f;
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 0);
        f.add(QStringLiteral("a"));
        f.clock->advanceMs(60000);
        f.add(QStringLiteral("b"));
        // Never seen: every event counts.
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 2);
        Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, QStringLiteral("2026-03-14T09:05:30.000"));
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 1);
    }

    // --- the read side ---

    void listsNewest200NewestFirst()
    {
        Fixture f;
        auto db = openDb();
        f.svc().ensureImportantEventsTable(db);
        db->transaction([](Database &txn) {
            for (int i = 0; i < 250; ++i)
                txn.rawInsert(QStringLiteral("INSERT INTO important_events (id, type, title, createdAt) VALUES (?, 'lead', ?, ?)"),
                              {i + 1, QStringLiteral("e%1").arg(i),
                               QStringLiteral("2026-03-14T%1:00:00.000").arg(QString::number(i / 25 + 8).rightJustified(2, u'0'))});
        });
        const Rows rows = await(f.svc().listImportantEvents());
        QCOMPARE(rows.size(), ImportantEventsService::kListRows);
        // Equal times put the later id first; the oldest 50 are left out.
        QCOMPARE(rows.first().value(QStringLiteral("title")).toString(), QStringLiteral("e249"));
        QCOMPARE(rows.at(1).value(QStringLiteral("title")).toString(), QStringLiteral("e248"));
        QCOMPARE(rows.last().value(QStringLiteral("title")).toString(), QStringLiteral("e50"));
        QCOMPARE(ImportantEventsService::newestCreatedAt(rows), QStringLiteral("2026-03-14T17:00:00.000"));
    }

    // The feed of one data state is read once; a row filed through any
    // writer, announced or not yet, is in the next read.
    void keptFeedFollowsItsWrites_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rows");
        QTest::newRow("nothing") << "none" << 1;
        QTest::newRow("a filed event") << "filed" << 2;
        QTest::newRow("a write not yet announced") << "write" << 2;
    }
    void keptFeedFollowsItsWrites()
    {
        QFETCH(QString, change);
        QFETCH(int, rows);
        Fixture f;
        QVERIFY(f.add(QStringLiteral("Первое")));
        QCOMPARE(await(f.svc().listImportantEvents()).size(), 1);
        if (change == QLatin1String("filed"))
            QVERIFY(f.add(QStringLiteral("Второе")));
        if (change == QLatin1String("write"))
            openDb()->rawInsert(QStringLiteral("INSERT INTO important_events (id, type, title, createdAt) VALUES (99, 'lead', ?, ?)"),
                                {QStringLiteral("Второе"), QStringLiteral("2030-01-01T00:00:00.000")});
        const Rows after = await(f.svc().listImportantEvents());
        QCOMPARE(after.size(), rows);
        if (rows == 2)
            QCOMPARE(after.first().value(QStringLiteral("title")).toString(), QStringLiteral("Второе"));
    }

    void listIsEmptyOnError()
    {
        Fixture f;
        auto db = openDb();
        f.svc().ensureImportantEventsTable(db);
        db->execute(QStringLiteral("DROP TABLE important_events"));
        db->execute(QStringLiteral("CREATE TABLE important_events (id INTEGER PRIMARY KEY)"));
        QVERIFY(await(f.svc().listImportantEvents()).isEmpty());
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 0);
    }

    void newestSkipsTimesThatAreNoDate()
    {
        const Rows rows{{{QStringLiteral("createdAt"), QStringLiteral("zzz")}},
                        {{QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}},
                        {{QStringLiteral("createdAt"), QStringLiteral("2026-03-13T23:00:00.000")}}};
        QCOMPARE(ImportantEventsService::newestCreatedAt(rows), QStringLiteral("2026-03-14T09:00:00.000"));
        QCOMPARE(ImportantEventsService::newestCreatedAt({}), QString());
    }

    // The clock stands at 2026-03-14 09:05:27.
    void markSeen_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("newestRead");
        QTest::addColumn<QString>("expected"); // the stored text after; "-" for removed
        QTest::addColumn<bool>("moved");
        const QString nine = QStringLiteral("2026-03-14T09:00:00.000");
        const QString eight = QStringLiteral("2026-03-14T08:00:00.000");
        QTest::newRow("never seen") << QString() << nine << nine << true;
        QTest::newRow("older marker") << eight << nine << nine << true;
        QTest::newRow("newer marker kept") << nine << eight << nine << false;
        QTest::newRow("nothing read keeps it") << eight << QString() << eight << false;
        QTest::newRow("read time no date") << eight << QStringLiteral("когда-то") << eight << false;
        QTest::newRow("junk marker") << QStringLiteral("zzz") << nine << nine << true;
        QTest::newRow("junk marker, nothing read") << QStringLiteral("zzz") << QString() << QStringLiteral("-") << true;
        QTest::newRow("far future marker") << QStringLiteral("2099-01-01T00:00:00.000") << nine << nine << true;
        QTest::newRow("far past marker") << QStringLiteral("1970-01-01T00:00:00.000") << nine << nine << true;
    }
    void markSeen()
    {
        QFETCH(QString, stored);
        QFETCH(QString, newestRead);
        QFETCH(QString, expected);
        QFETCH(bool, moved);
        Fixture f;
        if (!stored.isEmpty())
            Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, stored);
        const int version = DataVersion::instance().value();
        const quint64 generation = QueryCache::instance().generation();
        QSignalSpy seen(&f.svc(), &ImportantEventsService::seenMoved);
        QCOMPARE(f.svc().markImportantSeen(newestRead), moved);
        QCOMPARE(seen.count(), moved ? 1 : 0);
        // A setting moved, no record: every screen's kept reads and figures stay.
        QCOMPARE(DataVersion::instance().value(), version);
        QCOMPARE(QueryCache::instance().generation(), generation);
        if (expected == QLatin1String("-"))
            QVERIFY(!Prefs::instance().contains(ImportantEventsService::kSeenAtKey));
        else
            QCOMPARE(Prefs::instance().string(ImportantEventsService::kSeenAtKey), expected);
    }

    // The marker is the newest time the load read, never now: what is filed
    // between the read and the marking stays new.
    void eventFiledAfterTheReadStaysNew()
    {
        Fixture f;
        f.add(QStringLiteral("a"));
        f.clock->advanceMs(1000);
        f.add(QStringLiteral("b"));
        const Rows read = await(f.svc().listImportantEvents());
        f.clock->advanceMs(1000);
        f.add(QStringLiteral("filed meanwhile"));
        f.clock->advanceMs(1000);
        QVERIFY(f.svc().markImportantSeen(ImportantEventsService::newestCreatedAt(read)));
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 1);
        // The next load marks it.
        QVERIFY(f.svc().markImportantSeen(ImportantEventsService::newestCreatedAt(await(f.svc().listImportantEvents()))));
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 0);
    }

    void unseenCountWithABadMarker_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("junk") << QStringLiteral("zzz");
        QTest::newRow("far future") << QStringLiteral("2099-01-01T00:00:00.000");
        QTest::newRow("far past") << QStringLiteral("1970-01-01T00:00:00.000");
    }
    void unseenCountWithABadMarker()
    {
        QFETCH(QString, marker);
        Fixture f;
        f.add(QStringLiteral("a"));
        f.add(QStringLiteral("b"));
        Prefs::instance().setValue(ImportantEventsService::kSeenAtKey, marker);
        // Nothing is hidden behind a marker that is no date or lies ahead.
        QCOMPARE(await(f.svc().countUnseenImportantEvents()), 2);
    }

    void popupGoesToTheDesktop()
    {
        Fixture f;
        QVERIFY(await(NotificationService::instance().showImportantPopup(NotificationKey{7, QStringLiteral("important"), QString(), 12}, QStringLiteral("Заголовок"),
                                                                         QStringLiteral("Текст"))));
        QVERIFY(NotificationService::instance().initialised());
        QVERIFY(NotificationService::instance().localZone().isValid());
        QCOMPARE(f.notifier->shown.size(), 1);
        QCOMPARE(f.notifier->shown.first().key.id, 12);
        QCOMPARE(f.notifier->shown.first().channel, QStringLiteral("important_channel"));
        QCOMPARE(f.notifier->shown.first().title, QStringLiteral("Заголовок"));
        f.notifier->accept = false;
        QVERIFY(!await(NotificationService::instance().showImportantPopup(NotificationKey{7, QStringLiteral("important"), QString(), 12}, QStringLiteral("x"), QStringLiteral("y"))));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestImportantEvents)
#include "tst_importantevents.moc"
