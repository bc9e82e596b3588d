#include "shelldata.h"

#ifdef TARVOLEN_HAVE_ORDERS
#include "orders/orderstore.h"
#endif
#ifdef TARVOLEN_HAVE_CLIENT_SEARCH
#include "clients/clientstore.h"
#endif

namespace tarvolen {

namespace {

QCoro::Task<Rows> noRows() { co_return Rows{}; }
QCoro::Task<int> zero() { co_return 0; }

ShellData builtIn()
{
    ShellData d;
#ifdef TARVOLEN_HAVE_CLIENT_SEARCH
    d.listClients = [] { return listClients(); };
#else
    d.listClients = noRows;
#endif
#ifdef TARVOLEN_HAVE_ORDERS
    d.listOrders = [] { return listOrders(); };
#else
    d.listOrders = noRows;
#endif
    d.countUrgent = zero;
    d.countUnseenImportant = zero;
    d.totalUnreadMessages = zero;
    d.countAdvisorFindings = zero;
    return d;
}

} // namespace

ShellData &ShellData::instance()
{
    static ShellData data = builtIn();
    return data;
}

void ShellData::reset() { instance() = builtIn(); }

QCoro::Task<BadgeCounts> countShellBadges()
{
    BadgeCounts c;
    ShellData &d = ShellData::instance();
    try {
        c.urgent = co_await d.countUrgent();
        c.unseenImportant = co_await d.countUnseenImportant();
        c.unreadMessages = co_await d.totalUnreadMessages();
        c.issues = co_await d.countAdvisorFindings();
    } catch (...) {
        // Counting failures only mean fewer badges until the next change.
    }
    co_return c;
}

} // namespace tarvolen
