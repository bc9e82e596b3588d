#include "random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tarvolen {

namespace {
// OpenSSL frees its state in an exit handler of its own, and a thread still
// running then (a pool thread that ends later) would use freed state or leave
// its own per-thread state behind. Asked before main and before any thread:
// the state stays until the process ends, each thread's going with it.
[[maybe_unused]] const bool g_openSslKeptToTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
SecureRandom g_secure;
std::unique_ptr<Random> g_ownedRandom;
Random *g_random = &g_secure;
} // namespace

Random &Random::instance() { return *g_random; }
void Random::setInstance(std::unique_ptr<Random> random)
{
    std::unique_ptr<Random> old = std::move(g_ownedRandom);
    g_ownedRandom = std::move(random);
    g_random = g_ownedRandom ? g_ownedRandom.get() : &g_secure;
}

quint64 Random::below(quint64 bound)
{
    Q_ASSERT(bound > 0);
    // Rejection sampling keeps the draw uniform for any bound.
    const quint64 limit = std::numeric_limits<quint64>::max() - (std::numeric_limits<quint64>::max() % bound);
    for (;;) {
        const QByteArray b = bytes(sizeof(quint64));
        quint64 v = 0;
        memcpy(&v, b.constData(), sizeof v);
        if (v < limit)
            return v % bound;
    }
}

QByteArray SecureRandom::bytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw std::runtime_error("secure random generator failed");
    return out;
}

} // namespace tarvolen
