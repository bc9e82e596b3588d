#pragma once

// The privileged step of an update, shared by the helper that pkexec runs and
// by its tests. Any process of the user can start it, so it trusts nothing it
// is handed: the package must carry the publisher's signature, and the bytes
// installed are a root-owned copy checked here. Plain POSIX, Qt Core and
// OpenSSL, no event loop.

namespace tarvolen::checkedinstall {

// Exit codes of the helper (pkexec itself answers 126 and 127).
inline constexpr int kInstalled = 0;
inline constexpr int kUsage = 2;
// Not a regular file, or the copy's SHA-256 is not the one signed.
inline constexpr int kRefused = 3;
// The private directory or the copy could not be made.
inline constexpr int kNoCopy = 4;
// apt-get answered 126 or 127, which would read as pkexec's own answers.
inline constexpr int kInstallerFailed = 5;
// No signature, or one not made with the publisher's key built in here.
inline constexpr int kBadSignature = 6;
// Another package or architecture, or not the version the prompt named.
inline constexpr int kWrongPackage = 7;
// Not newer than the installed version.
inline constexpr int kNotNewer = 8;

struct Places
{
    // Where the fresh 0700 directory for the copy is made.
    const char *workRoot = "/var/cache";
    // Run as `installer install -y <copy>`.
    const char *installer = "/usr/bin/apt-get";
    // Read the copy's own control fields, and order versions.
    const char *dpkgDeb = "/usr/bin/dpkg-deb";
    const char *dpkg = "/usr/bin/dpkg";
    // What this installed package trusts and is: the publisher's Ed25519 key
    // (64 hex digits), its name, architecture and version.
    const char *publicKeyHex = "";
    const char *packageName = "tarvolen";
    const char *architecture = "";
    const char *installedVersion = "";
};

// The places and facts built into the installed helper.
Places builtInPlaces();

// Installs `source` only as the package the publisher signed in
// `signatureFile`: that package's name and architecture, the `version` the
// prompt named, newer than the installed one. The package is copied into a
// fresh private directory first and every check after the signature's reads
// that copy; the copy goes however it ends. A code above, or the installer's
// own exit code.
int installChecked(const Places &places, const char *version, const char *source, const char *signatureFile);

} // namespace tarvolen::checkedinstall
