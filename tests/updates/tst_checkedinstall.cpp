// The privileged step of an update: the bytes installed are the bytes whose
// hash was checked, whatever happens to the user's file meanwhile.
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "checkedinstall.h"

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

const QByteArray kChecked = QByteArray("the package that was checked\n").repeated(4000);
const QByteArray kSwapped = QByteArray("a package put in its place\n").repeated(4000);

} // namespace

class TestCheckedInstall : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString workRoot, source, swapped, record, installer;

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

    QProcess *start(const QString &file, const QByteArray &hash, bool swapDuringInstall = false)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RECORD"), record);
        env.insert(QStringLiteral("SOURCE"), source);
        if (swapDuringInstall)
            env.insert(QStringLiteral("SWAP"), swapped);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(tarvolen::test::besideExecutable(TARVOLEN_INSTALL_STUB), {workRoot, installer, file, QString::fromLatin1(hash)});
        return p;
    }

    int finish(QProcess *p)
    {
        const bool done = p->waitForFinished(30'000);
        const int code = done && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        delete p;
        return code;
    }

    int run(const QString &file, const QByteArray &hash, bool swapDuringInstall = false)
    {
        return finish(start(file, hash, swapDuringInstall));
    }

    QStringList recorded() const
    {
        return QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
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
        QVERIFY(writeFile(source, kChecked));
        QVERIFY(writeFile(swapped, kSwapped));
        writeInstaller(0);
    }

    void theCheckedCopyIsInstalledAndRemoved()
    {
        QCOMPARE(run(source, sha(kChecked)), ci::kInstalled);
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
        QCOMPARE(run(source, sha(kChecked)), ci::kRefused);
        QVERIFY(!QFile::exists(record));
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void bytesSwappedDuringTheInstallDoNotReachIt()
    {
        QCOMPARE(run(source, sha(kChecked), true), ci::kInstalled);
        QCOMPARE(readFile(source), kSwapped);
        QCOMPARE(recorded().value(1).toLatin1(), sha(kChecked));
    }

    // A swap at any moment after the start: refused, or the checked bytes installed.
    void aSwapRightAfterTheStartNeverInstallsOtherBytes()
    {
        for (int i = 0; i < 20; ++i) {
            QFile::remove(record);
            QVERIFY(writeFile(source, kChecked));
            QProcess *p = start(source, sha(kChecked));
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
        QCOMPARE(run(path, sha(kChecked)), ci::kRefused);
        QVERIFY(!QFile::exists(record));
    }

    void aMalformedHashIsRefused_data()
    {
        QTest::addColumn<QByteArray>("hash");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("upper case") << sha(kChecked).toUpper();
        QTest::newRow("short") << sha(kChecked).left(63);
        QTest::newRow("an option") << QByteArray("--help");
    }
    void aMalformedHashIsRefused()
    {
        QFETCH(QByteArray, hash);
        QCOMPARE(run(source, hash), ci::kUsage);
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
        QCOMPARE(run(source, sha(kChecked)), code);
        QVERIFY(QDir(workRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCheckedInstall)
#include "tst_checkedinstall.moc"
