#include "urlopener.h"

#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<UrlOpener> g_opener;
}

UrlOpener &UrlOpener::instance()
{
    if (!g_opener)
        g_opener = std::make_unique<FakeUrlOpener>();
    return *g_opener;
}

void UrlOpener::setInstance(UrlOpener *opener) { g_opener.reset(opener); }

} // namespace tarvolen
