#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "diagnostics/telemetry.h"
#include "updates/apprelease.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QDate>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

using namespace tarvolen;
using tarvolen::test::besideExecutable;

namespace {
struct Run
{
    int code = -1;
    QString out;
};

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 300'000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10'000) || !p.waitForFinished(timeoutMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

bool have(const char *tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Module → package, from the repository's table.
QHash<QString, QString> dependsTable()
{
    QHash<QString, QString> table;
    QFile f(besideExecutable(TARVOLEN_SOURCE_DIR) + QStringLiteral("/packaging/runtime-depends.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return table;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 2 && parts.at(0) != QLatin1String("-"))
            table.insert(parts.at(0), parts.at(1));
    }
    return table;
}
// What the app starts from its own folder: applicationDirPath() joined with a
// file name, wherever the sources say so.
QStringList programsBesideTheApp()
{
    QStringList names;
    const QRegularExpression started(QStringLiteral("applicationDirPath\\(\\)\\s*\\+\\s*QStringLiteral\\(\"/([^\"/]+)\"\\)"));
    QDirIterator it(besideExecutable(TARVOLEN_SOURCE_DIR) + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = started.globalMatch(text); m.hasNext();)
            names << m.next().captured(1);
    }
    names.removeDuplicates();
    return names;
}
} // namespace

// The Linux package: what `cmake --install` lays out, the .deb CPack makes of
// it, and the checks the distribution's tools make. Runs only where the tools are.
class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString deb;

private Q_SLOTS:
    void installLaysOutTheDesktopFiles()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), work.filePath(QStringLiteral("root")));
        const Run install = run(QStringLiteral("cmake"), {QStringLiteral("--install"), besideExecutable(TARVOLEN_BUILD_DIR), QStringLiteral("--prefix"), QStringLiteral("/usr")}, env);
        QVERIFY2(install.code == 0, qPrintable(install.out));
        const QString root = work.filePath(QStringLiteral("root/usr"));
        const QString id = QStringLiteral(TARVOLEN_APP_ID);
        for (const QString &rel : {QStringLiteral("bin/tarvolen"), QStringLiteral("share/applications/%1.desktop").arg(id),
                                   QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id),
                                   QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(id),
                                   QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(id),
                                   QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(id),
                                   QStringLiteral("share/doc/tarvolen/copyright"), QStringLiteral("bin/tarvolen-ocr"),
                                   QStringLiteral("share/man/man1/tarvolen.1.gz")})
            QVERIFY2(QFile::exists(root + QLatin1Char('/') + rel), qPrintable(rel));
        // The desktop matches the window and the notifications to the entry by the id.
        QFile entry(root + QStringLiteral("/share/applications/%1.desktop").arg(id));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        // Shells match StartupWMClass to the class half of WM_CLASS ("tarvolen"); the instance half is the id.
        QVERIFY(lines.contains(QStringLiteral("StartupWMClass=tarvolen")));
        QVERIFY(lines.contains(QStringLiteral("DBusActivatable=true")));
        // The entry is started on the bus: the service file names the program.
        QFile service(root + QStringLiteral("/share/dbus-1/services/%1.service").arg(id));
        QVERIFY2(service.open(QIODevice::ReadOnly), qPrintable(service.fileName()));
        const QStringList serviceLines = QString::fromUtf8(service.readAll()).split(QLatin1Char('\n'));
        QVERIFY(serviceLines.contains(QStringLiteral("Name=") + id));
        QVERIFY(serviceLines.contains(QStringLiteral("Exec=/usr/bin/tarvolen")));
        QFile meta(root + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(id));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        const QString metaText = QString::fromUtf8(meta.readAll());
        for (const QString &part : {QStringLiteral("<binary>tarvolen</binary>"), QStringLiteral("<url type=\"homepage\">"),
                                    QStringLiteral("<screenshot type=\"default\">")})
            QVERIFY2(metaText.contains(part), qPrintable(part));
        // The release is dated by the sources, not by the day of the build.
        static const QRegularExpression released(QStringLiteral("<release version=\"[^\"]+\" date=\"([0-9-]+)\""));
        const QString date = released.match(metaText).captured(1);
        QVERIFY2(!date.isEmpty(), qPrintable(metaText));
        const QDate day = QDate::fromString(date, Qt::ISODate);
        QVERIFY2(day.isValid() && day <= QDate::currentDate(), qPrintable(date));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + id));
        // The speech library where the installed program looks for it, with
        // its runtime found beside it.
        const QString speech = work.filePath(QStringLiteral("root" TARVOLEN_INSTALLED_LIBDIR "/libsherpa-onnx-c-api.so"));
        // Kept mapped after dlclose: what its runtime allocated when loaded
        // stays reachable from its globals, not a leak at exit without symbols.
        void *handle = dlopen(QFile::encodeName(speech).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        QVERIFY2(handle, dlerror());
        QVERIFY(dlsym(handle, "SherpaOnnxCreateOnlineRecognizer"));
        dlclose(handle);
        QImage icon(root + QStringLiteral("/share/icons/hicolor/256x256/apps/%1.png").arg(id));
        QCOMPARE(icon.size(), QSize(256, 256));
        // The tile is drawn: its middle is the white letter, its corner transparent.
        QCOMPARE(icon.pixelColor(128, 80).red(), 255);
        QCOMPARE(icon.pixelColor(1, 1).alpha(), 0);

        if (have("desktop-file-validate")) {
            const Run v = run(QStringLiteral("desktop-file-validate"), {root + QStringLiteral("/share/applications/%1.desktop").arg(id)});
            QVERIFY2(v.code == 0 && v.out.trimmed().isEmpty(), qPrintable(v.out));
        }
        if (have("appstreamcli")) {
            const Run v = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), root + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(id)});
            QVERIFY2(v.code == 0, qPrintable(v.out));
        }
    }

    void theDebianPackage()
    {
        if (!have("dpkg-deb") || !have("dpkg-shlibdeps") || !have("cpack"))
            QSKIP("dpkg-dev or cpack missing (scripts/setup.sh installs them)");
        const Run pack = run(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), work.filePath(QStringLiteral("pack")),
                                                       QStringLiteral("--config"), besideExecutable(TARVOLEN_BUILD_DIR) + QStringLiteral("/CPackConfig.cmake")});
        QVERIFY2(pack.code == 0, qPrintable(pack.out));
        const QStringList debs = QDir(work.filePath(QStringLiteral("pack"))).entryList({QStringLiteral("*.deb")});
        QCOMPARE(debs.size(), 1);
        deb = work.filePath(QStringLiteral("pack/") + debs.first());

        const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
                                                            QStringLiteral("Architecture"), QStringLiteral("Depends"), QStringLiteral("Recommends")});
        QCOMPARE(fields.code, 0);
        QHash<QString, QString> f;
        for (const QString &line : fields.out.split(QLatin1Char('\n'))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                f.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        QCOMPARE(f.value(QStringLiteral("Package")), QStringLiteral("tarvolen"));
        QCOMPARE(f.value(QStringLiteral("Version")), debianVersion(kAppVersion, kAppBuild));
        QCOMPARE(f.value(QStringLiteral("Architecture")), QStringLiteral(TARVOLEN_DEB_ARCH));
        // The webcam still needs GStreamer's camera source.
        QCOMPARE(f.value(QStringLiteral("Recommends")), QStringLiteral("pkexec, gstreamer1.0-plugins-good"));
        const QStringList depends = f.value(QStringLiteral("Depends")).split(QStringLiteral(", "));
        QStringList depNames;
        for (const QString &d : depends)
            depNames << d.section(QLatin1Char(' '), 0, 0);
        // shlibdeps saw the libraries the program links.
        QVERIFY2(depNames.contains(QStringLiteral("libqt6quick6")), qPrintable(depNames.join(", ")));
        // libtesseract5: what the text recognition helper loads.
        for (const char *p : {"qt6-qpa-plugins", "fonts-inter", "fonts-manrope", "libtesseract5"})
            QVERIFY2(depNames.contains(QString::fromLatin1(p)), p);

        // Every module the app's QML imports has its package in Depends.
        const Run scan = run(QStringLiteral(TARVOLEN_QMLIMPORTSCANNER), {QStringLiteral("-rootPath"), besideExecutable(TARVOLEN_SOURCE_DIR) + QStringLiteral("/src"),
                                                                          QStringLiteral("-importPath"), QStringLiteral(TARVOLEN_QML_DIR)});
        QCOMPARE(scan.code, 0);
        const QHash<QString, QString> table = dependsTable();
        int modules = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(scan.out.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            const QString name = o.value(QStringLiteral("name")).toString();
            if (o.value(QStringLiteral("type")).toString() != QLatin1String("module") || name.startsWith(QLatin1String("Tarvolen")))
                continue;
            ++modules;
            QVERIFY2(table.contains(name), qPrintable(QStringLiteral("%1 is missing from packaging/runtime-depends.txt").arg(name)));
            QVERIFY2(depNames.contains(table.value(name)), qPrintable(table.value(name)));
        }
        QVERIFY(modules > 0);

        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
        QCOMPARE(contents.code, 0);
        for (const QString &path : {QStringLiteral("./usr/bin/tarvolen"), QStringLiteral("./usr/share/applications/" TARVOLEN_APP_ID ".desktop"),
                                    QStringLiteral("./usr/share/metainfo/" TARVOLEN_APP_ID ".metainfo.xml"),
                                    QStringLiteral("./usr/share/doc/tarvolen/copyright"), QStringLiteral("./usr/share/doc/tarvolen/changelog.gz"),
                                    QStringLiteral("." TARVOLEN_INSTALLED_LIBDIR "/libsherpa-onnx-c-api.so"),
                                    QStringLiteral("." TARVOLEN_INSTALLED_LIBDIR "/libonnxruntime.so"),
                                    QStringLiteral("." TARVOLEN_UPDATE_HELPER),
                                    QStringLiteral("./usr/share/polkit-1/actions/" TARVOLEN_APP_ID ".update.policy"),
                                    QStringLiteral("./usr/share/man/man1/tarvolen.1.gz")})
            QVERIFY2(contents.out.contains(path), qPrintable(path));
        // Every program the app starts from its own folder is beside it, with its manual page.
        const QStringList helpers = programsBesideTheApp();
        QVERIFY2(helpers.contains(QStringLiteral("tarvolen-ocr")), qPrintable(helpers.join(", ")));
        for (const QString &name : helpers) {
            QVERIFY2(contents.out.contains(QStringLiteral("./usr/bin/") + name + QLatin1Char('\n')), qPrintable(name));
            QVERIFY2(contents.out.contains(QStringLiteral("./usr/share/man/man1/") + name + QStringLiteral(".1.gz")), qPrintable(name));
        }

        // The programs built here carry Debian's hardening: relro and bind-now
        // always, fortified calls in the packaged build.
        const QString root = work.filePath(QStringLiteral("unpacked"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).code, 0);
        for (const QString &name : QStringList{QStringLiteral("tarvolen")} + helpers) {
            const QString program = root + QStringLiteral("/usr/bin/") + name;
            const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-dW"), program});
            QVERIFY2(dynamic.out.contains(QLatin1String("BIND_NOW")) || dynamic.out.contains(QRegularExpression(QStringLiteral("FLAGS_1.*\\bNOW\\b"))),
                     qPrintable(name));
            QVERIFY2(run(QStringLiteral("readelf"), {QStringLiteral("-lW"), program}).out.contains(QLatin1String("GNU_RELRO")), qPrintable(name));
#ifdef TARVOLEN_PACKAGE_BUILD
            QVERIFY2(run(QStringLiteral("nm"), {QStringLiteral("-D"), program}).out.contains(QRegularExpression(QStringLiteral("__\\w+_chk\\b"))),
                     qPrintable(name));
#endif
        }

        // The notices of what the package carries or compiles in, machine-readable.
        QFile copyright(root + QStringLiteral("/usr/share/doc/tarvolen/copyright"));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QStringList paragraphs = QString::fromUtf8(copyright.readAll()).split(QStringLiteral("\n\n"));
        QVERIFY(paragraphs.first().startsWith(QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")));
        QStringList licences;
        for (const QString &p : paragraphs)
            if (p.startsWith(QLatin1String("License: ")))
                licences << p.section(QLatin1Char('\n'), 0, 0).mid(9);
        for (const char *part : {"libonnxruntime.so", "libsherpa-onnx-c-api.so", "SQLite3 Multiple Ciphers", "Lucide", "Qt 6"}) {
            const auto stanza = std::find_if(paragraphs.begin(), paragraphs.end(), [part](const QString &p) {
                return p.startsWith(QLatin1String("Files: ")) && p.contains(QLatin1String(part));
            });
            QVERIFY2(stanza != paragraphs.end(), part);
            QVERIFY2(stanza->contains(QLatin1String("\nCopyright: ")), part);
            const QString licence = stanza->section(QStringLiteral("\nLicense: "), 1).section(QLatin1Char('\n'), 0, 0);
            for (const QString &name : licence.split(QStringLiteral(" and ")))
                QVERIFY2(licences.contains(name), qPrintable(QStringLiteral("%1: no text for %2").arg(QLatin1String(part), name)));
        }

        // Clean at lintian's default level: no error, no warning. setup.sh installs it.
        QVERIFY2(have("lintian"), "lintian is missing: scripts/setup.sh installs it");
        const Run lint = run(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb});
        QStringList tags;
        for (const QString &line : lint.out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
                tags << line;
        QVERIFY2(tags.isEmpty(), qPrintable(tags.join(QLatin1Char('\n'))));
    }

    // dpkg orders packages as their builds when the builds rise with the versions.
    void versionsOrderAsBuilds_data()
    {
        QTest::addColumn<QString>("olderText");
        QTest::addColumn<int>("olderBuild");
        QTest::addColumn<QString>("newerText");
        QTest::addColumn<int>("newerBuild");
        QTest::newRow("next build") << "1.4.23 Beta" << 4107 << "1.4.23 Beta" << 4108;
        QTest::newRow("next patch") << "1.4.23 Beta" << 4107 << "1.4.24 Beta" << 4120;
        QTest::newRow("two-digit patch") << "1.4.9 Beta" << 4000 << "1.4.10 Beta" << 4010;
        QTest::newRow("beta to release") << "1.5.0 Beta" << 4300 << "1.5.0" << 4301;
        QTest::newRow("release to next beta") << "1.5.0" << 4301 << "1.6.0 Beta" << 4400;
        QTest::newRow("build 9999 to 10000") << "1.9.0" << 9999 << "1.9.0" << 10000;
    }
    void versionsOrderAsBuilds()
    {
        if (!have("dpkg"))
            QSKIP("no dpkg");
        QFETCH(QString, olderText);
        QFETCH(int, olderBuild);
        QFETCH(QString, newerText);
        QFETCH(int, newerBuild);
        const QString older = debianVersion(olderText, olderBuild);
        const QString newer = debianVersion(newerText, newerBuild);
        QCOMPARE(run(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), older, QStringLiteral("lt"), newer}).code, 0);
        QCOMPARE(run(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), newer, QStringLiteral("gt"), older}).code, 0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
