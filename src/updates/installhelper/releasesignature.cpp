#include "releasesignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

namespace tarvolen::releasesig {

namespace {

const std::string kHeader = "tarvolen-release 1\n";
const std::string kSignatureKey = "signature: ";

struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

void fail(std::string *why, const char *text)
{
    if (why)
        *why = text;
}

bool allOf(const std::string &s, bool (*ok)(char))
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!ok(c))
            return false;
    return true;
}

bool lowerHexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool packageChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }
bool archChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool fromHex(const std::string &hex, std::vector<unsigned char> *out)
{
    if (hex.size() % 2 || !allOf(hex, lowerHexChar))
        return false;
    out->clear();
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out->push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
    return true;
}

std::string toHex(const unsigned char *data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

Pkey readPrivateKey(const std::string &pem)
{
    Bio bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    if (!bio)
        return {};
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    return key;
}

// "key: value" at the start of `text` from `pos`, up to its newline.
bool takeLine(const std::string &text, std::size_t *pos, const std::string &key, std::string *value)
{
    if (text.compare(*pos, key.size(), key) != 0)
        return false;
    const std::size_t end = text.find('\n', *pos);
    if (end == std::string::npos)
        return false;
    *value = text.substr(*pos + key.size(), end - *pos - key.size());
    *pos = end + 1;
    return true;
}

} // namespace

bool isPlainDebianVersion(const std::string &version)
{
    if (version.empty() || version.size() > 100 || !(version[0] >= '0' && version[0] <= '9'))
        return false;
    return allOf(version, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '~' || c == '-';
    });
}

std::string statement(const SignedRelease &r)
{
    return kHeader + "package: " + r.package + "\nversion: " + r.version + "\narchitecture: " + r.architecture + "\nsha256: " + r.sha256 + "\n";
}

std::string signRelease(const SignedRelease &release, const std::string &privateKeyPem)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    if (!key)
        return {};
    const std::string text = statement(release);
    MdCtx ctx(EVP_MD_CTX_new());
    unsigned char sig[64];
    size_t sigLen = sizeof sig;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), sig, &sigLen, reinterpret_cast<const unsigned char *>(text.data()), text.size()) != 1 || sigLen != 64)
        return {};
    unsigned char b64[96];
    const int n = EVP_EncodeBlock(b64, sig, int(sigLen));
    return text + kSignatureKey + std::string(reinterpret_cast<char *>(b64), size_t(n)) + "\n";
}

std::optional<SignedRelease> verifyRelease(const std::string &fileText, const std::string &publicKeyHex, std::string *why)
{
    std::vector<unsigned char> rawKey;
    if (!fromHex(publicKeyHex, &rawKey) || rawKey.size() != 32) {
        fail(why, "no publisher key is built in");
        return std::nullopt;
    }
    if (fileText.empty()) {
        fail(why, "the release carries no signature");
        return std::nullopt;
    }
    if (fileText.size() > kMaxSignatureFileBytes || fileText.compare(0, kHeader.size(), kHeader) != 0) {
        fail(why, "the signature file is malformed");
        return std::nullopt;
    }
    SignedRelease r;
    std::size_t pos = kHeader.size();
    std::string sigText;
    if (!takeLine(fileText, &pos, "package: ", &r.package) || !takeLine(fileText, &pos, "version: ", &r.version)
        || !takeLine(fileText, &pos, "architecture: ", &r.architecture) || !takeLine(fileText, &pos, "sha256: ", &r.sha256)) {
        fail(why, "the signature file is malformed");
        return std::nullopt;
    }
    const std::size_t signedEnd = pos;
    if (!takeLine(fileText, &pos, kSignatureKey, &sigText) || pos != fileText.size() || !allOf(r.package, packageChar)
        || !isPlainDebianVersion(r.version) || !allOf(r.architecture, archChar) || r.sha256.size() != 64 || !allOf(r.sha256, lowerHexChar)
        || sigText.size() != 88) {
        fail(why, "the signature file is malformed");
        return std::nullopt;
    }
    unsigned char sig[66];
    if (EVP_DecodeBlock(sig, reinterpret_cast<const unsigned char *>(sigText.data()), int(sigText.size())) != 66 || sigText.compare(86, 2, "==") != 0) {
        fail(why, "the signature file is malformed");
        return std::nullopt;
    }
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawKey.data(), rawKey.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestVerify(ctx.get(), sig, 64, reinterpret_cast<const unsigned char *>(fileText.data()), signedEnd) != 1) {
        fail(why, "the signature is not the publisher's");
        return std::nullopt;
    }
    return r;
}

bool makeKeyPair(std::string *privateKeyPem, std::string *publicKeyHex)
{
    EVP_PKEY *raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!raw)
        return false;
    const Pkey key(raw);
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return false;
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    *privateKeyPem = std::string(data, size_t(n));
    *publicKeyHex = publicKeyOf(*privateKeyPem);
    return !publicKeyHex->empty();
}

std::string publicKeyOf(const std::string &privateKeyPem)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    unsigned char pub[32];
    size_t len = sizeof pub;
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), pub, &len) != 1 || len != 32)
        return {};
    return toHex(pub, len);
}

} // namespace tarvolen::releasesig
