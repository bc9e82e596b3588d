#include "shelldata.h"

#include "data/datachange.h"
#include "diagnostics/log/detached.h"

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

ImportantEntryBadge importantEntryBadge(const BadgeCounts &counts)
{
    if (counts.urgent > 0)
        return {counts.urgent, true};
    return {qMax(0, counts.unseenImportant), false};
}

BadgeSources &BadgeSources::instance()
{
    static BadgeSources sources;
    return sources;
}

MessagesButtonState::MessagesButtonState(QObject *parent)
    : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { refreshUnreadBadge(); });
    connect(&BadgeSources::instance(), &BadgeSources::moved, this, [this] { refreshUnreadBadge(); });
    refreshUnreadBadge();
}

MessagesButtonState::~MessagesButtonState() { *m_alive = false; }

QString MessagesButtonState::badgeText() const
{
    if (m_unread <= 0)
        return {};
    return m_unread < 100 ? QString::number(m_unread) : QStringLiteral("99+");
}

void MessagesButtonState::refreshUnreadBadge() { runDetached(refreshUnreadBadgeTask(), QStringLiteral("shell")); }

QCoro::Task<void> MessagesButtonState::refreshUnreadBadgeTask()
{
    const auto alive = m_alive;
    int total = 0;
    try {
        total = co_await ShellData::instance().totalUnreadMessages();
    } catch (...) {
        co_return; // a failed count leaves the badge until the next change
    }
    if (!*alive || total == m_unread)
        co_return;
    m_unread = total;
    Q_EMIT unreadCountChanged();
}

} // namespace tarvolen
