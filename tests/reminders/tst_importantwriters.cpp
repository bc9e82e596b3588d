#include "../common/testenv.h"
#include "../common/testmain.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/importantevents.h"
#include "reminders/notificationids.h"
#include "reminders/notificationservice.h"

#include <limits>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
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
    Rows rows()
    {
        auto db = openDb();
        svc().ensureImportantEventsTable(db);
        return db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY createdAt, id"));
    }
    void chatRow(qint64 id, const QVariant &title)
    {
        openDb()->insert(QStringLiteral("chats"), {{QStringLiteral("id"), id},
                                                   {QStringLiteral("type"), QStringLiteral("team")},
                                                   {QStringLiteral("title"), title},
                                                   {QStringLiteral("createdAt"), toIsoLocal(kNow.addDays(-3))}});
    }
    static Row message(const QString &content, const QDateTime &at = kNow.addSecs(-60))
    {
        return {{QStringLiteral("id"), 9001},
                {QStringLiteral("chatId"), 55},
                {QStringLiteral("senderName"), QStringLiteral("Олег")},
                {QStringLiteral("content"), content},
                {QStringLiteral("type"), QStringLiteral("text")},
                {QStringLiteral("createdAt"), toIsoLocal(at)}};
    }
};

QString str(const Row &r, const char *col) { return r.value(QString::fromLatin1(col)).toString(); }

} // namespace

class TestImportantWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reminderEventIsOfTypeReminder()
    {
        Fixture f;
        QVERIFY(await(f.svc().addReminderEvent(QStringLiteral("Ответ ждёт в чате поддержки"),
                                               QStringLiteral("support-reply-4"), 0, QStringLiteral("support"),
                                               QStringLiteral("Разработчик ответил"))));
        QVERIFY(!await(f.svc().addReminderEvent(QStringLiteral("b"), QStringLiteral("support-reply-4"), 0,
                                                QStringLiteral("support"), QStringLiteral("t"))));
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(str(rows[0], "type"), QStringLiteral("reminder"));
        QCOMPARE(str(rows[0], "refType"), QStringLiteral("support"));
        QCOMPARE(str(rows[0], "title"), QStringLiteral("Разработчик ответил"));
    }

    // One transaction: stored keys, keys twice in the batch and the cache all count; one trim.
    void batchInsertChecksEveryKey_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("query") << false;
        QTest::newRow("key cache") << true;
    }
    void batchInsertChecksEveryKey()
    {
        QFETCH(bool, cached);
        Fixture f;
        QVERIFY(await(f.svc().addImportantEvent(QStringLiteral("overdue"), QStringLiteral("a"), {}, {}, 0, QStringLiteral("k1"))));
        if (cached)
            await(f.svc().loadImportantDedupKeys());
        const int version = DataVersion::instance().value();
        QList<ImportantEvent> batch = {{QStringLiteral("overdue"), QStringLiteral("dup stored"), {}, {}, 0, QStringLiteral("k1")},
                                       {QStringLiteral("overdue"), QStringLiteral("new"), {}, {}, 0, QStringLiteral("k2")},
                                       {QStringLiteral("overdue"), QStringLiteral("dup in batch"), {}, {}, 0, QStringLiteral("k2")},
                                       {QStringLiteral("money"), QStringLiteral("no key"), {}, {}, 0, {}}};
        QCOMPARE(await(f.svc().addImportantEvents(batch)), 2);
        QCOMPARE(DataVersion::instance().value(), version + 1);
        QStringList titles;
        for (const Row &r : f.rows())
            titles << str(r, "title");
        QCOMPARE(titles, (QStringList{QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("no key")}));
        QCOMPARE(await(f.svc().addImportantEvents(batch)), 1); // only the keyless one again
        QCOMPARE(await(f.svc().storedDedupKeys()), (QSet<QString>{QStringLiteral("k1"), QStringLiteral("k2")}));
        f.svc().dropImportantDedupKeys();
    }

    void batchKeepsNewest400()
    {
        Fixture f;
        QList<ImportantEvent> old;
        for (int i = 0; i < 300; ++i)
            old.append({QStringLiteral("stale"), QStringLiteral("old%1").arg(i), {}, {}, 0, QStringLiteral("o%1").arg(i)});
        QCOMPARE(await(f.svc().addImportantEvents(old)), 300);
        f.clock->advanceMs(1000);
        QList<ImportantEvent> fresh;
        for (int i = 0; i < 150; ++i)
            fresh.append({QStringLiteral("stale"), QStringLiteral("new%1").arg(i), {}, {}, 0, QStringLiteral("n%1").arg(i)});
        QCOMPARE(await(f.svc().addImportantEvents(fresh)), 150);
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 400);
        int olds = 0;
        for (const Row &r : rows)
            olds += str(r, "title").startsWith(QLatin1String("old"));
        QCOMPARE(olds, 250);
    }

    // A batch beyond the kept number: the newest rows of the table stay,
    // whether the stored rows are older than the batch or one is not.
    void bigBatchKeepsItsNewest_data()
    {
        QTest::addColumn<int>("storedAheadSecs"); // 0: none stored ahead of the batch
        QTest::addColumn<int>("batchKept");
        QTest::newRow("stored rows older") << 0 << 400;
        QTest::newRow("one stored row dated later") << 3600 << 399;
        QTest::newRow("one stored row in the same millisecond") << 1 << 399;
    }
    void bigBatchKeepsItsNewest()
    {
        QFETCH(int, storedAheadSecs);
        QFETCH(int, batchKept);
        Fixture f;
        QList<ImportantEvent> old;
        for (int i = 0; i < 10; ++i)
            old.append({QStringLiteral("stale"), QStringLiteral("old%1").arg(i), {}, {}, 0, QStringLiteral("o%1").arg(i)});
        QCOMPARE(await(f.svc().addImportantEvents(old)), 10);
        f.clock->advanceMs(1000);
        if (storedAheadSecs > 0) {
            // Same millisecond: the batch's own createdAt; else an hour ahead.
            const QDateTime at = storedAheadSecs == 1 ? Clock::instance().now() : Clock::instance().now().addSecs(storedAheadSecs);
            openDb()->rawUpdate(QStringLiteral("UPDATE important_events SET createdAt = ?, id = ? WHERE dedupKey = 'o0'"),
                                {toIsoLocal(at), std::numeric_limits<qint64>::max()});
        }
        await(f.svc().loadImportantDedupKeys());
        QList<ImportantEvent> batch;
        for (int i = 0; i < 1000; ++i)
            batch.append({QStringLiteral("stale"), QStringLiteral("new%1").arg(i), {}, {}, 0, QStringLiteral("n%1").arg(i)});
        QCOMPARE(await(f.svc().addImportantEvents(batch)), 1000);
        QStringList kept;
        for (const Row &r : f.rows())
            if (str(r, "title").startsWith(QLatin1String("new")))
                kept << str(r, "title");
        QCOMPARE(f.rows().size(), 400);
        QCOMPARE(kept.size(), batchKept);
        for (int i = 1000 - batchKept; i < 1000; ++i)
            QVERIFY2(kept.contains(QStringLiteral("new%1").arg(i)), qPrintable(QString::number(i)));
        // Every key of the batch counts as filed for the rest of the run.
        QCOMPARE(await(f.svc().addImportantEvents({batch.first()})), 0);
        f.svc().dropImportantDedupKeys();
    }

    void orderChange_data()
    {
        QTest::addColumn<QVariantMap>("previous");
        QTest::addColumn<QVariantMap>("next");
        QTest::addColumn<QStringList>("events"); // "title|body|key" each
        const auto row = [](QVariant amount, QVariant deadline, QVariant id = 42) {
            QVariantMap m{{QStringLiteral("title"), QStringLiteral("Логотип")}, {QStringLiteral("amount"), amount},
                          {QStringLiteral("deadline"), deadline}};
            if (id.isValid())
                m.insert(QStringLiteral("id"), id);
            return m;
        };
        QTest::newRow("amount up from 0") << row("0", "") << row("50000", "")
                                          << QStringList{QStringLiteral("«Логотип»: сумма изменена|0 ₽ → 50 000 ₽.|amount-42-50000.0")};
        QTest::newRow("amount down to 0") << row("50000", "") << row("0", "") << QStringList{};
        QTest::newRow("amount as spaced text") << row("50 000", "") << row("62 500,5 ₽", "")
                                               << QStringList{QStringLiteral("«Логотип»: сумма изменена|50 000 ₽ → 62 501 ₽.|amount-42-62500.5")};
        QTest::newRow("amount the same") << row("50000", "") << row(50000.0, "") << QStringList{};
        QTest::newRow("amount junk text") << row("0", "") << row("много", "") << QStringList{};
        QTest::newRow("amount NaN") << row("0", "") << row(std::numeric_limits<double>::quiet_NaN(), "") << QStringList{};
        QTest::newRow("amount infinite") << row("0", "") << row(std::numeric_limits<double>::infinity(), "") << QStringList{};
        QTest::newRow("amount 1e308") << row("0", "") << row("1e308", "") << QStringList{};
        QTest::newRow("amount 1e308 as number") << row("0", "") << row(1e308, "") << QStringList{};
        QTest::newRow("no id") << row("0", "", QVariant()) << row("50000", "2026-03-05", QVariant()) << QStringList{};
        QTest::newRow("id junk") << row("0", "") << row("50000", "", QStringLiteral("сорок два")) << QStringList{};
        QTest::newRow("deadline over none") << row("", "") << row("", "2026-03-05T00:00:00.000")
            << QStringList{QStringLiteral("«Логотип»: срок сдвинут|Новая сдача — 05.03.|deadline-42-2026-03-05T00:00:00.000")};
        QTest::newRow("deadline moved") << row("", "2026-03-01") << row("", "2026-03-05")
            << QStringList{QStringLiteral("«Логотип»: срок сдвинут|Новая сдача — 05.03. Была 01.03.|deadline-42-2026-03-05")};
        QTest::newRow("deadline cleared") << row("", "2026-03-01") << row("", "") << QStringList{};
        QTest::newRow("deadline not a date") << row("", "2026-03-01") << row("", "к пятнице")
            << QStringList{QStringLiteral("«Логотип»: срок сдвинут|Сдача изменена.|deadline-42-к пятнице")};
        QTest::newRow("both") << row("1000", "") << row("2000", "2026-03-05")
            << QStringList{QStringLiteral("«Логотип»: сумма изменена|1 000 ₽ → 2 000 ₽.|amount-42-2000.0"),
                           QStringLiteral("«Логотип»: срок сдвинут|Новая сдача — 05.03.|deadline-42-2026-03-05")};
    }
    void orderChange()
    {
        QFETCH(QVariantMap, previous);
        QFETCH(QVariantMap, next);
        QFETCH(QStringList, events);
        Fixture f;
        await(f.svc().recordOrderChangeEvents(previous, next));
        QStringList got;
        for (const Row &r : f.rows()) {
            got << str(r, "title") + u'|' + str(r, "body") + u'|' + str(r, "dedupKey");
            QCOMPARE(str(r, "refType"), QStringLiteral("task"));
            QCOMPARE(r.value(QStringLiteral("refId")).toLongLong(), 42);
        }
        QCOMPARE(got, events);
        // Pulled again: nothing new.
        await(f.svc().recordOrderChangeEvents(previous, next));
        QCOMPARE(f.rows().size(), events.size());
    }

    void untitledOrder()
    {
        Fixture f;
        await(f.svc().recordOrderChangeEvents({{QStringLiteral("amount"), 0}},
                                              {{QStringLiteral("id"), 7}, {QStringLiteral("amount"), 100}}));
        QCOMPARE(str(f.rows().value(0), "title"), QStringLiteral("«Без названия»: сумма изменена"));
    }

    void importantChatMessage()
    {
        Fixture f;
        f.chatRow(55, QStringLiteral("Команда"));
        const QString text = QStringLiteral("Срочно: клиент просит сдать завтра ") + QString(165, u'ж');
        await(f.svc().recordChatMessageEvent(Fixture::message(text), QStringLiteral("Анна")));
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(str(rows[0], "type"), QStringLiteral("chat"));
        QCOMPARE(str(rows[0], "title"), QStringLiteral("Олег — «Команда»"));
        QCOMPARE(str(rows[0], "body"), text.left(140) + QStringLiteral("…"));
        QCOMPARE(str(rows[0], "refType"), QStringLiteral("chat"));
        QCOMPARE(rows[0].value(QStringLiteral("refId")).toLongLong(), 55);
        QCOMPARE(str(rows[0], "dedupKey"), QStringLiteral("msg-9001"));
        QCOMPARE(f.notifier->shown.size(), 1);
        QCOMPARE(f.notifier->shown.first().title, QStringLiteral("Олег — Команда"));
        QCOMPARE(f.notifier->shown.first().key.id, notificationIdHash(9001));
        // The same message pulled twice: no second row, no second popup.
        await(f.svc().recordChatMessageEvent(Fixture::message(text), QStringLiteral("Анна")));
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.notifier->shown.size(), 1);
    }

    void hugeMessageIsCutFirst()
    {
        Fixture f;
        QString text = QStringLiteral("Горит! ") + QString(10 * 1024 * 1024, u'а');
        await(f.svc().recordChatMessageEvent(Fixture::message(text), QStringLiteral("Анна")));
        const Rows rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(str(rows[0], "body").size(), 141);
        QCOMPARE(str(rows[0], "title"), QStringLiteral("Олег — «чат»")); // no such chat row
    }

    void chatMessageSkipped_data()
    {
        QTest::addColumn<QVariantMap>("message");
        Row old = Fixture::message(QStringLiteral("Срочно!"), kNow.addSecs(-16 * 60));
        Row image = Fixture::message(QStringLiteral("Срочно!"));
        image.insert(QStringLiteral("type"), QStringLiteral("image"));
        Row unknown = Fixture::message(QStringLiteral("Срочно!"));
        unknown.insert(QStringLiteral("type"), QStringLiteral("что-то новое"));
        Row plain = Fixture::message(QStringLiteral("ок, понял"));
        Row empty = Fixture::message(QString());
        Row junkTime = Fixture::message(QStringLiteral("Срочно!"));
        junkTime.insert(QStringLiteral("createdAt"), QStringLiteral("давно"));
        QTest::newRow("older than 15 minutes") << old;
        QTest::newRow("image") << image;
        QTest::newRow("unknown type") << unknown;
        QTest::newRow("not important") << plain;
        QTest::newRow("empty") << empty;
        QTest::newRow("time not a date") << junkTime;
    }
    void chatMessageSkipped()
    {
        QFETCH(QVariantMap, message);
        Fixture f;
        await(f.svc().recordChatMessageEvent(message, QStringLiteral("Анна")));
        QCOMPARE(f.rows().size(), 0);
        QCOMPARE(f.notifier->shown.size(), 0);
    }

    void messageWithoutTypeIsText()
    {
        Fixture f;
        Row m = Fixture::message(QStringLiteral("Анна, глянь?"));
        m.remove(QStringLiteral("type"));
        m.remove(QStringLiteral("senderName"));
        await(f.svc().recordChatMessageEvent(m, QStringLiteral("Анна Петрова")));
        QCOMPARE(str(f.rows().value(0), "title"), QStringLiteral("Участник — «чат»"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestImportantWriters)
#include "tst_importantwriters.moc"
