// tarvolen-release-sign keygen <private.pem>
//     makes a key pair: the private half into a new file only its owner can
//     read, the public half printed for -DTARVOLEN_RELEASE_PUBLIC_KEY.
// tarvolen-release-sign sign <private.pem> <package.deb>
//     writes <package.deb>.sig: the package's name, version, architecture
//     and SHA-256 signed with the key, the text of app_releases.signature.
#include "releasesignature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace tarvolen;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tarvolen-release-sign keygen <private.pem>\n"
                         "       tarvolen-release-sign sign <private.pem> <package.deb>\n");
    return 2;
}

int keygen(const QString &path)
{
    std::string pem, pub;
    if (!releasesig::makeKeyPair(&pem, &pub)) {
        std::fprintf(stderr, "cannot make a key pair\n");
        return 1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, pem.data(), pem.size()) != ssize_t(pem.size()) || ::close(fd) != 0) {
        std::perror(qPrintable(path));
        return 1;
    }
    std::printf("TARVOLEN_RELEASE_PUBLIC_KEY=%s\n", pub.c_str());
    return 0;
}

int sign(const QString &keyPath, const QString &package)
{
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(keyPath), qPrintable(keyFile.errorString()));
        return 1;
    }
    const std::string pem = keyFile.readAll().toStdString();
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, QStringLiteral("Package"), QStringLiteral("Version"), QStringLiteral("Architecture")});
    if (!dpkg.waitForFinished(60'000) || dpkg.exitStatus() != QProcess::NormalExit || dpkg.exitCode() != 0) {
        std::fprintf(stderr, "%s: not a package dpkg-deb can read\n", qPrintable(package));
        return 1;
    }
    releasesig::SignedRelease r;
    for (const QByteArray &line : dpkg.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const std::string key = line.left(colon).trimmed().toStdString();
        const std::string value = line.mid(colon + 1).trimmed().toStdString();
        if (colon <= 0)
            continue;
        if (key == "Package")
            r.package = value;
        else if (key == "Version")
            r.version = value;
        else if (key == "Architecture")
            r.architecture = value;
    }
    QFile deb(package);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!deb.open(QIODevice::ReadOnly) || !hash.addData(&deb)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(package), qPrintable(deb.errorString()));
        return 1;
    }
    r.sha256 = hash.result().toHex().toStdString();
    const std::string text = releasesig::signRelease(r, pem);
    if (text.empty()) {
        std::fprintf(stderr, "%s: not an Ed25519 private key\n", qPrintable(keyPath));
        return 1;
    }
    QFile out(package + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(out.fileName()), qPrintable(out.errorString()));
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("keygen"))
        return keygen(args.at(1));
    if (args.size() == 3 && args.at(0) == QLatin1String("sign"))
        return sign(args.at(1), args.at(2));
    return usage();
}
