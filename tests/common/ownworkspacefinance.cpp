// Every test program starts as the app does in the own workspace, where the
// money is the user's: the finance right's wire says yes until a test wires
// the team's rule. The library that holds the wire is linked only by some
// tests, so it is reached through a weak reference.
#include <functional>

namespace tarvolen {
[[gnu::weak]] void grantOwnWorkspaceFinanceRight();
}

namespace {
[[maybe_unused]] const bool wired = [] {
    if (tarvolen::grantOwnWorkspaceFinanceRight)
        tarvolen::grantOwnWorkspaceFinanceRight();
    return true;
}();
} // namespace
