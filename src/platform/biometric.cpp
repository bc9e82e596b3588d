#include "biometric.h"

#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<Biometric> g_biometric;
}

QCoro::Task<bool> Biometric::deviceSupported() { co_return false; }
QCoro::Task<bool> Biometric::canCheck() { co_return false; }

Biometric &Biometric::instance()
{
    if (!g_biometric)
        g_biometric = std::make_unique<Biometric>();
    return *g_biometric;
}

void Biometric::setInstance(Biometric *biometric) { g_biometric.reset(biometric); }

} // namespace tarvolen
