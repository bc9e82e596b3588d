#include "appenv.h"

namespace tarvolen {

namespace {
bool g_underTest = false;
}

bool isUnderTest() { return g_underTest; }
void setUnderTest(bool on) { g_underTest = on; }

} // namespace tarvolen
