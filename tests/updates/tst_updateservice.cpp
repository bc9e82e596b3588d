#include "../common/fakeclock.h"
#include "../common/cloudgwfixture.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "downloadserver.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "sync/cloud/cloudbackend.h"
#include "updates/updateservice.h"
#include "releasesignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QByteArray packageBytes()
{
    QByteArray b;
    for (int i = 0; i < 300 * 1024; ++i)
        b.append(char((i * 131) % 251));
    return b;
}

// What the fake side of an install saw, in order.
struct InstallRecord
{
    QStringList events;
    QString program;
    QStringList args;
    QByteArray bytesSeen;
    bool readOnly = false;
    int exitCode = 0;
    QVariantMap fields{{QStringLiteral("Package"), QStringLiteral("tarvolen")},
                       {QStringLiteral("Version"), QStringLiteral("2.0~beta+5000")},
                       {QStringLiteral("Architecture"), QStringLiteral("amd64")}};
    QString signatureSeen;
    QString versionWhileInstalling;
    std::function<void(const QString &)> beforeInstall;
    QString prefsAtRestart;
};

// The publisher's key pair of these tests.
struct TestKey
{
    std::string privatePem, publicHex;
    TestKey() { releasesig::makeKeyPair(&privatePem, &publicHex); }
};
const TestKey &publisher()
{
    static const TestKey key;
    return key;
}

UpdateSeams fakeSeams(InstallRecord &rec)
{
    UpdateSeams s;
    s.releasePublicKey = QString::fromStdString(publisher().publicHex);
    s.packageName = QStringLiteral("tarvolen");
    s.architecture = QStringLiteral("amd64");
    s.installedProgram = QStringLiteral("/usr/bin/tarvolen");
    s.installHelper = QStringLiteral("/usr/libexec/tarvolen/tarvolen-update-install");
    s.readPackageFields = [&rec](QString path) -> QCoro::Task<QVariantMap> {
        rec.events << QStringLiteral("inspect");
        if (rec.beforeInstall)
            rec.beforeInstall(path);
        QVariantMap f = rec.fields;
        co_return f;
    };
    s.runInstaller = [&rec](QString program, QStringList args) -> QCoro::Task<int> {
        rec.events << QStringLiteral("install");
        rec.program = program;
        rec.args = args;
        QFile f(args.value(2));
        if (f.open(QIODevice::ReadOnly))
            rec.bytesSeen = f.readAll();
        rec.readOnly = !(QFile::permissions(args.value(2)) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        QFile sig(args.value(3));
        if (sig.open(QIODevice::ReadOnly))
            rec.signatureSeen = QString::fromUtf8(sig.readAll());
        rec.versionWhileInstalling = UpdateService::instance().installingVersion();
        int code = rec.exitCode;
        co_return code;
    };
    s.releaseInstance = [&rec] { rec.events << QStringLiteral("release"); };
    s.startProgram = [&rec](QString program) {
        rec.events << QStringLiteral("start ") + program;
        QFile f(Prefs::instance().fileName());
        if (f.open(QIODevice::ReadOnly))
            rec.prefsAtRestart = QString::fromUtf8(f.readAll());
        return true;
    };
    s.quit = [&rec] { rec.events << QStringLiteral("quit"); };
    return s;
}

QString signatureOf(const QString &package, const QString &version, const QString &arch, const QByteArray &bytes, const std::string &key = publisher().privatePem)
{
    const releasesig::SignedRelease r{package.toStdString(), version.toStdString(), arch.toStdString(),
                                      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()};
    return QString::fromStdString(releasesig::signRelease(r, key));
}

// A release of packageBytes() the publisher signed.
AppRelease release(const QString &url, std::optional<QString> sha, int build = 5000)
{
    AppRelease r;
    r.version = QStringLiteral("2.0 Beta");
    r.build = build;
    r.url = url;
    r.sha256 = std::move(sha);
    r.signature = signatureOf(QStringLiteral("tarvolen"), debianVersion(r.version, build), QStringLiteral("amd64"), packageBytes());
    return r;
}

QStringList entriesOf(const QString &dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System); }

} // namespace

class TestUpdateService : public QObject
{
    Q_OBJECT

private:
    std::optional<TestEnv> env;
    CloudGwFixture gw;
    FakeClock *clock = nullptr; // the process clock owns it
    std::unique_ptr<QTemporaryDir> tempRoot;
    UpdateService &svc = UpdateService::instance();

    void withCloud()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
    }
    void addRelease(int build, const QString &platform = QStringLiteral("linux"), const QString &published = QStringLiteral("2026-05-01T10:00:00Z"))
    {
        gw.sql(QStringLiteral("insert into public.app_releases (version, build, platform, url, published_at) values ($1, $2, $3, 'https://example.test/p.deb', $4)"),
               {QStringLiteral("v%1").arg(build), build, platform, published});
    }

private Q_SLOTS:
    void init()
    {
        env.emplace();
        clock = &test::useClock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        CloudBackend::instance().resetForTest();
        svc.resetForTest();
        tempRoot = std::make_unique<QTemporaryDir>();
        svc.setTempRoot(tempRoot->path());
    }
    void cleanup()
    {
        svc.resetForTest();
        CloudBackend::instance().resetForTest();
        gw.stop();
        Clock::setInstance(nullptr);
        env.reset();
    }

    void readsARowFieldByField_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("build");
        const QVariantMap good{{"version", "2.0"}, {"build", qint64(5000)}, {"platform", "linux"}, {"url", "https://x.test/a.deb"},
                               {"sha256", QVariant()}, {"notes", "n"}, {"mandatory", true}};
        QTest::newRow("whole") << good << true << 5000;
        QVariantMap textBuild = good;
        textBuild["build"] = "5000";
        QTest::newRow("build as text") << textBuild << false << 0;
        QVariantMap realBuild = good;
        realBuild["build"] = 5000.5;
        QTest::newRow("build with a fraction") << realBuild << false << 0;
        QVariantMap textFlag = good;
        textFlag["mandatory"] = "true";
        QTest::newRow("mandatory as text") << textFlag << false << 0;
        QVariantMap numberUrl = good;
        numberUrl["url"] = qint64(3);
        QTest::newRow("url as a number") << numberUrl << false << 0;
        QVariantMap numberPlatform = good;
        numberPlatform["platform"] = qint64(1);
        QTest::newRow("platform as a number") << numberPlatform << false << 0;
        QTest::newRow("empty row: defaults") << QVariantMap{} << true << 0;
    }
    void readsARowFieldByField()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, readable);
        QFETCH(int, build);
        const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
        try {
            const AppRelease r = readAppRelease(row, now);
            QVERIFY(readable);
            QCOMPARE(r.build, build);
            QCOMPARE(r.publishedAt, now);
        } catch (const RowFormatError &) {
            QVERIFY(!readable);
        }
    }

    void publicationTimeKeepsItsZone()
    {
        const QDateTime utc = parseReleaseTime(QStringLiteral("2026-05-01T23:30:00+00:00"));
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QCOMPARE(utc.date(), QDate(2026, 5, 1));
        const QDateTime offset = parseReleaseTime(QStringLiteral("2026-05-02T01:30:00+02:00"));
        QCOMPARE(offset, utc);
        QCOMPARE(offset.timeSpec(), Qt::UTC);
        const QDateTime local = parseReleaseTime(QStringLiteral("2026-05-01T23:30:00"));
        QCOMPARE(local.timeSpec(), Qt::LocalTime);
        QCOMPARE(local.time(), QTime(23, 30));
        QVERIFY(!parseReleaseTime(QStringLiteral("вчера")).isValid());
    }

    void checkFindsTheNewestOfThisPlatform_data()
    {
        QTest::addColumn<QList<int>>("linuxBuilds");
        QTest::addColumn<QList<int>>("otherBuilds");
        QTest::addColumn<int>("returned");  // 0: none
        QTest::addColumn<bool>("checkedAt");
        QTest::addColumn<int>("available"); // 0: none
        QTest::newRow("newer") << QList<int>{4100, 5000} << QList<int>{} << 5000 << true << 5000;
        QTest::newRow("this build") << QList<int>{4107} << QList<int>{} << 4107 << true << 0;
        QTest::newRow("older") << QList<int>{4000} << QList<int>{9000} << 4000 << true << 0;
        QTest::newRow("only other platforms") << QList<int>{} << QList<int>{9000} << 0 << false << 0;
        QTest::newRow("empty table") << QList<int>{} << QList<int>{} << 0 << false << 0;
    }
    void checkFindsTheNewestOfThisPlatform()
    {
        QFETCH(QList<int>, linuxBuilds);
        QFETCH(QList<int>, otherBuilds);
        QFETCH(int, returned);
        QFETCH(bool, checkedAt);
        QFETCH(int, available);
        withCloud();
        for (int b : linuxBuilds)
            addRelease(b);
        for (int b : otherBuilds)
            addRelease(b, QStringLiteral("windows"));
        const std::optional<AppRelease> got = await(svc.checkForUpdate());
        QCOMPARE(got ? got->build : 0, returned);
        QCOMPARE(svc.lastCheckAt().isValid(), checkedAt);
        QCOMPARE(svc.availableRelease() ? svc.availableRelease()->build : 0, available);
    }

    void aCheckNeverClearsTheAvailableRelease()
    {
        withCloud();
        addRelease(5000);
        await(svc.checkForUpdate());
        gw.sql(QStringLiteral("delete from public.app_releases"));
        addRelease(4000);
        QCOMPARE(await(svc.checkForUpdate())->build, 4000);
        QCOMPARE(svc.availableRelease()->build, 5000);
    }

    void cloudOffChecksNothing()
    {
        QCOMPARE(await(svc.checkForUpdate()), std::nullopt);
        QVERIFY(!svc.lastCheckAt().isValid());
        QVERIFY(await(svc.loadNewsFeed()).isEmpty());
    }

    void dailyCheckWaitsTwentyHours_data()
    {
        QTest::addColumn<qint64>("sinceLastMs");
        QTest::addColumn<bool>("backendUp");
        QTest::addColumn<bool>("queried");
        QTest::addColumn<bool>("stored");
        const qint64 h = 3'600'000;
        QTest::newRow("19h59m") << 20 * h - 60'000 << true << false << false;
        QTest::newRow("20h") << 20 * h << true << true << true;
        QTest::newRow("20h, backend down") << 20 * h << false << false << true;
        QTest::newRow("never checked") << qint64(-1) << true << true << true;
    }
    void dailyCheckWaitsTwentyHours()
    {
        QFETCH(qint64, sinceLastMs);
        QFETCH(bool, backendUp);
        QFETCH(bool, queried);
        QFETCH(bool, stored);
        withCloud();
        addRelease(5000);
        const qint64 now = clock->now().toMSecsSinceEpoch();
        if (sinceLastMs >= 0)
            Prefs::instance().setValue(QStringLiteral("update_last_check_ms"), now - sinceLastMs);
        if (!backendUp)
            gw.stop();
        await(svc.dailyUpdateCheck());
        QCOMPARE(svc.lastCheckAt().isValid(), queried);
        QCOMPARE(Prefs::instance().integer(QStringLiteral("update_last_check_ms"), 0) == now, stored);
    }

    void dismissal_data()
    {
        QTest::addColumn<int>("dismissedBuild"); // 0: none stored
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("the postponed build") << 4120 << 4120 << false << true;
        QTest::newRow("an older one") << 4120 << 4110 << false << true;
        QTest::newRow("a newer one") << 4120 << 4121 << false << false;
        QTest::newRow("mandatory") << 4120 << 4110 << true << false;
        QTest::newRow("nothing postponed") << 0 << 4110 << false << false;
    }
    void dismissal()
    {
        QFETCH(int, dismissedBuild);
        QFETCH(int, build);
        QFETCH(bool, mandatory);
        QFETCH(bool, dismissed);
        if (dismissedBuild)
            Prefs::instance().setValue(QStringLiteral("update_dismissed_build"), dismissedBuild);
        AppRelease r = release(QStringLiteral("https://x.test/a.deb"), std::nullopt, build);
        r.mandatory = mandatory;
        QCOMPARE(svc.isUpdateDismissed(r), dismissed);
    }

    void dismissingAMandatoryReleaseStoresItsBuild()
    {
        AppRelease r = release(QStringLiteral("https://x.test/a.deb"), std::nullopt, 4200);
        r.mandatory = true;
        svc.dismissUpdate(r);
        QCOMPARE(Prefs::instance().integer(QStringLiteral("update_dismissed_build")), 4200);
        QVERIFY(!svc.isUpdateDismissed(r));
    }

    void redirectPolicy_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https to https") << "https://a.test/x" << "https://cdn.test/y" << true;
        QTest::newRow("http to https") << "http://a.test/x" << "https://a.test/x" << true;
        QTest::newRow("http to http") << "http://a.test/x" << "http://b.test/x" << true;
        QTest::newRow("https to http") << "https://a.test/x" << "http://a.test/x" << false;
        QTest::newRow("to ftp") << "https://a.test/x" << "ftp://a.test/x" << false;
        QTest::newRow("to a file") << "http://a.test/x" << "file:///etc/passwd" << false;
    }
    void redirectPolicy()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(redirectAllowed(QUrl(from), QUrl(to)), allowed);
    }

    // Each way a download ends: the text, the installer reached or not, and
    // nothing left behind in the temporary root.
    void downloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha"); // "ok", "upper", "spaced", "none", "wrong", "short"
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("installed");
        QTest::newRow("verified") << "/pkg" << "ok" << QString() << true;
        QTest::newRow("hash in capitals") << "/pkg" << "upper" << QString() << true;
        QTest::newRow("hash with spaces") << "/pkg" << "spaced" << QString() << true;
        QTest::newRow("no length") << "/nolength" << "ok" << QString() << true;
        QTest::newRow("five redirects") << "/hop/4" << "ok" << QString() << true;
        QTest::newRow("no hash") << "/pkg" << "none" << updatetext::unverified << false;
        QTest::newRow("wrong hash") << "/pkg" << "wrong" << updatetext::damaged << false;
        QTest::newRow("hash not 64 hex digits") << "/pkg" << "short" << QStringLiteral("Контрольная сумма обновления записана с ошибкой: проверить файл нечем.") << false;
        QTest::newRow("404") << "/missing" << "ok" << QStringLiteral("Сервер вернул 404. Попробуй позже.") << false;
        QTest::newRow("stall") << "/stall" << "ok" << updatetext::network << false;
        QTest::newRow("announced beyond the cap") << "/huge" << "ok" << updatetext::network << false;
        QTest::newRow("six redirects") << "/hop/5" << "ok" << updatetext::network << false;
    }
    void downloads()
    {
        QFETCH(QString, path);
        QFETCH(QString, sha);
        QFETCH(QString, error);
        QFETCH(bool, installed);
        DownloadServer server(packageBytes());
        InstallRecord rec;
        svc.setSeams(fakeSeams(rec));
        DownloadLimits limits;
        limits.stallMs = 400;
        svc.setLimits(limits);
        const QString good = QString::fromLatin1(server.sha256());
        const std::optional<QString> expected = sha == "ok" ? std::optional(good)
            : sha == "upper"                                ? std::optional(good.toUpper())
            : sha == "spaced"                               ? std::optional(QStringLiteral("  ") + good + QStringLiteral(" \n"))
            : sha == "wrong"                                ? std::optional(QString(64, QLatin1Char('0')))
            : sha == "short"                                ? std::optional(good.left(40))
                                                            : std::nullopt;
        QList<std::optional<double>> progress;
        QObject watch;
        connect(&svc, &UpdateService::downloadProgressChanged, &watch, [&] { progress << svc.downloadProgress(); });
        const std::optional<QString> got = await(svc.installUpdate(release(server.url(path), expected)));
        QCOMPARE(got.value_or(QString()), error);
        QCOMPARE(rec.events.contains(QStringLiteral("install")), installed);
        if (installed) {
            QCOMPARE(rec.bytesSeen, packageBytes());
            QVERIFY(rec.readOnly);
        } else {
            QCOMPARE(svc.downloadProgress(), std::nullopt);
        }
        QVERIFY2(entriesOf(tempRoot->path()).isEmpty(), qPrintable(entriesOf(tempRoot->path()).join(", ")));
        if (path == QLatin1String("/nolength")) {
            for (int i = 0; i + 1 < progress.size(); ++i)
                QCOMPARE(progress.at(i), std::optional(0.0));
        }
        if (path == QLatin1String("/pkg") && installed) {
            QVERIFY(progress.size() > 2);
            QCOMPARE(progress.last(), std::optional(1.0));
        }
        if (sha == "short")
            QVERIFY(server.paths.isEmpty());
    }

    void refusedBeforeAnyDownload_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << updatetext::noUrl;
        QTest::newRow("spaces") << "   " << updatetext::noUrl;
        QTest::newRow("file") << "file:///tmp/x.deb" << QStringLiteral("Ссылка на файл обновления неверная. Попробуй позже.");
        QTest::newRow("ftp") << "ftp://example.test/x.deb" << QStringLiteral("Ссылка на файл обновления неверная. Попробуй позже.");
        QTest::newRow("no host") << "https:///x.deb" << QStringLiteral("Ссылка на файл обновления неверная. Попробуй позже.");
    }
    void refusedBeforeAnyDownload()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        InstallRecord rec;
        svc.setSeams(fakeSeams(rec));
        QSignalSpy progress(&svc, &UpdateService::downloadProgressChanged);
        QCOMPARE(await(svc.installUpdate(release(url, QString(64, QLatin1Char('a'))))), std::optional(error));
        QCOMPARE(progress.count(), 0);
        QVERIFY(rec.events.isEmpty());
    }

    void aSecondInstallWhileOneRunsIsRefused()
    {
        DownloadServer server(packageBytes());
        InstallRecord rec;
        svc.setSeams(fakeSeams(rec));
        DownloadLimits limits;
        limits.stallMs = 500;
        svc.setLimits(limits);
        const AppRelease r = release(server.url(QStringLiteral("/stall")), QString::fromLatin1(server.sha256()));
        std::optional<std::optional<QString>> firstResult;
        auto runFirst = [&]() -> QCoro::Task<void> { firstResult = co_await svc.installUpdate(r); };
        QCoro::Task<void> first = runFirst();
        QCOMPARE(await(svc.installUpdate(r)), std::optional(updatetext::busy));
        QTRY_VERIFY_WITH_TIMEOUT(firstResult.has_value(), 10'000);
        QCOMPARE(*firstResult, std::optional(updatetext::network));
        // Ended by the stall: the next press may try again.
        QCOMPARE(svc.downloadProgress(), std::nullopt);
    }

    void installerExitCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("installed") << 0 << QString();
        QTest::newRow("dialog dismissed") << 126 << updatetext::cancelled;
        QTest::newRow("not authorised") << 127 << updatetext::notAllowed;
        QTest::newRow("apt failed") << 1 << updatetext::failed;
        QTest::newRow("helper refused the bytes") << 3 << updatetext::damaged;
        QTest::newRow("helper refused the signature") << 6 << updatetext::notSigned;
        QTest::newRow("helper refused the package") << 7 << updatetext::wrongSystem;
        QTest::newRow("helper refused a downgrade") << 8 << updatetext::notNewer;
        QTest::newRow("did not start") << -1 << updatetext::failed;
    }
    void installerExitCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, error);
        DownloadServer server(packageBytes());
        InstallRecord rec;
        rec.exitCode = code;
        svc.setSeams(fakeSeams(rec));
        Prefs::instance().setValue(QStringLiteral("written_before_install"), 7);
        QList<bool> installing;
        QObject watch;
        connect(&svc, &UpdateService::installingChanged, &watch, [&] { installing << svc.installing(); });
        const std::optional<QString> got = await(svc.installUpdate(release(server.url(QStringLiteral("/pkg")), QString::fromLatin1(server.sha256()))));
        QCOMPARE(got.value_or(QString()), error);
        QCOMPARE(rec.program, QStringLiteral("pkexec"));
        // pkexec runs the helper, never apt on the user's file.
        QCOMPARE(rec.args.size(), 4);
        QCOMPARE(rec.args.at(0), QStringLiteral("/usr/libexec/tarvolen/tarvolen-update-install"));
        // The version the password prompt names, then the package and its signature.
        QCOMPARE(rec.args.at(1), QStringLiteral("2.0~beta+5000"));
        QVERIFY(QDir::isAbsolutePath(rec.args.at(2)));
        QVERIFY(rec.args.at(2).endsWith(QLatin1String(".deb")));
        QCOMPARE(rec.args.at(3), rec.args.at(2) + QStringLiteral(".sig"));
        QCOMPARE(rec.signatureSeen, release(QString(), std::nullopt).signature);
        QCOMPARE(rec.versionWhileInstalling, QStringLiteral("2.0 Beta"));
        QCOMPARE(installing, (QList<bool>{true, false}));
        if (code == 0) {
            QCOMPARE(rec.events, (QStringList{"inspect", "install", "release", "start /usr/bin/tarvolen", "quit"}));
            QVERIFY(rec.prefsAtRestart.contains(QLatin1String("written_before_install")));
        } else {
            QCOMPARE(rec.events, (QStringList{"inspect", "install"}));
            QCOMPARE(svc.downloadProgress(), std::nullopt);
        }
        QVERIFY(entriesOf(tempRoot->path()).isEmpty());
    }

    // The real installer runs with no one to answer: a prompt meets the end of
    // its input at once instead of waiting for good.
    void theRealInstallerCannotWaitForAnAnswer()
    {
        const UpdateSeams real = defaultUpdateSeams();
        QElapsedTimer t;
        t.start();
        const int code = await(real.runInstaller(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("if read answer; then exit 0; else exit 7; fi")}));
        QCOMPARE(code, 7);
        QVERIFY(t.elapsed() < 10'000);
    }

    void aPackageForAnotherSystemIsRefused_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("arch");
        QTest::newRow("another package") << "evil" << "amd64";
        QTest::newRow("another architecture") << "tarvolen" << "arm64";
        QTest::newRow("not a package") << "" << "";
    }
    void aPackageForAnotherSystemIsRefused()
    {
        QFETCH(QString, package);
        QFETCH(QString, arch);
        DownloadServer server(packageBytes());
        InstallRecord rec;
        rec.fields = package.isEmpty() ? QVariantMap{} : QVariantMap{{"Package", package}, {"Version", "2.0~beta+5000"}, {"Architecture", arch}};
        svc.setSeams(fakeSeams(rec));
        QCOMPARE(await(svc.installUpdate(release(server.url(QStringLiteral("/pkg")), QString::fromLatin1(server.sha256())))),
                 std::optional(updatetext::wrongSystem));
        QCOMPARE(rec.events, QStringList{"inspect"});
        QVERIFY(entriesOf(tempRoot->path()).isEmpty());
    }

    // A row anyone with write access to the table could make: the app never
    // hands it to the helper (which would refuse it as well).
    void whatThePublisherDidNotSignIsNeverInstalled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("no signature") << "none" << updatetext::notSigned << false;
        QTest::newRow("another key") << "stranger" << updatetext::notSigned << false;
        QTest::newRow("signed for another version") << "version" << updatetext::notSigned << false;
        QTest::newRow("signed for other bytes") << "bytes" << updatetext::damaged << true;
        QTest::newRow("the package says another version") << "control" << updatetext::wrongSystem << true;
    }
    void whatThePublisherDidNotSignIsNeverInstalled()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QFETCH(bool, downloaded);
        DownloadServer server(packageBytes());
        InstallRecord rec;
        svc.setSeams(fakeSeams(rec));
        AppRelease r = release(server.url(QStringLiteral("/pkg")), QString::fromLatin1(server.sha256()));
        TestKey stranger;
        if (kind == "none")
            r.signature.clear();
        else if (kind == "stranger")
            r.signature = signatureOf(QStringLiteral("tarvolen"), QStringLiteral("2.0~beta+5000"), QStringLiteral("amd64"), packageBytes(), stranger.privatePem);
        else if (kind == "version")
            r.signature = signatureOf(QStringLiteral("tarvolen"), QStringLiteral("2.0~beta+4999"), QStringLiteral("amd64"), packageBytes());
        else if (kind == "bytes")
            r.signature = signatureOf(QStringLiteral("tarvolen"), QStringLiteral("2.0~beta+5000"), QStringLiteral("amd64"), "other bytes");
        else if (kind == "control")
            rec.fields[QStringLiteral("Version")] = QStringLiteral("2.0~beta+4999");
        QCOMPARE(await(svc.installUpdate(r)), std::optional(error));
        QVERIFY(!rec.events.contains(QStringLiteral("install")));
        QCOMPARE(server.paths.isEmpty(), !downloaded);
        QCOMPARE(svc.downloadProgress(), std::nullopt);
    }

    void aFileChangedAfterTheCheckIsRefused()
    {
        DownloadServer server(packageBytes());
        InstallRecord rec;
        rec.beforeInstall = [](const QString &path) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(10);
            f.write("X");
        };
        svc.setSeams(fakeSeams(rec));
        QCOMPARE(await(svc.installUpdate(release(server.url(QStringLiteral("/pkg")), QString::fromLatin1(server.sha256())))),
                 std::optional(updatetext::damaged));
        QCOMPARE(rec.events, QStringList{"inspect"});
    }

    void aLinkPlantedInTheSharedTempDirIsNeverFollowed()
    {
        svc.setTempRoot(QDir::tempPath());
        QTemporaryDir victimDir;
        const QString victim = victimDir.filePath(QStringLiteral("victim"));
        {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::WriteOnly));
            v.write("keep me");
        }
        const QStringList planted{QDir::temp().filePath(QStringLiteral("tarvolen_update_5000.deb")),
                                  QDir::temp().filePath(QStringLiteral("tarvolen_update_5000.exe"))};
        for (const QString &p : planted) {
            QFile::remove(p);
            QVERIFY(QFile::link(victim, p));
        }
        DownloadServer server(packageBytes());
        InstallRecord rec;
        svc.setSeams(fakeSeams(rec));
        QCOMPARE(await(svc.installUpdate(release(server.url(QStringLiteral("/pkg")), QString::fromLatin1(server.sha256())))), std::nullopt);
        QVERIFY(!rec.args.value(2).startsWith(QDir::tempPath() + QStringLiteral("/tarvolen_update_")));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep me"));
        for (const QString &p : planted) {
            QVERIFY(QFileInfo(p).isSymLink());
            QFile::remove(p);
        }
    }

    void debianVersionsOrderAsBuilds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beta") << "1.4.23 Beta" << 4107 << "1.4.23~beta+4107";
        QTest::newRow("release") << "1.5.0" << 4200 << "1.5.0+4200";
        QTest::newRow("release candidate") << "2.0 RC 1" << 5000 << "2.0~rc~1+5000";
    }
    void debianVersionsOrderAsBuilds()
    {
        QFETCH(QString, text);
        QFETCH(int, build);
        QFETCH(QString, expected);
        QCOMPARE(debianVersion(text, build), expected);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestUpdateService)
#include "tst_updateservice.moc"
