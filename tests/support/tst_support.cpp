// The developer chat, feedback and the about screen's figures against the
// backend stand-in on 127.0.0.1: what goes out, what comes back, and what a
// file from the other side may and may not do on this machine.
#include "../common/cloudgwfixture.h"
#include "../common/testenv.h"
#include "account/apppassword.h"
#include "data/dbcipher.h"
#include "platform/notifier.h"
#include "platform/urlopener.h"
#include "reminders/importantevents.h"
#include "reminders/signalnotifier.h"
#include "support/aboutstats.h"
#include "support/attachmentfiles.h"
#include "support/feedback.h"
#include "support/supportservice.h"
#include "support/ui/aboutscreenstate.h"
#include "support/ui/feedbackformstate.h"
#include "support/ui/supportthreadstate.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/supportexception.h"
#include "ui/overlayhost.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <unistd.h>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
QString supportError(QCoro::Task<void> task)
{
    try {
        await(std::move(task));
    } catch (const SupportException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return {};
}

Row note(const QString &type, const QString &title)
{
    return {{"type", type}, {"title", title}, {"body", ""}, {"createdAt", "2026-01-01T00:00:00.000"}};
}

QByteArray pngBytes()
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}
} // namespace

class TestSupport : public QObject
{
    Q_OBJECT

private:
    std::optional<TestEnv> env;
    CloudGwFixture gw;
    QTemporaryDir sandboxRoot;
    FakeUrlOpener *opener = nullptr;

    QString withCloud()
    {
        QString err;
        if (!gw.start(&err))
            qFatal("stand-in: %s", qPrintable(err));
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        await(CloudBackend::instance().requireCloudClient());
        return CloudBackend::instance().currentUserId();
    }
    void cloudOff()
    {
        CloudBackend::instance().setSettingsForTest({});
        await(CloudBackend::instance().initBackend());
    }
    qint64 reply(const QString &uid, const QString &body, const QString &at, const QString &attachments = QStringLiteral("[]"))
    {
        return gw.sql(QStringLiteral("insert into public.support_messages (user_id, direction, body, attachments, created_at) "
                                     "values ($1::uuid, 'out', $2, $3::jsonb, $4::timestamptz) returning id"),
                      {uid, body, attachments, at})
            .value(0).value(QStringLiteral("id")).toLongLong();
    }
    QList<QVariantMap> rows(const QString &where = QStringLiteral("true"))
    {
        return gw.sql(QStringLiteral("select id, user_id::text as uid, direction, body, attachments::text as att, meta::text as meta, "
                                     "read_by_user_at is not null as read from public.support_messages where ") + where +
                      QStringLiteral(" order by id"));
    }
    Rows importantEvents()
    {
        return await(ImportantEventsService::instance().listImportantEvents());
    }

private Q_SLOTS:
    void init()
    {
        env.emplace();
        CloudBackend::instance().resetForTest();
        ImportantEventsService::instance().resetForTest();
        SignalNotifier::instance().resetForTest();
        attachmentfiles::setPrivateRootForTest(sandboxRoot.path());
        opener = new FakeUrlOpener;
        UrlOpener::setInstance(opener);
    }
    void cleanup()
    {
        UrlOpener::setInstance(nullptr);
        opener = nullptr;
        CloudBackend::instance().resetForTest();
        gw.stop();
        env.reset();
    }

    // --- what rows and facts read as

    void replyTitles_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("one") << 1 << "Разработчик ответил";
        QTest::newRow("two") << 2 << "Разработчик ответил: 2";
        QTest::newRow("four") << 4 << "Разработчик ответил: 4";
    }
    void replyTitles()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QCOMPARE(supportReplyTitle(count), title);
    }

    void nudgeNouns_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("noun");
        for (auto [n, noun] : std::initializer_list<std::pair<int, const char *>>{
                 {3, "заказа"}, {5, "заказов"}, {11, "заказов"}, {14, "заказов"}, {21, "заказ"}, {22, "заказа"}, {111, "заказов"}, {101, "заказ"}})
            QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromUtf8(noun);
    }
    void nudgeNouns()
    {
        QFETCH(int, n);
        QFETCH(QString, noun);
        QCOMPARE(ordersNoun(n), noun);
        QVERIFY(supportNudgeText(n).startsWith(QStringLiteral("Кстати, вы ведёте здесь уже %1 %2 — ").arg(n).arg(noun)));
    }

    void attachmentReadings_data()
    {
        QTest::addColumn<QVariantMap>("object");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("full") << QVariantMap{{"path", "u/a.png"}, {"kind", "image"}, {"name", "a.png"}, {"size", qint64(12)}} << "image" << qint64(12) << "a.png";
        QTest::newRow("no kind") << QVariantMap{{"path", "u/x"}, {"name", "x"}} << "file" << qint64(0) << "x";
        QTest::newRow("size as text") << QVariantMap{{"kind", "log"}, {"size", "12"}} << "log" << qint64(0) << "";
        QTest::newRow("fractional size") << QVariantMap{{"size", 12.9}} << "file" << qint64(12) << "";
        QTest::newRow("empty name") << QVariantMap{{"name", ""}, {"size", qint64(3)}} << "file" << qint64(3) << "";
    }
    void attachmentReadings()
    {
        QFETCH(QVariantMap, object);
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(QString, name);
        const SupportAttachment a = SupportAttachment::fromJson(object);
        QCOMPARE(a.kind, kind);
        QCOMPARE(a.size, size);
        QCOMPARE(a.name, name);
    }

    void threadRows_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<bool>("outbound");
        const QVariantList two{QVariantMap{{"name", "a"}}, QVariantMap{{"name", "b"}}};
        QTest::newRow("reply") << QVariantMap{{"id", qint64(1)}, {"direction", "out"}, {"attachments", two}} << false << 2 << true;
        QTest::newRow("id as text") << QVariantMap{{"id", "1"}} << true << 0 << false;
        QTest::newRow("no id") << QVariantMap{{"body", "x"}} << true << 0 << false;
        QTest::newRow("attachments as object") << QVariantMap{{"id", 2.0}, {"attachments", QVariantMap{{"name", "a"}}}} << false << 0 << false;
        QTest::newRow("odd direction") << QVariantMap{{"id", qint64(3)}, {"direction", "OUT"}} << false << 0 << false;
    }
    void threadRows()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, fails);
        QFETCH(int, attachments);
        QFETCH(bool, outbound);
        const QDateTime now = QDateTime::currentDateTime();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(SupportRowError, supportMessageFromRow(row, now));
            return;
        }
        const SupportMessage m = supportMessageFromRow(row, now);
        QCOMPARE(m.attachments.size(), attachments);
        QCOMPARE(m.direction == SupportDirection::outbound, outbound);
        QCOMPARE(m.createdAt, now); // no created_at: the current time
    }

    void diagnosticsCut_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("kept");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("400 whole") << 400 << 400;
        QTest::newRow("401 loses the first") << 401 << 400;
    }
    void diagnosticsCut()
    {
        QFETCH(int, lines);
        QFETCH(int, kept);
        QStringList log;
        for (int i = 1; i <= lines; ++i)
            log << QStringLiteral("строка %1").arg(i);
        const QString text = diagnosticsText(SupportService::instance().supportAppInfo(), log);
        const QStringList parts = text.split(QStringLiteral("\n\n"));
        QVERIFY(parts.first().startsWith(QStringLiteral("=== ДИАГНОСТИКА ТАРВОЛЕН ===\nВерсия: 1.4.23 Beta (сборка 4107)\nПлатформа: linux ")));
        QVERIFY(parts.first().endsWith(QStringLiteral("\n===========================")));
        const QString body = text.mid(parts.first().size() + 2);
        QVERIFY(body.endsWith(QLatin1Char('\n')));
        const QStringList got = body.chopped(1).isEmpty() ? QStringList() : body.chopped(1).split(QLatin1Char('\n'));
        QCOMPARE(got.size(), kept);
        if (lines == 401) {
            QCOMPARE(got.first(), QStringLiteral("строка 2"));
            QCOMPARE(got.last(), QStringLiteral("строка 401"));
        }
    }

    // The work log sent to the developer holds no secret this build handled.
    void diagnosticsFileHoldsNoSecret()
    {
        await(DatabaseCipher::instance().autoEncryptDatabase());
        openDb();
        LogService::instance().openLogFile();
        withCloud();
        QVERIFY(await(CloudBackend::instance().cloudClient()->refreshSession()));
        const QString password = QStringLiteral("Секрет-пароль-9137");
        await(setAppPassword(password));
        const DiagnosticsFile f = SupportService::instance().buildDiagnosticsFile();
        const QString text = QString::fromUtf8(f.bytes);
        QVERIFY(f.fileName.startsWith(QStringLiteral("diagnostics_")) && f.fileName.endsWith(QStringLiteral(".txt")));
        QVERIFY(text.contains(QStringLiteral("Код установки: ")));
        QVERIFY(!LogService::instance().lines().isEmpty());
        QVERIFY(!text.contains(password));
        QVERIFY(!text.contains(QStringLiteral("TRVKEY1.")));
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("eyJ[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}"))));
        // Every secret in the store, whole or as the fields of a JSON record.
        const auto &secrets = env->secureStore().values();
        QVERIFY(secrets.contains(kDbCipherKeyName));
        for (auto it = secrets.begin(); it != secrets.end(); ++it) {
            QStringList values{it.value()};
            const QJsonDocument doc = QJsonDocument::fromJson(it.value().toUtf8());
            if (doc.isObject())
                for (const QJsonValue &v : doc.object())
                    if (v.isString())
                        values << v.toString();
            for (const QString &v : values)
                if (v.size() >= 12)
                    QVERIFY2(!text.contains(v), qPrintable(it.key()));
        }
    }

    // --- the thread against the stand-in

    void unreadRepliesFileOneEventPerBatch()
    {
        const QString uid = withCloud();
        const qint64 first = reply(uid, QStringLiteral("один"), QStringLiteral("2026-05-01T10:00:00Z"));
        reply(uid, QStringLiteral("два"), QStringLiteral("2026-05-01T11:00:00Z"));
        reply(uid, QStringLiteral("три"), QStringLiteral("2026-05-01T12:00:00Z"));
        QStringList ids = await(SupportService::instance().unreadReplyIds());
        QCOMPARE(ids.size(), 3);
        QCOMPARE(ids.last(), QString::number(first)); // newest first: the last is the oldest

        await(SupportService::instance().checkSupportReplies());
        Rows events = importantEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value("dedupKey").toString(), QStringLiteral("support-reply-%1").arg(first));
        QCOMPARE(events.first().value("title").toString(), QStringLiteral("Разработчик ответил: 3"));
        QCOMPARE(events.first().value("refType").toString(), QStringLiteral("support"));

        // Its card, tapped, opens the developer chat.
        int chats = 0;
        SupportHooks::instance().openSupportChat = [&chats]() -> QCoro::Task<void> {
            ++chats;
            co_return;
        };
        SignalNotifier &cards = SignalNotifier::instance();
        cards.overlayMounted();
        const int shown = cards.count(); // the earlier check's card shows on mounting
        await(SupportService::instance().checkSupportReplies());
        QCOMPARE(cards.count(), shown + 1);
        cards.activate(cards.cardIds().first());
        QCOMPARE(chats, 1);
        QCOMPARE(cards.count(), shown);
        cards.overlayUnmounted();
        SupportHooks::instance().openSupportChat = {};

        // A fourth before reading: no second entry.
        reply(uid, QStringLiteral("четыре"), QStringLiteral("2026-05-01T13:00:00Z"));
        await(SupportService::instance().checkSupportReplies());
        QCOMPARE(importantEvents().size(), 1);

        // Read: the next reply starts a batch of its own.
        await(SupportService::instance().markRepliesRead());
        QVERIFY(await(SupportService::instance().unreadReplyIds()).isEmpty());
        const qint64 fifth = reply(uid, QStringLiteral("пять"), QStringLiteral("2026-05-02T10:00:00Z"));
        await(SupportService::instance().checkSupportReplies());
        events = importantEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.first().value("title").toString(), QStringLiteral("Разработчик ответил"));
        QCOMPARE(events.first().value("dedupKey").toString(), QStringLiteral("support-reply-%1").arg(fifth));
    }

    void markReadTouchesOnlyOwnUnreadReplies()
    {
        const QString uid = withCloud();
        const QString other = gw.sql(QStringLiteral("insert into auth.users (id) values (gen_random_uuid()) returning id::text as id")).value(0).value("id").toString();
        reply(uid, QStringLiteral("моё"), QStringLiteral("2026-05-01T10:00:00Z"));
        reply(other, QStringLiteral("чужое"), QStringLiteral("2026-05-01T10:00:00Z"));
        const qint64 old = reply(uid, QStringLiteral("давно прочитано"), QStringLiteral("2026-04-01T10:00:00Z"));
        gw.sql(QStringLiteral("update public.support_messages set read_by_user_at = '2026-04-02T00:00:00Z' where id = $1"), {old});
        await(SupportService::instance().sendSupportMessage(QStringLiteral("вопрос"), {}, {}));

        await(SupportService::instance().markRepliesRead());
        QCOMPARE(gw.sql(QStringLiteral("select count(*)::int as c from public.support_messages where user_id = $1::uuid and direction = 'out' and read_by_user_at is null"), {uid}).value(0).value("c").toInt(), 0);
        QCOMPARE(gw.sql(QStringLiteral("select count(*)::int as c from public.support_messages where user_id = $1::uuid and read_by_user_at is null"), {other}).value(0).value("c").toInt(), 1);
        QCOMPARE(gw.sql(QStringLiteral("select read_by_user_at = '2026-04-02T00:00:00Z'::timestamptz as same from public.support_messages where id = $1"), {old}).value(0).value("same").toBool(), true);
        QCOMPARE(gw.sql(QStringLiteral("select count(*)::int as c from public.support_messages where direction = 'in' and read_by_user_at is not null")).value(0).value("c").toInt(), 0);
    }

    void sends_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<QString>("body");
        QTest::newRow("text trimmed") << "  привет \n" << 0 << true << "привет";
        QTest::newRow("attachments only") << "   " << 1 << true << "";
        QTest::newRow("nothing") << " \t " << 0 << false << "";
    }
    void sends()
    {
        QFETCH(QString, text);
        QFETCH(int, attachments);
        QFETCH(bool, inserted);
        QFETCH(QString, body);
        const QString uid = withCloud();
        QList<SupportAttachment> files;
        for (int i = 0; i < attachments; ++i)
            files << await(SupportService::instance().uploadSupportAttachment(QStringLiteral("diagnostics_1.txt"), "журнал",
                                                                              QStringLiteral("text/plain; charset=utf-8"), QStringLiteral("log")));
        const QVariantMap facts = SupportService::instance().supportAppInfo();
        QCOMPARE(supportError(SupportService::instance().sendSupportMessage(text, files, facts)), QString());
        const QList<QVariantMap> stored = rows();
        QCOMPARE(stored.size(), inserted ? 1 : 0);
        if (!inserted)
            return;
        QCOMPARE(stored.first().value("body").toString(), body);
        QCOMPARE(stored.first().value("uid").toString(), uid);
        QCOMPARE(stored.first().value("direction").toString(), QStringLiteral("in"));
        const QJsonObject meta = QJsonDocument::fromJson(stored.first().value("meta").toByteArray()).object();
        QCOMPARE(meta.value("platform").toString(), QStringLiteral("linux"));
        QCOMPARE(meta.value("build").toInt(), 4107);
        QCOMPARE(meta.value("version").toString(), QStringLiteral("1.4.23 Beta"));
        const QJsonArray att = QJsonDocument::fromJson(stored.first().value("att").toByteArray()).array();
        QCOMPARE(att.size(), attachments);
        if (attachments)
            QCOMPARE(att.first().toObject().value("path").toString(), uid + QStringLiteral("/diagnostics_1.txt"));
    }

    void uploadPathAndOptions()
    {
        const QString uid = withCloud();
        const QByteArray bytes = pngBytes();
        const SupportAttachment a = await(SupportService::instance().uploadSupportAttachment(
            QStringLiteral("1700000000000_снимок.png"), bytes, QStringLiteral("image/png"), QStringLiteral("image")));
        QCOMPARE(a.path, uid + QStringLiteral("/1700000000000_снимок.png"));
        QCOMPARE(a.size, bytes.size());
        QCOMPARE(a.kind, QStringLiteral("image"));
        const QVariantMap obj = gw.sql(QStringLiteral("select metadata->>'cacheControl' as cache, metadata->>'mimetype' as mime from storage.objects "
                                                      "where bucket_id = 'support' and name = $1"), {a.path}).value(0);
        QCOMPARE(obj.value("cache").toString(), QStringLiteral("max-age=3600"));
        QCOMPARE(obj.value("mime").toString(), QStringLiteral("image/png"));
        // The same name again replaces the object (upsert).
        await(SupportService::instance().uploadSupportAttachment(QStringLiteral("1700000000000_снимок.png"), "x",
                                                                 QStringLiteral("image/png"), QStringLiteral("image")));
        QCOMPARE(await(SupportService::instance().downloadSupportAttachment(a)), QByteArray("x"));
    }

    void cloudOffAndNoNetwork()
    {
        cloudOff();
        SupportService &s = SupportService::instance();
        QVERIFY(await(s.unreadReplyIds()).isEmpty());
        QVERIFY(await(s.loadSupportThread()).isEmpty());
        await(s.markRepliesRead());
        QCOMPARE(s.subscribeSupportThread([] {}), nullptr);
        QCOMPARE(supportError(s.sendSupportMessage(QStringLiteral("x"), {}, {})), QStringLiteral("Облако выключено в настройках"));
        QCOMPARE(await(submitFeedback(QStringLiteral("идея"))), std::optional<QString>(QStringLiteral("Облако выключено — фидбэк отправить не выйдет.")));
        QVERIFY(!await(fetchPublicStats()));

        // Switched on, but nothing answers on that port.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({url, QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        QCOMPARE(supportError(s.sendSupportMessage(QStringLiteral("x"), {}, {})), QStringLiteral("Нет связи с облаком"));
        QVERIFY_THROWS_EXCEPTION(SupportException, await(s.loadSupportThread()));
        await(s.checkSupportReplies()); // logs, never throws
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("проверка ответов не удалась: ")));
    }

    // --- the screen's thread, live

    void liveReplyIsShownMarkedAndScrolled()
    {
        const QString uid = withCloud();
        SupportThreadScreenState chat;
        QSignalSpy scrolled(&chat, &SupportThreadScreenState::scrollToNewest);
        chat.start();
        QTRY_VERIFY(!chat.loading());
        QCOMPARE(chat.threadMessages().size(), 0);
        const int afterLoad = scrolled.size();
        QTest::qWait(300); // the channel joins

        reply(uid, QStringLiteral("Посмотрю сегодня"), QStringLiteral("2026-05-01T10:00:00Z"));
        QTRY_COMPARE_WITH_TIMEOUT(chat.threadMessages().size(), 1, 8000);
        QCOMPARE(chat.threadMessages().first().direction, SupportDirection::outbound);
        QTRY_COMPARE(scrolled.size(), afterLoad + 1);
        QTRY_VERIFY(await(SupportService::instance().unreadReplyIds()).isEmpty());

        // A change that adds nothing: no scroll, no marking.
        gw.sql(QStringLiteral("update public.support_messages set read_by_user_at = null where user_id = $1::uuid"), {uid});
        QTest::qWait(1500);
        QCOMPARE(scrolled.size(), afterLoad + 1);
        QCOMPARE(await(SupportService::instance().unreadReplyIds()).size(), 1);
    }

    // No network: the first load fails, the introduction shows, and the
    // composer's send answers with the reason.
    void noNetworkLeavesAWorkingComposer()
    {
        SupportThreadScreenState chat;
        CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:1"), QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        chat.start();
        QTRY_VERIFY(!chat.loading());
        QVERIFY(chat.threadMessages().isEmpty());
        chat.send(QStringLiteral("помогите"));
        QTRY_VERIFY(!chat.sending());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Нет связи с облаком"));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("загрузка треда не удалась: ")));
    }

    void screenshotSizes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 8 MiB") << qint64(8 * 1024 * 1024) << true;
        QTest::newRow("one byte more") << qint64(8 * 1024 * 1024 + 1) << false;
    }
    void screenshotSizes()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        const QString path = env->filePath(QStringLiteral("Снимок.PNG"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
        f.close();
        SupportThreadScreenState chat;
        chat.addScreenshot(path);
        QCOMPARE(chat.pendingAttachments().size(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(chat.pendingAttachments().first().contentType, QStringLiteral("image/png"));
            QCOMPARE(chat.pendingAttachments().first().kind, QStringLiteral("image"));
            QVERIFY(chat.pendingAttachments().first().objectName.endsWith(QStringLiteral("_Снимок.PNG")));
        }
    }

    void unpickableFilesAreRefused()
    {
        SupportThreadScreenState chat;
        chat.addScreenshot(env->path()); // a directory
        chat.addScreenshot(env->filePath(QStringLiteral("нет такого.png")));
        const QString locked = env->filePath(QStringLiteral("закрыт.png"));
        QFile f(locked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QFile::setPermissions(locked, QFileDevice::Permissions());
        chat.addScreenshot(locked);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFileInfo(locked).isReadable() && geteuid() == 0)
            QCOMPARE(chat.pendingAttachments().size(), 1); // root reads anything
        else
            QCOMPARE(chat.pendingAttachments().size(), 0);
    }

    void contentTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("PNG in capitals") << "SHOT.PNG" << "image/png";
        QTest::newRow("webp") << "a.webp" << "image/webp";
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        QTest::newRow("jpg") << "a.jpg" << "image/jpeg";
    }
    void contentTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(imageContentType(name), type);
    }

    void sendKeepsTheComposerOnFailureAndWalksACopy()
    {
        withCloud();
        SupportThreadScreenState chat;
        chat.start();
        QTRY_VERIFY(!chat.loading());
        chat.attachDiagnostics();
        chat.attachDiagnostics();
        QCOMPARE(chat.pendingAttachments().size(), 2);
        QSignalSpy cleared(&chat, &SupportThreadScreenState::composerCleared);
        chat.send(QString());
        QVERIFY(chat.sending());
        chat.attachDiagnostics(); // the buttons do nothing while sending
        chat.removePending(0);    // a chip removed mid-send
        QTRY_VERIFY(!chat.sending());
        QCOMPARE(cleared.size(), 1);
        QVERIFY(chat.pendingAttachments().isEmpty());
        const QJsonArray att = QJsonDocument::fromJson(rows().value(0).value("att").toByteArray()).array();
        QCOMPARE(att.size(), 2); // the walk sent what it started with
        QCOMPARE(att.at(0).toObject().value("kind").toString(), QStringLiteral("log"));

        // Cut off: the text and the chips stay for another try.
        chat.attachDiagnostics();
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:1"), QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        chat.send(QStringLiteral("ещё"));
        QTRY_VERIFY(!chat.sending());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(chat.pendingAttachments().size(), 1);
    }

    // A reply's file opens only as what its bytes prove to be, never through
    // a link planted in the temporary folder and never by its own name.
    void attachmentsOpenOnlyAsWhatTheyAre()
    {
        const QString uid = withCloud();
        QTemporaryDir shared;
        const QString victim = shared.filePath(QStringLiteral("victim"));
        QFile(victim).open(QIODevice::WriteOnly);
        attachmentfiles::setPrivateRootForTest(shared.path());
        const QString dir = attachmentfiles::privateDirectory();
        QVERIFY(!dir.isEmpty());
        QVERIFY(QFileInfo(dir).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // A link planted under the name a png would take.
        QVERIFY(QFile::link(victim, dir + QStringLiteral("/shot.png")));
        QVERIFY(QFile::link(victim, shared.filePath(QStringLiteral("shot.png"))));

        // Stored under a plain object name; the name shown is the other side's.
        const auto put = [&](const QString &object, const QString &name, const QByteArray &bytes, const QString &kind) {
            const SupportAttachment a = await(SupportService::instance().uploadSupportAttachment(
                object, bytes, QStringLiteral("application/octet-stream"), kind));
            return QStringLiteral("{\"path\":\"%1\",\"kind\":\"%2\",\"name\":\"%3\",\"size\":%4}").arg(a.path, kind, name).arg(bytes.size());
        };
        const QString files = QLatin1Char('[') + QStringList{
            put(QStringLiteral("a1"), QStringLiteral("run.desktop"), "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n", QStringLiteral("file")),
            put(QStringLiteral("a2"), QStringLiteral("fake.png"), "#!/bin/sh\necho not an image\n", QStringLiteral("image")),
            put(QStringLiteral("a3"), QStringLiteral("shot.png"), pngBytes(), QStringLiteral("image")),
            put(QStringLiteral("a4"), QStringLiteral("../../журнал.txt"), "строка журнала\n", QStringLiteral("log")),
        }.join(QLatin1Char(',')) + QLatin1Char(']');
        reply(uid, QStringLiteral("файлы"), QStringLiteral("2026-05-01T10:00:00Z"), files);

        SupportThreadScreenState chat;
        QSignalSpy saves(&chat, &SupportThreadScreenState::saveRequested);
        QSignalSpy logs(&chat, &SupportThreadScreenState::logOpened);
        chat.start();
        QTRY_COMPARE(chat.threadMessages().size(), 1);
        const QList<SupportAttachment> atts = chat.threadMessages().first().attachments;
        QCOMPARE(atts.size(), 4);
        for (int i = 0; i < 4; ++i) {
            await(chat.openSupportAttachment(atts.at(i)));
            QVERIFY(chat.openingPath().isEmpty());
        }
        QCOMPARE(opener->opened.size(), 1);
        const QString opened = opener->opened.first().toLocalFile();
        QVERIFY2(opened.startsWith(dir + QLatin1Char('/')), qPrintable(opened));
        QVERIFY(opened.endsWith(QStringLiteral(".png")));
        QVERIFY(!QFileInfo(opened).isSymLink());
        QCOMPARE(QFile(opened).size(), pngBytes().size());
        QCOMPARE(QFile::permissions(opened) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(QFileInfo(victim).size(), 0); // nothing went through the links
        // The .desktop and the "png" that is a script: only a save dialog.
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves.at(0).at(0).toString(), QStringLiteral("run.desktop"));
        // The log is read in the app.
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.first().first().toString(), QStringLiteral("журнал.txt"));
        QCOMPARE(chat.logText(), QStringLiteral("строка журнала\n"));
        // Nothing else was written into the private folder.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::System).size(), 2); // the planted link and the png
    }

    void downloadsAreCapped()
    {
        const QString uid = withCloud();
        const QByteArray big(SupportService::kMaxDownloadBytes + 1, 'a');
        const SupportAttachment a = await(SupportService::instance().uploadSupportAttachment(
            QStringLiteral("big.bin"), big, QStringLiteral("application/octet-stream"), QStringLiteral("file")));
        QString error;
        try {
            await(SupportService::instance().downloadSupportAttachment(a));
        } catch (const SupportException &e) {
            error = e.message();
        }
        QCOMPARE(error, QStringLiteral("Вложение не открылось. Попробуйте ещё раз"));
        Q_UNUSED(uid);
    }

    // --- feedback

    void feedbackOutcomes()
    {
        withCloud();
        QCOMPARE(await(submitFeedback(QStringLiteral("   "))), std::optional<QString>(QStringLiteral("Напиши хотя бы пару слов.")));
        QCOMPARE(gw.sql(QStringLiteral("select count(*)::int as c from private.feedback")).value(0).value("c").toInt(), 0);

        QCOMPARE(await(submitFeedback(QStringLiteral("  Не хватает экспорта  "))), std::nullopt);
        QVariantMap row = gw.sql(QStringLiteral("select account, body from private.feedback")).value(0);
        QCOMPARE(row.value("account").toString(), kFeedbackFallbackAccount);
        QCOMPARE(row.value("body").toString(), QStringLiteral("Не хватает экспорта\n· TARVOLEN 1.4.23 Beta (4107, linux)"));

        Prefs::instance().setValue(QStringLiteral("acc_id"), QStringLiteral(" TRV-OWN-ABC-1234 "));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(await(submitFeedback(QStringLiteral("ещё %1").arg(i))), std::nullopt);
        QCOMPARE(gw.sql(QStringLiteral("select count(*)::int as c from private.feedback where account = 'TRV-OWN-ABC-1234'")).value(0).value("c").toInt(), 9);
        // The eleventh of the day from this user.
        QCOMPARE(await(submitFeedback(QStringLiteral("лишнее"))),
                 std::optional<QString>(QStringLiteral("На сегодня лимит сообщений исчерпан. Продолжим завтра.")));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("фидбэк не ушёл: ")));
    }

    void feedbackFormKeepsTheTextOnError()
    {
        cloudOff();
        FeedbackFormState form;
        QSignalSpy sent(&form, &FeedbackFormState::sent);
        await(form.sendFeedback(QStringLiteral("идея"), true));
        QCOMPARE(form.error(), QStringLiteral("Облако выключено — фидбэк отправить не выйдет."));
        QVERIFY(!form.sending());
        QCOMPARE(sent.size(), 0);
    }

    // --- about

    void publicStatsReadings_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("entries");
        QTest::newRow("two numbers") << QVariant(QVariantMap{{"money_tracked", 1234567.6}, {"orders_processed", qint64(12)}}) << 2;
        QTest::newRow("text skipped") << QVariant(QVariantMap{{"money_tracked", "много"}, {"voice_notes", 3}}) << 1;
        QTest::newRow("not an object") << QVariant(QVariantList{1, 2}) << 0;
        QTest::newRow("empty") << QVariant(QVariantMap{}) << 0;
    }
    void publicStatsReadings()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, entries);
        QCOMPARE(readPublicStats(answer).size(), entries);
    }

    void groupedFigures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("money rounded") << 1234567.6 << "1 234 568";
        QTest::newRow("downtime") << 3600.0 << "3 600";
        QTest::newRow("small") << 12.0 << "12";
        QTest::newRow("half away from zero") << 2.5 << "3";
        QTest::newRow("huge, no exponent") << 1.5e21 << "1 500 000 000 000 000 000 000";
        QTest::newRow("negative") << -1234.4 << "-1 234";
    }
    void groupedFigures()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(groupThousands(value), text);
    }

    void databaseSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << qint64(0) << "—";
        QTest::newRow("just under a MiB") << qint64(1'048'575) << "1024 КБ";
        QTest::newRow("a MiB") << qint64(1'048'576) << "1.0 МБ";
        QTest::newRow("3.5 MiB") << qint64(3'670'016) << "3.5 МБ";
    }
    void databaseSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatDatabaseSize(bytes), text);
    }

    // Off, live and without an answer; the badge gone once the thread was read.
    void aboutStates()
    {
        {
            cloudOff();
            AboutScreenState about;
            await(about.loadPublicStats());
            QVERIFY(about.publicOffline());
            QCOMPARE(about.statusText(), QStringLiteral("нет сети"));
        }
        CloudBackend::instance().resetForTest();
        const QString uid = withCloud();
        // Two orders as the server counted them from signed-in callers.
        gw.sql(QStringLiteral("insert into private.stats (key, value) values ('money_tracked', 1234568), ('downtime_seconds', 3600), "
                              "('orders_counted', 2)"));
        auto db = openDb();
        db->insert(QStringLiteral("notes"), note("задача", "a"));
        Row gone = note("задача", "b");
        gone.insert("deletedAt", "2026-01-01T00:00:00.000");
        db->insert(QStringLiteral("notes"), gone);
        db->insert(QStringLiteral("notes"), note("заметка", "c"));
        db->insert(QStringLiteral("clients"), {{"name", "Клиент"}, {"createdAt", "2026-01-01T00:00:00.000"}});
        reply(uid, QStringLiteral("ответ"), QStringLiteral("2026-05-01T10:00:00Z"));

        AboutScreenState about;
        QCOMPARE(about.statusText(), QStringLiteral("подключаюсь"));
        QCOMPARE(about.databaseSize(), QStringLiteral("—"));
        about.load();
        QTRY_VERIFY(!about.localLoading());
        QTRY_VERIFY(!about.publicLoading());
        QCOMPARE(about.ordersCount(), 1);
        QCOMPARE(about.clientsCount(), 1);
        QCOMPARE(about.statusText(), QStringLiteral("вживую"));
        QVERIFY(about.live());
        QCOMPARE(about.moneyTracked(), 1234568.0);
        QCOMPARE(about.ordersProcessed(), 2.0);
        QCOMPARE(about.downtimeSeconds(), 3600.0);
        QTRY_COMPARE(about.unreadReplies(), 1);

        // The chat opened from the card and read; back on the screen, no badge.
        SupportHooks::instance().openSupportChat = []() -> QCoro::Task<void> {
            SupportThreadScreenState chat;
            co_await chat.refreshSupportThread();
        };
        await(about.openSupportChatAndRecount());
        QCOMPARE(about.unreadReplies(), 0);
        SupportHooks::instance().openSupportChat = {};
    }

    void testNotificationSaysWhatHappened_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("inhibited");
        QTest::addColumn<QString>("text");
        QTest::newRow("shown") << true << true << false << QStringLiteral("Отправил тестовое уведомление");
        QTest::newRow("do not disturb") << true << true << true
                                        << QStringLiteral("Отправил тестовое уведомление, но включён режим «не беспокоить» — всплывашки не будет");
        QTest::newRow("refused") << false << true << false << QStringLiteral("Рабочий стол не принял тестовое уведомление");
        QTest::newRow("no service") << false << false << false
                                    << QStringLiteral("Служба уведомлений рабочего стола не отвечает — тестовое уведомление не ушло");
    }
    void testNotificationSaysWhatHappened()
    {
        QFETCH(bool, accept);
        QFETCH(bool, allowed);
        QFETCH(bool, inhibited);
        QFETCH(QString, text);
        auto *notifier = new FakeNotifier;
        notifier->accept = accept;
        notifier->status.allowed = allowed;
        notifier->status.inhibited = inhibited;
        Notifier::setInstance(notifier);
        const auto restore = qScopeGuard([] { Notifier::setInstance(nullptr); });
        OverlayHost::instance().hideSnack();
        AboutScreenState about;
        await(about.sendTestNotificationFromAbout());
        QCOMPARE(notifier->shown.size(), accept ? 1 : 0);
        QCOMPARE(OverlayHost::instance().snackText(), text);
        OverlayHost::instance().hideSnack();
    }

    void aboutLinksAndTutorial()
    {
        const AboutLinks saved = AboutLinks::instance();
        AboutLinks::instance() = {QStringLiteral("https://example.test/donate"), QStringLiteral("javascript:alert(1)")};
        AboutScreenState about;
        QVERIFY(about.showDonation());
        QVERIFY(!about.showStore());
        about.openDonation();
        about.openStore();
        QCOMPARE(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/donate"))});
        AboutLinks::instance() = saved;

        QVERIFY(!about.canRestartTutorial());
        QSignalSpy changed(&about, &AboutScreenState::tutorialChanged);
        int runs = 0;
        SupportHooks::instance().setRestartTutorial([&runs] { ++runs; });
        QCOMPARE(changed.size(), 1);
        QVERIFY(about.canRestartTutorial());
        about.restartTutorial();
        QCOMPARE(runs, 1);
        SupportHooks::instance().setRestartTutorial({});
        QVERIFY(!about.canRestartTutorial());
    }

    void nudgeOnceAfterTwoOrders()
    {
        const AboutLinks saved = AboutLinks::instance();
        AboutLinks::instance().donationPage = QStringLiteral("https://example.test/donate");
        const auto restore = qScopeGuard([&saved] { AboutLinks::instance() = saved; });
        auto db = openDb();
        for (int i = 0; i < 2; ++i)
            db->insert(QStringLiteral("notes"), note("задача", QString::number(i)));
        await(SupportService::instance().postSupportNudgeOnce());
        QVERIFY(!Prefs::instance().contains(QStringLiteral("support_nudge_shown")));
        db->insert(QStringLiteral("notes"), note("задача", "третий"));
        await(SupportService::instance().postSupportNudgeOnce());
        await(SupportService::instance().postSupportNudgeOnce());
        const Rows bot = db->rawQuery(QStringLiteral("SELECT role, text FROM chat_messages"));
        QCOMPARE(bot.size(), 1);
        QCOMPARE(bot.first().value("role").toString(), QStringLiteral("bot"));
        QVERIFY(bot.first().value("text").toString().startsWith(QStringLiteral("Кстати, вы ведёте здесь уже 3 заказа — ")));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("support_nudge_shown")));
    }

    // The nudge names the donation card: a build without the page (or with
    // one that is no web page) shows no card, so the nudge is not posted.
    void noNudgeWithoutADonationPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("none") << QString();
        QTest::newRow("not a web page") << QStringLiteral("javascript:alert(1)");
    }
    void noNudgeWithoutADonationPage()
    {
        QFETCH(QString, page);
        const AboutLinks saved = AboutLinks::instance();
        AboutLinks::instance().donationPage = page;
        const auto restore = qScopeGuard([&saved] { AboutLinks::instance() = saved; });
        auto db = openDb();
        for (int i = 0; i < 5; ++i)
            db->insert(QStringLiteral("notes"), note("задача", QString::number(i)));
        await(SupportService::instance().postSupportNudgeOnce());
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT id FROM chat_messages")).size(), 0);
        QVERIFY(!Prefs::instance().contains(QStringLiteral("support_nudge_shown")));
        QVERIFY(!AboutScreenState().showDonation());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestSupport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_support.moc"
