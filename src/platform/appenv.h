#pragma once

namespace tarvolen {

// Injected at start-up (never read from the environment): under test, paths
// point at a private directory; the cipher and the cache still run for real.
bool isUnderTest();
void setUnderTest(bool on);

} // namespace tarvolen
