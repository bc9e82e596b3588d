// Not a test: encryptPayload of a 1 KB and a 16 KB JSON row against a bare
// reference in the same process (RAND_bytes nonce, one reused EVP context,
// EVP_EncodeBlock). Prints the ratios and their target; exits 1 beyond it.
// The AES part alone is printed as MB/s, to set beside
// `openssl speed -evp aes-256-gcm`.
//   bench_synccipher [rounds]
#include "benchutil.h"

#include "platform/securestore.h"
#include "sync/payloadcipher.h"

#include <QCoroTask>

#include <QCoreApplication>
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/rand.h>

using namespace tarvolen;

namespace {

constexpr int kPerRun = 2000;

QString rowJson(int bytes)
{
    QString s = QStringLiteral("{\"id\":123456,\"title\":\"Кухня «Лофт»\",\"amount\":\"150000.00\",\"body\":\"");
    while (s.toUtf8().size() < bytes - 2)
        s += QStringLiteral("текст заказа ");
    s += QStringLiteral("\"}");
    return s;
}

// The least a caller could do: nonce, seal, tag, two Base64 blocks.
struct Reference
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    unsigned char key[32];
    std::vector<unsigned char> buf, out;
    Reference() { RAND_bytes(key, 32); }
    ~Reference()
    {
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
    }
    size_t encrypt(const QByteArray &plain)
    {
        unsigned char nonce[12];
        RAND_bytes(nonce, 12);
        buf.resize(size_t(plain.size()) + 16);
        int len = 0, total = 0;
        EVP_EncryptInit_ex2(ctx, cipher, key, nonce, nullptr);
        EVP_EncryptUpdate(ctx, buf.data(), &len, reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
        total = len;
        EVP_EncryptFinal_ex(ctx, buf.data() + total, &len);
        total += len;
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, buf.data() + total);
        total += 16;
        out.resize(17 + 4 * ((size_t(total) + 2) / 3) + 1);
        const int n1 = EVP_EncodeBlock(out.data(), nonce, 12);
        out[size_t(n1)] = '.';
        const int n2 = EVP_EncodeBlock(out.data() + n1 + 1, buf.data(), total);
        return size_t(n1 + 1 + n2);
    }
    // AES-GCM alone, for the MB/s figure.
    void sealOnly(const QByteArray &plain)
    {
        unsigned char nonce[12] = {};
        buf.resize(size_t(plain.size()) + 16);
        int len = 0;
        EVP_EncryptInit_ex2(ctx, cipher, key, nonce, nullptr);
        EVP_EncryptUpdate(ctx, buf.data(), &len, reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
        EVP_EncryptFinal_ex(ctx, buf.data() + len, &len);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, buf.data() + plain.size());
    }
};

bool measure(int bytes, int rounds, const QString &key, Reference &ref)
{
    const QString json = rowJson(bytes);
    size_t sink = 0;
    bench::Side ours{"encryptPayload", [&] {
                         for (int i = 0; i < kPerRun; ++i)
                             sink += size_t(PayloadCipher::instance().encryptPayload(json, key).size());
                     }};
    bench::Side bare{"reference (QString in, UTF-8 once)", [&] {
                         for (int i = 0; i < kPerRun; ++i)
                             sink += ref.encrypt(json.toUtf8());
                     }};
    const QByteArray utf8 = json.toUtf8();
    bench::Side aes{"AES-256-GCM alone", [&] {
                        for (int i = 0; i < kPerRun; ++i)
                            ref.sealOnly(utf8);
                    }};
    bench::interleave({&ours, &bare, &aes}, rounds);
    std::printf("%d bytes of JSON, %d payloads per run:\n", int(utf8.size()), kPerRun);
    bench::printSide(ours);
    bench::printSide(bare);
    bench::printSide(aes);
    const double mbps = aes.wallMedian() > 0 ? double(utf8.size()) * kPerRun / aes.wallMedian() / 1e6 : 0;
    std::printf("  AES-256-GCM here: %.0f MB/s (compare: openssl speed -evp aes-256-gcm, %d-byte blocks)\n", mbps,
                bytes >= 16000 ? 16384 : 1024);
    const QByteArray label = QStringLiteral("encryptPayload %1 B / reference").arg(utf8.size()).toUtf8();
    const bool ok = bench::checkRatio(label.constData(), ours, bare, 2.0);
    return ok && sink > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    SecureStore::setInstance(new MemorySecureStore);
    const QString key = PayloadCipher::randomKeyBase64();
    if (!QCoro::waitFor(PayloadCipher::instance().restorePayloadKey(key)))
        return 2;
    Reference ref;
    // The own key path: the cipher cached once and reused.
    bool ok = measure(1024, rounds, key, ref);
    ok = measure(16 * 1024, rounds, key, ref) && ok;
    return ok ? 0 : 1;
}
