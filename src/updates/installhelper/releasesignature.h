#pragma once

// The publisher's word on a release package: a short text naming the
// package, its version, architecture and SHA-256, signed with the
// publisher's Ed25519 key. The helper that installs as root, the app and the
// signing tool read and write it here alone. Plain C++ and OpenSSL.

#include <optional>
#include <string>

namespace tarvolen::releasesig {

struct SignedRelease
{
    std::string package;
    std::string version;
    std::string architecture;
    // Lower-case hex.
    std::string sha256;
};

// What a signature file holds at most; anything longer is not one.
inline constexpr std::size_t kMaxSignatureFileBytes = 4096;

// The text the signature covers.
std::string statement(const SignedRelease &release);

// The signature file: the statement and a "signature: <base64>" line.
// Empty when the private key (PEM) cannot be read or is not Ed25519.
std::string signRelease(const SignedRelease &release, const std::string &privateKeyPem);

// The release a signature file vouches for, when its signature is good under
// `publicKeyHex` (the raw 32-byte Ed25519 key as 64 hex digits); otherwise
// nothing, with the reason in `why`.
std::optional<SignedRelease> verifyRelease(const std::string &fileText, const std::string &publicKeyHex, std::string *why = nullptr);

// A fresh key pair: the private half as PEM, the public half as 64 hex digits.
bool makeKeyPair(std::string *privateKeyPem, std::string *publicKeyHex);
// The public half (64 hex digits) of a private key in PEM; empty when unreadable.
std::string publicKeyOf(const std::string &privateKeyPem);

// A Debian version as dpkg accepts one (digits first; letters, digits and . + ~ -).
bool isPlainDebianVersion(const std::string &version);

} // namespace tarvolen::releasesig
