#include "workspacestate.h"

#include "clients/clientstore.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "money/orderfinance.h"
#include "money/ui/moneyviews.h"
#include "orders/orderstore.h"
#include "shell/aftershown.h"
#include "shell/screenregistry.h"
#include "ui/format/moneyformat.h"

#include <QTimer>
#include <cmath>

namespace tarvolen {

namespace {
QString textOf(const Row &row, const char *key)
{
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}
} // namespace

bool statusLooksFinished(const QVariant &status)
{
    const QString s = status.isNull() ? QString() : status.toString().toLower();
    return s.contains(QStringLiteral("заверш")) || s.contains(QStringLiteral("выполн")) || s.contains(QStringLiteral("готов"));
}

SideColumnLists pickSideColumn(const Rows &orders, const Rows &clients, const AdvisorResult &findings)
{
    SideColumnLists out;
    for (const Row &o : orders)
        if (!statusLooksFinished(o.value(QStringLiteral("status"))) && out.orders.size() < 7)
            out.orders << o;
    // Done orders fill the column only when nothing is open.
    if (out.orders.isEmpty())
        out.orders = orders.mid(0, 7);
    out.clients = clients.mid(0, 6);
    out.findings = findings.findings;
    out.findingsFailed = findings.failed;
    return out;
}

QVariantMap sideOrderView(const Row &order)
{
    const QString title = textOf(order, "title").trimmed();
    const QString client = textOf(order, "clientName").trimmed();
    double income = 0;
    try {
        income = computeOrderIncome(order);
    } catch (...) {
        income = 0; // an unreadable amount shows no figure
    }
    if (!std::isfinite(income))
        income = 0;
    return {{QStringLiteral("id"), order.value(QStringLiteral("id"))},
            {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Без названия") : title},
            {QStringLiteral("client"), client.isEmpty() ? QStringLiteral("Без клиента") : client},
            {QStringLiteral("income"), income > 0 ? formatMoney(income) : QString()}};
}

QVariantMap sideClientView(const Row &client)
{
    const QString name = textOf(client, "name").trimmed();
    const QString company = textOf(client, "company").trimmed();
    const QString phone = textOf(client, "phone").trimmed();
    return {{QStringLiteral("id"), client.value(QStringLiteral("id"))},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Без имени") : name},
            {QStringLiteral("sub"), company.isEmpty() ? phone : company}};
}

AssistantWorkspaceState::AssistantWorkspaceState(QObject *parent) : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, &AssistantWorkspaceState::dataChanged);
    connect(&ScreenRegistry::instance(), &ScreenRegistry::pageClosed, this, [this](const QString &key) {
        if (m_awaitingCard && (key == QLatin1String("orderCard") || key == QLatin1String("clientCard"))) {
            m_awaitingCard = false;
            dataChanged();
        }
    });
}

AssistantWorkspaceState::~AssistantWorkspaceState() { *m_alive = false; }

void AssistantWorkspaceState::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (m_shown && m_stale)
        dataChanged();
}

void AssistantWorkspaceState::dataChanged()
{
    if (!m_shown) {
        m_stale = true;
        return;
    }
    if (m_reloadQueued)
        return;
    // A burst of changes (a bulk write signals row by row) makes one load,
    // after what changed is on screen (the load sums the advisor's figures).
    // Findings kept for this data state cost nothing: the column fills at
    // once, not after the entrance (the first opening waited 400 ms for them).
    m_reloadQueued = true;
    const auto load = [this] {
        m_reloadQueued = false;
        if (m_shown)
            reload();
        else
            m_stale = true;
    };
    if (advisorFindingsAreCurrent())
        QMetaObject::invokeMethod(this, load, Qt::QueuedConnection);
    else
        runAfterShown(this, load);
}

void AssistantWorkspaceState::reload()
{
    m_stale = false;
    runDetached(loadAssistantSideColumn(), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantWorkspaceState::loadAssistantSideColumn()
{
    const auto alive = m_alive;
    const int generation = ++m_generation;
    const Rows orders = co_await listOrders();
    const Rows clients = co_await listClients();
    const AdvisorResult findings = co_await loadAdvisorFindings();
    // Loads are not serialised; an older one that finishes last is dropped.
    if (!*alive || generation != m_generation)
        co_return;
    m_lists = pickSideColumn(orders, clients, findings);
    m_loaded = true;
    Q_EMIT listsChanged();
}

QVariantList AssistantWorkspaceState::orders() const
{
    QVariantList out;
    for (const Row &o : m_lists.orders)
        out << sideOrderView(o);
    return out;
}

QVariantList AssistantWorkspaceState::clients() const
{
    QVariantList out;
    for (const Row &c : m_lists.clients)
        out << sideClientView(c);
    return out;
}

QVariantList AssistantWorkspaceState::findings() const
{
    QVariantList out;
    for (int i = 0; i < m_lists.findings.size() && i < 5; ++i)
        out << findingMap(m_lists.findings[i], i);
    return out;
}

void AssistantWorkspaceState::openOrder(int index)
{
    if (index < 0 || index >= m_lists.orders.size() || !m_shown)
        return;
    m_awaitingCard = true;
    Q_EMIT pageRequested(QStringLiteral("orderCard"), {{QStringLiteral("order"), m_lists.orders[index]}});
}

void AssistantWorkspaceState::openClient(int index)
{
    if (index < 0 || index >= m_lists.clients.size() || !m_shown)
        return;
    m_awaitingCard = true;
    Q_EMIT pageRequested(QStringLiteral("clientCard"), {{QStringLiteral("client"), m_lists.clients[index]}});
}

void AssistantWorkspaceState::openFinding(int index)
{
    if (index < 0 || index >= m_lists.findings.size())
        return;
    const AdvisorFinding &f = m_lists.findings[index];
    if (f.kind != QLatin1String("task") || f.orderId == 0)
        return;
    runDetached(openFindingTask(f.orderId), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantWorkspaceState::openFindingTask(qint64 orderId)
{
    const auto alive = m_alive;
    const std::optional<Row> row = co_await getOrder(orderId);
    if (!*alive || !row || !m_shown)
        co_return;
    m_awaitingCard = true;
    Q_EMIT pageRequested(QStringLiteral("orderCard"), {{QStringLiteral("order"), *row}});
}

} // namespace tarvolen
