#include "checkedinstall.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolen::checkedinstall {

namespace {

void say(const char *what, const std::string &detail = {})
{
    std::fprintf(stderr, "tarvolen-update-install: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

bool isSha256Hex(const char *text)
{
    if (!text || std::strlen(text) != 64)
        return false;
    for (const char *c = text; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')))
            return false;
    return true;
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

int runInstaller(const char *installer, const std::string &copy)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return kNoCopy;
    if (pid == 0) {
        // apt and dpkg find their tools on the system's path only.
        ::setenv("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", 1);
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

int installChecked(const Places &places, const char *source, const char *sha256Hex)
{
    if (!source || !*source || !isSha256Hex(sha256Hex)) {
        say("usage: tarvolen-update-install <package.deb> <sha256 in lower-case hex>");
        return kUsage;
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
    } else if (sha256Of(copy) != QByteArray(sha256Hex)) {
        say("the package is not the one that was checked");
        code = kRefused;
    } else {
        code = runInstaller(places.installer, copy);
    }
    ::unlink(copy.c_str());
    ::rmdir(dir.c_str());
    return code;
}

} // namespace tarvolen::checkedinstall
