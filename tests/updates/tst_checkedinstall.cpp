// The privileged step of an update: it installs only a package the
// publisher signed, as the version asked for and newer than the installed
// one, and the bytes installed are the bytes signed, whatever happens to the
// user's file meanwhile.
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "checkedinstall.h"
#include "releasesignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tarvolen;
namespace ci = tarvolen::checkedinstall;

namespace {

QByteArray sha(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kInstalled = QStringLiteral("1.4.23~beta+4107");
const QString kNewer = QStringLiteral("1.4.24~beta+4200");

// A real package, as dpkg-deb builds one, with a payload of its own.
QByteArray makeDeb(const QString &workDir, const QString &name, const QString &version, const QString &arch, const QByteArray &payload)
{
    QTemporaryDir tree(workDir + QStringLiteral("/deb-XXXXXX"));
    QDir().mkpath(tree.filePath(QStringLiteral("DEBIAN")));
    QDir().mkpath(tree.filePath(QStringLiteral("usr/share/tarvolen")));
    const QByteArray control = "Package: " + name.toUtf8() + "\nVersion: " + version.toUtf8() + "\nArchitecture: " + arch.toUtf8()
        + "\nMaintainer: Test <test@example.invalid>\nDescription: test package\n";
    if (!writeFile(tree.filePath(QStringLiteral("DEBIAN/control")), control) || !writeFile(tree.filePath(QStringLiteral("usr/share/tarvolen/payload")), payload))
        return {};
    const QString out = tree.path() + QStringLiteral(".deb");
    QProcess p;
    p.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("-Zgzip"), QStringLiteral("--build"), tree.path(), out});
    if (!p.waitForFinished(60'000) || p.exitCode() != 0)
        return {};
    const QByteArray bytes = readFile(out);
    QFile::remove(out);
    return bytes;
}

releasesig::SignedRelease describe(const QString &name, const QString &version, const QString &arch, const QByteArray &bytes)
{
    return {name.toStdString(), version.toStdString(), arch.toStdString(), sha(bytes).toStdString()};
}

} // namespace

class TestCheckedInstall : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString workRoot, source, signature, swapped, record, installer;
    std::string publisherKey, publisherPublic, strangerKey, strangerPublic;
    QByteArray kChecked, kSwapped;

    void sign(const releasesig::SignedRelease &r, const std::string &key)
    {
        const std::string text = releasesig::signRelease(r, key);
        QVERIFY(!text.empty());
        QVERIFY(writeFile(signature, QByteArray::fromStdString(text)));
    }

    // The stand-in for apt-get: writes its arguments, its copy's hash and
    // modes to the record; with SWAP set it first replaces the user's file.
    void writeInstaller(int exitCode)
    {
        const QByteArray script = "#!/bin/sh\n"
                                  "[ -n \"$SWAP\" ] && cp \"$SWAP\" \"$SOURCE.new\" && mv \"$SOURCE.new\" \"$SOURCE\"\n"
                                  "{ echo \"$@\"; sha256sum \"$3\" | cut -d' ' -f1; stat -c %a \"$(dirname \"$3\")\" \"$3\"; } > \"$RECORD\"\n"
                                  "exit "
            + QByteArray::number(exitCode) + "\n";
        QVERIFY(writeFile(installer, script));
        QVERIFY(QFile::setPermissions(installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    QProcess *start(const QString &file, bool swapDuringInstall = false, const QString &version = kNewer, const QString &sig = {},
                    const QString &key = {})
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RECORD"), record);
        env.insert(QStringLiteral("SOURCE"), source);
        if (swapDuringInstall)
            env.insert(QStringLiteral("SWAP"), swapped);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(tarvolen::test::besideExecutable(TARVOLEN_INSTALL_STUB),
                 {workRoot, installer, key.isNull() ? QString::fromStdString(publisherPublic) : key, kInstalled, version, file, sig.isNull() ? signature : sig});
        return p;
    }

    int finish(QProcess *p)
    {
        const bool done = p->waitForFinished(30'000);
        const int code = done && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        delete p;
        return code;
    }

    int run(const QString &file, bool swapDuringInstall = false, const QString &version = kNewer)
    {
        return finish(start(file, swapDuringInstall, version));
    }

    QStringList recorded() const
    {
        return QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(releasesig::makeKeyPair(&publisherKey, &publisherPublic));
        QVERIFY(releasesig::makeKeyPair(&strangerKey, &strangerPublic));
        QTemporaryDir work;
        kChecked = makeDeb(work.path(), QStringLiteral("tarvolen"), kNewer, QStringLiteral("amd64"), QByteArray("the package that was checked\n").repeated(4000));
        kSwapped = makeDeb(work.path(), QStringLiteral("tarvolen"), kNewer, QStringLiteral("amd64"), QByteArray("a package put in its place\n").repeated(4000));
        QVERIFY(!kChecked.isEmpty() && !kSwapped.isEmpty());
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        workRoot = dir->filePath(QStringLiteral("root"));
        QVERIFY(QDir().mkpath(workRoot));
        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("user"))));
        source = dir->filePath(QStringLiteral("user/tarvolen_update_5000.deb"));
        swapped = dir->filePath(QStringLiteral("swapped.deb"));
        record = dir->filePath(QStringLiteral("record"));
        installer = dir->filePath(QStringLiteral("apt-get"));
        signature = source + QStringLiteral(".sig");
        QVERIFY(writeFile(source, kChecked));
        sign(describe(QStringLiteral("tarvolen"), kNewer, QStringLiteral("amd64"), kChecked), publisherKey);
        QVERIFY(writeFile(swapped, kSwapped));
        writeInstaller(0);
    }

    void theCheckedCopyIsInstalledAndRemoved()
    {
        QCOMPARE(run(source), ci::kInstalled);
        const QStringList r = recorded();
        QCOMPARE(r.size(), 4);
        const QStringList args = r.at(0).split(QLatin1Char(' '));
        QCOMPARE(args.mid(0, 2), (QStringList{"install", "-y"}));
        // apt gets the private copy by its absolute path, never the user's file.
        const QString copy = args.value(2);
        QVERIFY(QDir::isAbsolutePath(copy));
        QVERIFY2(copy.startsWith(workRoot + QStringLiteral("/tarvolen-update-")), qPrintable(copy));
        QVERIFY(copy.endsWith(QLatin1String(".deb")));
        QCOMPARE(r.at(1).toLatin1(), sha(kChecked));
        QCOMPARE(r.at(2), QStringLiteral("700"));
        QCOMPARE(r.at(3), QStringLiteral("600"));
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // The file was replaced after the app's check, while the password was asked.
    void bytesSwappedBeforeTheCopyAreRefused()
    {
        QVERIFY(QFile::remove(source));
        QVERIFY(QFile::copy(swapped, source));
        QCOMPARE(run(source), ci::kRefused);
        QVERIFY(!QFile::exists(record));
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void bytesSwappedDuringTheInstallDoNotReachIt()
    {
        QCOMPARE(run(source, true), ci::kInstalled);
        QCOMPARE(readFile(source), kSwapped);
        QCOMPARE(recorded().value(1).toLatin1(), sha(kChecked));
    }

    // A swap at any moment after the start: refused, or the checked bytes installed.
    void aSwapRightAfterTheStartNeverInstallsOtherBytes()
    {
        for (int i = 0; i < 20; ++i) {
            QFile::remove(record);
            QVERIFY(writeFile(source, kChecked));
            QProcess *p = start(source);
            const QString next = source + QStringLiteral(".next");
            QVERIFY(QFile::copy(swapped, next));
            QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(source).constData()) == 0);
            const int code = finish(p);
            if (code == ci::kRefused) {
                QVERIFY(!QFile::exists(record));
            } else {
                QCOMPARE(code, ci::kInstalled);
                QCOMPARE(recorded().value(1).toLatin1(), sha(kChecked));
            }
            QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }

    void whatIsNotARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to the checked file") << "link";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a named pipe") << "fifo";
        QTest::newRow("nothing") << "missing";
    }
    void whatIsNotARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        const QString path = dir->filePath(QStringLiteral("user/other.deb"));
        const QByteArray p = QFile::encodeName(path);
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(source, path));
        else if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(p.constData(), 0600) == 0);
        QCOMPARE(run(path), ci::kRefused);
        QVERIFY(!QFile::exists(record));
    }

    void malformedArgumentsAreRefused_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("empty version") << QString();
        QTest::newRow("an option") << QStringLiteral("--help");
        QTest::newRow("a space") << QStringLiteral("1.4.24 beta");
        QTest::newRow("a path") << QStringLiteral("../1.4.24");
    }
    void malformedArgumentsAreRefused()
    {
        QFETCH(QString, version);
        QCOMPARE(run(source, false, version), ci::kUsage);
        QVERIFY(!QFile::exists(record));
    }

    // Only what the publisher's key signed, as this program for this system,
    // named as asked and newer than what is installed.
    void whatThePublisherDidNotSignIsRefused_data()
    {
        QTest::addColumn<QString>("name");      // in the package's own control file
        QTest::addColumn<QString>("version");   // in the package's own control file
        QTest::addColumn<QString>("arch");      // in the package's own control file
        QTest::addColumn<QString>("signedAs");  // "" = as the package says; else name/version/arch signed
        QTest::addColumn<QString>("signer");    // publisher, stranger, none, empty, tampered, link, nokey
        QTest::addColumn<QString>("asked");     // the version named to the helper (and the prompt)
        QTest::addColumn<int>("code");
        const QString amd = QStringLiteral("amd64");
        QTest::newRow("signed by the publisher") << "tarvolen" << kNewer << amd << "" << "publisher" << kNewer << ci::kInstalled;
        QTest::newRow("no signature file") << "tarvolen" << kNewer << amd << "" << "none" << kNewer << ci::kBadSignature;
        QTest::newRow("an empty signature file") << "tarvolen" << kNewer << amd << "" << "empty" << kNewer << ci::kBadSignature;
        QTest::newRow("signed by another key") << "tarvolen" << kNewer << amd << "" << "stranger" << kNewer << ci::kBadSignature;
        QTest::newRow("signed text edited after") << "tarvolen" << kNewer << amd << "" << "tampered" << kNewer << ci::kBadSignature;
        QTest::newRow("signature through a link") << "tarvolen" << kNewer << amd << "" << "link" << kNewer << ci::kBadSignature;
        QTest::newRow("no publisher key built in") << "tarvolen" << kNewer << amd << "" << "nokey" << kNewer << ci::kBadSignature;
        QTest::newRow("another package, signed") << "evil-tool" << kNewer << amd << "" << "publisher" << kNewer << ci::kWrongPackage;
        QTest::newRow("another architecture, signed") << "tarvolen" << kNewer << "arm64" << "" << "publisher" << kNewer << ci::kWrongPackage;
        QTest::newRow("signed as ours, another inside") << "evil-tool" << kNewer << amd << "tarvolen/" + kNewer + "/amd64" << "publisher" << kNewer << ci::kWrongPackage;
        QTest::newRow("signed version not the package's") << "tarvolen" << "1.4.99+9999" << amd << "tarvolen/" + kNewer + "/amd64" << "publisher" << kNewer << ci::kWrongPackage;
        QTest::newRow("not the version asked for") << "tarvolen" << kNewer << amd << "" << "publisher" << "1.4.25+4300" << ci::kWrongPackage;
        QTest::newRow("an older version") << "tarvolen" << "1.4.22+4000" << amd << "" << "publisher" << "1.4.22+4000" << ci::kNotNewer;
        QTest::newRow("the installed version again") << "tarvolen" << kInstalled << amd << "" << "publisher" << kInstalled << ci::kNotNewer;
    }
    void whatThePublisherDidNotSignIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, arch);
        QFETCH(QString, signedAs);
        QFETCH(QString, signer);
        QFETCH(QString, asked);
        QFETCH(int, code);
        const QByteArray deb = makeDeb(dir->path(), name, version, arch, "payload\n");
        QVERIFY(!deb.isEmpty());
        QVERIFY(writeFile(source, deb));
        QFile::remove(signature);
        const QStringList as = signedAs.split(QLatin1Char('/'));
        const releasesig::SignedRelease described = signedAs.isEmpty() ? describe(name, version, arch, deb) : describe(as.at(0), as.at(1), as.at(2), deb);
        QString key;
        if (signer == QLatin1String("publisher") || signer == QLatin1String("nokey") || signer == QLatin1String("link"))
            sign(described, publisherKey);
        else if (signer == QLatin1String("stranger"))
            sign(described, strangerKey);
        else if (signer == QLatin1String("empty"))
            QVERIFY(writeFile(signature, {}));
        else if (signer == QLatin1String("tampered")) {
            sign(described, publisherKey);
            QByteArray text = readFile(signature);
            const QByteArray was = QByteArray("version: ").append(version.toUtf8());
            const QByteArray now = QByteArray(was).append("1");
            text.replace(was, now);
            QVERIFY(writeFile(signature, text));
            asked += QLatin1Char('1');
        }
        if (signer == QLatin1String("nokey"))
            key = QStringLiteral("");
        QString sig = signature;
        if (signer == QLatin1String("link")) {
            sig = dir->filePath(QStringLiteral("user/link.sig"));
            QVERIFY(QFile::link(signature, sig));
        }
        QCOMPARE(finish(start(source, false, asked, sig, key)), code);
        QCOMPARE(QFile::exists(record), code == ci::kInstalled);
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A good signature of one package does not carry another package.
    void aSignatureOfOtherBytesIsRefused()
    {
        QVERIFY(writeFile(source, kSwapped));
        QCOMPARE(run(source), ci::kRefused);
        QVERIFY(!QFile::exists(record));
    }

    void theInstallersAnswerPassesThrough_data()
    {
        QTest::addColumn<int>("aptCode");
        QTest::addColumn<int>("code");
        QTest::newRow("apt failed") << 100 << 100;
        // Codes pkexec gives its own meaning are not handed on.
        QTest::newRow("126") << 126 << ci::kInstallerFailed;
        QTest::newRow("127") << 127 << ci::kInstallerFailed;
    }
    void theInstallersAnswerPassesThrough()
    {
        QFETCH(int, aptCode);
        QFETCH(int, code);
        writeInstaller(aptCode);
        QCOMPARE(run(source), code);
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCheckedInstall)
#include "tst_checkedinstall.moc"
