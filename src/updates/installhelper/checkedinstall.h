#pragma once

// The privileged step of an update, shared by the helper that pkexec runs and
// by its tests: the package the user's process checked can be replaced while
// the password is asked, so the bytes installed are a root-owned copy checked
// again here. Plain POSIX and Qt Core, no event loop.

namespace tarvolen::checkedinstall {

// Exit codes of the helper (pkexec itself answers 126 and 127).
inline constexpr int kInstalled = 0;
inline constexpr int kUsage = 2;
// Not a regular file, or the copy's SHA-256 is not the one given.
inline constexpr int kRefused = 3;
// The private directory or the copy could not be made.
inline constexpr int kNoCopy = 4;
// apt-get answered 126 or 127, which would read as pkexec's own answers.
inline constexpr int kInstallerFailed = 5;

struct Places
{
    // Where the fresh 0700 directory for the copy is made.
    const char *workRoot = "/var/cache";
    // Run as `installer install -y <copy>`.
    const char *installer = "/usr/bin/apt-get";
};

// Copies `source` (a regular file, not a link) into a fresh private directory,
// hashes the copy, and when it is `sha256Hex` installs the copy; the copy goes
// however it ends. A code above, or the installer's own exit code.
int installChecked(const Places &places, const char *source, const char *sha256Hex);

} // namespace tarvolen::checkedinstall
