#include "checkedinstall.h"
#include "releasesignature.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef TARVOLEN_RELEASE_PUBLIC_KEY
#define TARVOLEN_RELEASE_PUBLIC_KEY ""
#endif
#ifndef TARVOLEN_DEB_ARCH
#define TARVOLEN_DEB_ARCH "amd64"
#endif
#ifndef TARVOLEN_DEB_VERSION
#define TARVOLEN_DEB_VERSION ""
#endif

namespace tarvolen::checkedinstall {

namespace {

void say(const char *what, const std::string &detail = {})
{
    std::fprintf(stderr, "tarvolen-update-install: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The source is read through one descriptor from the first byte: what it
// names later does not matter.
bool copyFile(int from, int to)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return ::fsync(to) == 0;
        if (!writeAll(to, buf, n))
            return false;
    }
}

QByteArray sha256Of(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(buf, n));
    }
    ::close(fd);
    return ok ? hash.result().toHex() : QByteArray();
}

const char *const kSystemPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// Runs a tool with a fixed argument list and the system's path; its exit
// code (-1 when it did not end normally) and, when asked, its output.
int runTool(const char *program, const std::vector<const char *> &args, std::string *output = nullptr)
{
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::setenv("PATH", kSystemPath, 1);
        if (output)
            ::dup2(pipeFds[1], STDOUT_FILENO);
        std::vector<const char *> argv(args);
        argv.push_back(nullptr);
        ::execv(program, const_cast<char **>(argv.data()));
        _exit(127);
    }
    if (output) {
        ::close(pipeFds[1]);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            if (output->size() < 64 * 1024)
                output->append(buf, size_t(n));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The package's own control fields, as dpkg reads them.
std::map<std::string, std::string> controlFields(const Places &places, const std::string &copy)
{
    std::string out;
    std::map<std::string, std::string> fields;
    if (runTool(places.dpkgDeb, {"dpkg-deb", "-f", copy.c_str(), "Package", "Version", "Architecture"}, &out) != 0)
        return fields;
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(pos, end - pos);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0 && line[0] != ' ') {
            std::size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            fields[line.substr(0, colon)] = line.substr(v);
        }
        pos = end + 1;
    }
    return fields;
}

// The signature file, read through one descriptor, never through a link or
// from a pipe; empty when there is none.
std::string readSignatureFile(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat st;
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(releasesig::kMaxSignatureFileBytes)) {
        char buf[releasesig::kMaxSignatureFileBytes + 1];
        ssize_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buf + got, sizeof buf - size_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            if (size_t(got) == sizeof buf)
                break;
        }
        if (size_t(got) <= releasesig::kMaxSignatureFileBytes)
            text.assign(buf, size_t(got));
    }
    ::close(fd);
    return text;
}

int runInstaller(const char *installer, const std::string &copy)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return kNoCopy;
    if (pid == 0) {
        // apt and dpkg find their tools on the system's path only.
        ::setenv("PATH", kSystemPath, 1);
        const char *argv[] = {"apt-get", "install", "-y", copy.c_str(), nullptr};
        ::execv(installer, const_cast<char **>(argv));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return kInstallerFailed;
    if (!WIFEXITED(status))
        return kInstallerFailed;
    const int code = WEXITSTATUS(status);
    return code == 126 || code == 127 ? kInstallerFailed : code;
}

} // namespace

Places builtInPlaces()
{
    Places p;
    p.publicKeyHex = TARVOLEN_RELEASE_PUBLIC_KEY;
    p.architecture = TARVOLEN_DEB_ARCH;
    p.installedVersion = TARVOLEN_DEB_VERSION;
    return p;
}

int installChecked(const Places &places, const char *version, const char *source, const char *signatureFile)
{
    if (!version || !releasesig::isPlainDebianVersion(version) || !source || !*source || *source == '-' || !signatureFile || !*signatureFile) {
        say("usage: tarvolen-update-install <version> <package.deb> <signature file>");
        return kUsage;
    }
    // Nothing of the package is read before the publisher's word on it.
    std::string why;
    const std::optional<releasesig::SignedRelease> signedRelease =
        releasesig::verifyRelease(readSignatureFile(signatureFile), places.publicKeyHex, &why);
    if (!signedRelease) {
        say("refused", why);
        return kBadSignature;
    }
    if (signedRelease->package != places.packageName || signedRelease->architecture != places.architecture) {
        say("refused: the signed package is not this program for this system", signedRelease->package + " " + signedRelease->architecture);
        return kWrongPackage;
    }
    if (signedRelease->version != version) {
        say("refused: the signed version is not the one asked for", signedRelease->version);
        return kWrongPackage;
    }
    if (runTool(places.dpkg, {"dpkg", "--compare-versions", version, "gt", places.installedVersion}) != 0) {
        say("refused: not newer than the installed version", places.installedVersion);
        return kNotNewer;
    }
    // O_NONBLOCK so a FIFO planted in its place cannot hold the step.
    const int from = ::open(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) {
        say("cannot open the package", std::strerror(errno));
        return kRefused;
    }
    struct stat st;
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(from);
        say("the package is not a regular file");
        return kRefused;
    }
    std::string dir = std::string(places.workRoot) + "/tarvolen-update-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        ::close(from);
        say("cannot make a private directory", std::strerror(errno));
        return kNoCopy;
    }
    // apt takes a local package by a path, never by a bare name.
    const std::string copy = dir + "/tarvolen_update.deb";
    const int to = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool copied = to >= 0 && copyFile(from, to);
    ::close(from);
    if (to >= 0)
        ::close(to);
    int code = kNoCopy;
    if (!copied) {
        say("cannot copy the package", std::strerror(errno));
    } else if (sha256Of(copy) != QByteArray::fromStdString(signedRelease->sha256)) {
        say("the package is not the one that was signed");
        code = kRefused;
    } else if (const auto fields = controlFields(places, copy);
               fields.count("Package") == 0 || fields.at("Package") != signedRelease->package
               || fields.count("Version") == 0 || fields.at("Version") != signedRelease->version
               || fields.count("Architecture") == 0 || fields.at("Architecture") != signedRelease->architecture) {
        say("refused: the package's own fields are not the signed ones");
        code = kWrongPackage;
    } else {
        code = runInstaller(places.installer, copy);
    }
    ::unlink(copy.c_str());
    ::rmdir(dir.c_str());
    return code;
}

} // namespace tarvolen::checkedinstall
