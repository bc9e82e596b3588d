#include "../common/fakeclock.h"
#include "../common/cloudgwfixture.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "platform/clock.h"
#include "sync/cloud/cloudbackend.h"
#include "updates/newscomments.h"
#include "updates/updateservice.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

// The feed and the comments against the stand-in.
class TestNewsFeed : public QObject
{
    Q_OBJECT

private:
    std::optional<TestEnv> env;
    CloudGwFixture gw;
    FakeClock *clock = nullptr; // the process clock owns it
    UpdateService &svc = UpdateService::instance();
    NewsCommentsService &comments = NewsCommentsService::instance();

    void withCloud()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
    }
    qint64 addNews(const QString &title, const QString &published = QStringLiteral("2026-05-01T10:00:00Z"))
    {
        return gw.sql(QStringLiteral("insert into public.app_news (title, body, published_at) values ($1, 'текст', $2) returning id"),
                      {title, published})
            .value(0).value(QStringLiteral("id")).toLongLong();
    }
    QString commentError(QCoro::Task<NewsComment> task)
    {
        try {
            await(std::move(task));
        } catch (const NewsCommentException &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QStringLiteral("other: ") + QString::fromUtf8(e.what());
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        env.emplace();
        clock = &test::useClock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        CloudBackend::instance().resetForTest();
        svc.resetForTest();
        comments.setGreetingNameSource([] { return QStringLiteral("Анна"); });
    }
    void cleanup()
    {
        svc.resetForTest();
        CloudBackend::instance().resetForTest();
        gw.stop();
        Clock::setInstance(nullptr);
        env.reset();
    }

    void feedMergesTheNewestOfEachByTime()
    {
        withCloud();
        const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < 35; ++i)
            addNews(QStringLiteral("n%1").arg(i), base.addSecs(i * 7200).toString(Qt::ISODate));
        for (int i = 0; i < 25; ++i)
            gw.sql(QStringLiteral("insert into public.app_releases (version, build, platform, url, notes, published_at) values ($1, $2, 'linux', 'https://x.test/a.deb', '', $3)"),
                   {QStringLiteral("1.%1").arg(i), 4000 + i, base.addSecs(i * 7200 + 3600).toString(Qt::ISODate)});
        gw.sql(QStringLiteral("insert into public.app_releases (version, build, platform, url, published_at) values ('w', 9999, 'windows', 'https://x.test/w.exe', '2027-01-01T00:00:00Z')"));
        const QList<NewsItem> feed = await(svc.loadNewsFeed());
        QCOMPARE(feed.size(), 50);
        int releases = 0;
        for (int i = 0; i < feed.size(); ++i) {
            if (i > 0)
                QVERIFY(feed.at(i - 1).publishedAt >= feed.at(i).publishedAt);
            if (feed.at(i).release) {
                ++releases;
                QVERIFY(feed.at(i).title.startsWith(QStringLiteral("Версия 1.")));
                QVERIFY(!feed.at(i).id);
                QVERIFY(feed.at(i).release->build < 9999);
            } else {
                QVERIFY(feed.at(i).id);
            }
        }
        QCOMPARE(releases, 20);
        // The oldest five news items and releases fell off.
        for (const NewsItem &item : feed)
            QVERIFY(item.title != QLatin1String("n4") && item.title != QStringLiteral("Версия 1.4"));
    }

    void newsRows_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("hasId");
        QTest::addColumn<QString>("link");
        QTest::newRow("number id") << QVariantMap{{"id", qint64(7)}, {"title", "t"}} << true << QString();
        QTest::newRow("text id") << QVariantMap{{"id", "7"}, {"title", "t"}} << false << QString();
        QTest::newRow("https link") << QVariantMap{{"id", qint64(1)}, {"link", " https://example.test/a "}} << true << "https://example.test/a";
        QTest::newRow("javascript link") << QVariantMap{{"link", "javascript:alert(1)"}} << false << QString();
        QTest::newRow("file link") << QVariantMap{{"link", "file:///etc/passwd"}} << false << QString();
        QTest::newRow("a bare word") << QVariantMap{{"link", "example"}} << false << QString();
    }
    void newsRows()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, hasId);
        QFETCH(QString, link);
        const NewsItem item = newsItemFromNewsRow(row, clock->now());
        QCOMPARE(item.id.has_value(), hasId);
        QCOMPARE(openableNewsLink(item.link), link);
        QCOMPARE(item.publishedAt, clock->now());
    }

    void concurrentRefreshesShareOneLoad()
    {
        withCloud();
        addNews(QStringLiteral("первая"));
        const quint64 before = gw.gateway()->requestStatements();
        QSignalSpy published(&svc, &UpdateService::newsFeedChanged);
        QCoro::Task<void> a = svc.refreshNewsIfStale();
        QCoro::Task<void> b = svc.refreshNewsIfStale();
        await(std::move(a));
        await(std::move(b));
        const quint64 onePair = gw.gateway()->requestStatements() - before;
        QCOMPARE(published.count(), 1);
        QCOMPARE(svc.newsFeed().size(), 1);

        // Fresh for 30 minutes: no query.
        clock->advanceMs(29 * 60'000);
        await(svc.refreshNewsIfStale());
        QCOMPARE(gw.gateway()->requestStatements() - before, onePair);

        // Stale, and the backend answers nothing: the old feed stays.
        clock->advanceMs(2 * 60'000);
        gw.sql(QStringLiteral("delete from public.app_news"));
        await(svc.refreshNewsIfStale());
        QCOMPARE(gw.gateway()->requestStatements() - before, 2 * onePair);
        QCOMPARE(svc.newsFeed().size(), 1);
        QCOMPARE(published.count(), 1);
    }

    void commentsPostLoadAndDelete()
    {
        withCloud();
        const qint64 news = addNews(QStringLiteral("новость"));
        const NewsComment posted = await(comments.postNewsComment(news, QStringLiteral("  привет  ")));
        QCOMPARE(posted.body, QStringLiteral("привет"));
        // The backend shows the name of the poster's member row, not the one
        // sent: without a team there is none.
        QCOMPARE(posted.authorName, QString());
        QCOMPARE(posted.userId, CloudBackend::instance().currentUserId());
        const QString me = CloudBackend::instance().currentUserId();
        gw.sql(QStringLiteral("insert into public.teams (id, name, owner_id) values ('10000000-0000-4000-8000-0000000000aa', 'Т', $1)"), {me});
        gw.sql(QStringLiteral("insert into public.team_members (team_id, user_id, role, display_name) "
                              "values ('10000000-0000-4000-8000-0000000000aa', $1, 'owner', 'Аня')"), {me});
        const NewsComment second = await(comments.postNewsComment(news, QStringLiteral("ещё")));
        QCOMPARE(second.authorName, QStringLiteral("Аня"));
        QList<NewsComment> loaded = await(comments.loadNewsComments(news));
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0).id, posted.id); // oldest first

        await(comments.deleteNewsComment(posted.id));
        loaded = await(comments.loadNewsComments(news));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).id, second.id);
        // Softly: the row stays with its time of deletion.
        const auto rows = gw.sql(QStringLiteral("select deleted_at from public.app_news_comments where id = $1"), {posted.id});
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.at(0).value(QStringLiteral("deleted_at")).isNull());
    }

    void commentRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("exactly 2000") << QString(2000, QLatin1Char('a')) << QString();
        QTest::newRow("2000 inside spaces") << QStringLiteral("  ") + QString(2000, QLatin1Char('a')) + QStringLiteral("\n") << QString();
        QTest::newRow("2001") << QString(2001, QLatin1Char('a')) << QStringLiteral("Слишком длинно: максимум 2000 символов");
        QTest::newRow("spaces only") << QStringLiteral("   \n ") << QStringLiteral("Пустой комментарий");
    }
    void commentRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        withCloud();
        const qint64 news = addNews(QStringLiteral("новость"));
        QCOMPARE(commentError(comments.postNewsComment(news, text)), error);
    }

    void theDailyLimitAndOtherBackendRefusals()
    {
        withCloud();
        const qint64 news = addNews(QStringLiteral("новость"));
        // Under a news item that is gone the backend says why.
        const QString gone = commentError(comments.postNewsComment(news + 1000, QStringLiteral("x")));
        QVERIFY2(gone.startsWith(QStringLiteral("Комментарий не отправился: ")), qPrintable(gone));
        for (int i = 0; i < 20; ++i)
            await(comments.postNewsComment(news, QStringLiteral("№%1").arg(i)));
        QCOMPARE(commentError(comments.postNewsComment(news, QStringLiteral("двадцать первый"))),
                 QStringLiteral("На сегодня хватит: 20 комментариев в сутки"));
    }

    void withoutTheCloud()
    {
        QVERIFY(await(comments.loadNewsComments(1)).isEmpty());
        QCOMPARE(commentError(comments.postNewsComment(1, QStringLiteral("x"))), QStringLiteral("Облако выключено в настройках"));
    }

    void unreadableRowsMakeAnEmptyThread()
    {
        withCloud();
        const qint64 news = addNews(QStringLiteral("новость"));
        await(comments.postNewsComment(news, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(RowFormatError, readNewsComment(QVariantMap{{"id", "12"}, {"news_id", qint64(1)}}, clock->now()));
        QVERIFY_THROWS_EXCEPTION(RowFormatError, readNewsComment(QVariantMap{{"id", qint64(12)}, {"news_id", QVariant()}}, clock->now()));
        const NewsComment c = readNewsComment(QVariantMap{{"id", 12.7}, {"news_id", qint64(1)}, {"created_at", "nonsense"}}, clock->now());
        QCOMPARE(c.id, 12);
        QCOMPARE(c.createdAt, clock->now());
        QVERIFY(!c.deletedAt.isValid());
    }

    void relativeAges_data()
    {
        QTest::addColumn<qint64>("agoSecs");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-30) << "только что";
        QTest::newRow("59 s") << qint64(59) << "только что";
        QTest::newRow("1 min") << qint64(60) << "1 мин назад";
        QTest::newRow("59:59") << qint64(59 * 60 + 59) << "59 мин назад";
        QTest::newRow("23:59") << qint64(23 * 3600 + 59 * 60) << "23 ч назад";
        QTest::newRow("25 h") << qint64(25 * 3600) << "1 дн назад";
        QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << "6 дн назад";
        QTest::newRow("8 d") << qint64(8 * 86400) << "26.04";
    }
    void relativeAges()
    {
        QFETCH(qint64, agoSecs);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 5, 4), QTime(12, 0));
        QCOMPARE(formatRelativeAge(now.addSecs(-agoSecs), now), text);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestNewsFeed)
#include "tst_newsfeed.moc"
