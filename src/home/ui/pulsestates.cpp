#include "homestates.h"

#include "data/datachange.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/detached.h"
#include "home/paymentmark.h"
#include "home/pulsefigures.h"
#include "home/pulseseams.h"
#include "money/ui/moneystates.h"
#include "platform/clock.h"
#include "shell/aftershown.h"
#include "shell/narrowshellstate.h"
#include "shell/screenregistry.h"
#include "shell/shellhooks.h"
#include "ui/appearance.h"
#include "orders/financeright.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
void detachPulse(QCoro::Task<void> task)
{
    runDetached(std::move(task), QStringLiteral("pulse"), QStringLiteral("пульс не загрузился"));
}

// The rows the screen's lists make of one pulse on one day: every promised
// payment and the agenda by group, the latter read against every order's
// profit. A screen made again at the same pulse takes them as they are.
struct PulseScreenRows
{
    // What they were made of, held so that no later pulse's lists can take their place.
    QList<ExpectedPayment> payments;
    QVariantList agenda;
    QList<OrderProfitRow> profits;
    QList<Receivable> owed;
    QDate day;
    QVariantList expected;
    QVariantMap burning; // burningCardView with no findings
    int made = 0;

    bool madeOf(const MoneyPulse &p, const QDate &today) const
    {
        return made > 0 && day == today && payments.isSharedWith(p.expectedPayments) && agenda.isSharedWith(p.agenda)
               && profits.isSharedWith(p.orderProfits) && owed.isSharedWith(p.topReceivables);
    }
};

PulseScreenRows &keptScreenRows()
{
    static PulseScreenRows rows;
    return rows;
}

const PulseScreenRows &screenRowsOf(const MoneyPulse &p, const QDateTime &now)
{
    PulseScreenRows &kept = keptScreenRows();
    const QDate today = now.date();
    if (kept.madeOf(p, today))
        return kept;
    kept.payments = p.expectedPayments;
    kept.agenda = p.agenda;
    kept.profits = p.orderProfits;
    kept.owed = p.topReceivables;
    kept.day = today;
    kept.expected = expectedPaymentRows(p, today);
    kept.burning = burningCardView(p, 0, QString(), now);
    ++kept.made;
    return kept;
}
} // namespace

PulseStateBase::PulseStateBase(QObject *parent)
    : QObject(parent), m_minimal(UiDensity::instance().minimal()), m_opener(new OrderOpener(this))
{
    connect(&UiDensity::instance(), &UiDensity::modeChanged, this, [this] { setMinimal(UiDensity::instance().minimal()); });
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(m_opener, &OrderOpener::ready, this, &PulseStateBase::orderCardRequested);
}

QStringList PulseStateBase::periodLabels() const { return pulsePeriodLabels(); }

void PulseStateBase::setPeriod(int index)
{
    if (index < 0 || index > 3 || index == m_period)
        return;
    m_period = index;
    if (m_pulse)
        rebuild();
    Q_EMIT periodChanged();
    Q_EMIT changed();
}

PulsePeriod PulseStateBase::periodValue() const { return pulsePeriodAt(m_period); }

void PulseStateBase::setMinimal(bool on)
{
    if (on == m_minimal)
        return;
    m_minimal = on;
    if (m_pulse)
        rebuild();
    Q_EMIT changed();
}

void PulseStateBase::reload()
{
    QPointer<PulseStateBase> self(this);
    detachPulse([](QPointer<PulseStateBase> self) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    }(self));
}

void PulseStateBase::startLoad()
{
    // Computing reads every order and payment: the screen comes first with its
    // loading state, and the figures are computed right after that frame (the
    // blocks stay hidden until they come, so there is no entrance to wait out:
    // waiting for it held every figure back by 400 ms after any write). A pulse
    // already computed for this data is shown at once.
    if (moneyPulseIsCurrent())
        QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
    else
        runAfterFirstFrame(this, [this] { reload(); });
}

QCoro::Task<void> PulseStateBase::load()
{
    QPointer<PulseStateBase> self(this);
    const quint64 serial = ++m_serial;
    const QString label = m_spanPrefix + QStringLiteral(".PulseSummary");
    QCoro::Task<MoneyPulse> computing = currentMoneyPulse();
    MoneyPulse pulse = co_await measureSpan(label, std::move(computing));
    // A closed screen stores nothing; a later load has newer rows.
    if (!self || serial != self->m_serial)
        co_return;
    self->m_pulse = std::move(pulse);
    ++self->m_loadCount;
    self->rebuild();
    Q_EMIT self->changed();
    if (!self)
        co_return;
    co_await self->afterPulse();
}

void PulseStateBase::openOrder(double orderId)
{
    if (qint64(orderId) == 0)
        return;
    m_opener->open(orderId);
}

void PulseStateBase::markPaid(double paymentId)
{
    const qint64 id = qint64(paymentId);
    if (id == 0)
        return;
    QPointer<PulseStateBase> self(this);
    detachPulse([](QPointer<PulseStateBase> self, qint64 id) -> QCoro::Task<void> {
        PaymentMark mark;
        QString refused;
        try {
            mark = co_await markExpectedPaymentPaid(id);
        } catch (const std::exception &e) {
            refused = financeRefusalText(e);
            if (refused.isEmpty())
                throw;
        }
        if (!refused.isEmpty()) {
            OverlayHost::instance().showToast(refused);
            co_return;
        }
        if (!self)
            co_return;
        if (mark.outcome != PaymentMarkOutcome::Marked) {
            // Marked or gone elsewhere: nothing written, the row shows what is stored.
            self->reload();
            co_return;
        }
        const QDateTime at = mark.paidAt;
        OverlayHost::instance().showUndoSnackBarVia(paymentMarkedText(mark.amount), [id, at] {
            runDetached([id, at]() -> QCoro::Task<void> { co_await undoExpectedPaymentMark(id, at); },
                        QStringLiteral("pulse"), QStringLiteral("отметка оплаты не снялась"));
        });
    }(self, id));
}

QVariant PulseRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole + 1 || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> PulseRowsModel::roleNames() const { return {{Qt::UserRole + 1, "item"}}; }

void PulseRowsModel::setRows(QVariantList rows)
{
    const bool countMoved = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countMoved)
        Q_EMIT countChanged();
}

// --- the desktop screen ---

PulseScreenState::PulseScreenState(QObject *parent)
    : PulseStateBase(parent), m_expected(new PulseRowsModel(this)), m_burningNow(new PulseRowsModel(this)),
      m_burningWeek(new PulseRowsModel(this)), m_burningLater(new PulseRowsModel(this))
{
    m_spanPrefix = QStringLiteral("пульс");
    // A rebuild makes the burning card anew too.
    connect(this, &PulseStateBase::changed, this, &PulseScreenState::burningChanged);
    m_greetingName = loadGreetingName().trimmed();
    connect(&PulseFeeds::instance(), &PulseFeeds::changed, this, [this] { rebuildWhatsNew(); });
    rebuildWhatsNew();
    m_messages = messagesCardView({});
    startLoad();
    QPointer<PulseScreenState> self(this);
    detachPulse([](QPointer<PulseScreenState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadChats();
    }(self));
    if (const auto &refresh = PulseSources::instance().refreshNewsIfStale)
        refresh();
}

QCoro::Task<void> PulseScreenState::loadChats()
{
    QPointer<PulseScreenState> self(this);
    const QVariantList chats = co_await pulseChatsWithUnread();
    if (self)
        self->setChats(chats);
}

void PulseScreenState::setChats(const QVariantList &chats)
{
    m_messages = messagesCardView(chats);
    ++m_chatLoads;
    Q_EMIT chatsChanged();
}

QCoro::Task<void> PulseScreenState::afterPulse()
{
    QPointer<PulseScreenState> self(this);
    const quint64 serial = m_serial;
    // The shared findings of the current state: m_pulse is that state's pulse.
    QCoro::Task<AdvisorResult> finding = loadAdvisorFindings();
    const AdvisorResult result = co_await measureSpan(QStringLiteral("пульс.Advisor"), std::move(finding));
    if (!self || serial != self->m_serial)
        co_return;
    self->m_findings = result.findings;
    self->m_complete = true;
    // Only the findings' line is new: the cards of this pulse stay as built.
    self->m_burning.insert(QStringLiteral("findings"), findingsLineText(int(self->m_findings.size()), self->m_findings.isEmpty() ? QString() : self->m_findings.first().title));
    Q_EMIT self->burningChanged();
}

bool PulseScreenState::workCardFull() const { return m_pulse && tarvolen::workCardFull(*m_pulse); }

void PulseScreenState::rebuild()
{
    const MoneyPulse &p = *m_pulse;
    const QDateTime now = Clock::instance().now();
    const QDate today = now.date();
    m_header = {{QStringLiteral("greeting"), pulseGreeting(now.time().hour(), m_greetingName)},
                {QStringLiteral("chip"), pulseScopeChip(pulseTeamWorkspace(), pulseTeamName())},
                {QStringLiteral("dateLine"), pulseDateLine(today, p.agenda)}};
    m_income = incomeFiguresView(p, periodValue());
    // The rows go to the lists' models, set anew only for a new pulse; the
    // cards' maps keep only their texts.
    const PulseScreenRows &kept = screenRowsOf(p, now);
    const QVariantList rows = kept.expected;
    m_monthly = monthlyIncomeView(p);
    m_burning = kept.burning;
    m_burning.insert(QStringLiteral("findings"), findingsLineText(int(m_findings.size()), m_findings.isEmpty() ? QString() : m_findings.first().title));
    const QVariantList nowRows = m_burning.take(QStringLiteral("now")).toList();
    const QVariantList weekRows = m_burning.take(QStringLiteral("week")).toList();
    const QVariantList laterRows = m_burning.take(QStringLiteral("later")).toList();
    if (m_rowsLoad != m_loadCount) {
        m_rowsLoad = m_loadCount;
        m_expected->setRows(rows);
        m_burningNow->setRows(nowRows);
        m_burningWeek->setRows(weekRows);
        m_burningLater->setRows(laterRows);
    }
    m_orders = ordersCardView(p);
    m_receivables = receivablesCardView(p);
    m_work = workCardView(p, today);
    m_tax = taxCardView(p, now);
}

void PulseScreenState::rebuildWhatsNew()
{
    m_whatsNew = whatsNewView(pulseRemoteNotice(), pulseUpdateVersion(), pulseNews());
    Q_EMIT whatsNewChanged();
}

int PulseScreenState::rowsMade() { return keptScreenRows().made; }

QString PulseScreenState::moreBelowText(int hidden) const { return moreRowsBelowText(hidden); }

void PulseScreenState::toggleLaterDeadlines()
{
    m_showLater = !m_showLater;
    Q_EMIT burningChanged();
}

QVariantMap PulseScreenState::layoutFor(double width, double height, double headerHeight, double least1, double least2) const
{
    // The page's side margins (20 each) and, when wide, the side column with its gap.
    const bool wide = pulseIsWide(width);
    const double column = width - 40 - (wide ? 316 + 16 : 0);
    const PulseBlockLayout l = pulseBlockLayout(height, headerHeight, m_minimal, workCardFull(), pulseWorkCardStacked(column), least1, least2);
    return {{QStringLiteral("wide"), wide}, {QStringLiteral("tall"), l.tall}, {QStringLiteral("workStacked"), l.workStacked},
            {QStringLiteral("scrolls"), l.scrolls},      {QStringLiteral("block1"), l.block1},
            {QStringLiteral("block2"), l.block2},        {QStringLiteral("block3"), l.block3},
            {QStringLiteral("bottom"), l.bottom}};
}

void PulseScreenState::openFinance() { ScreenRegistry::instance().openSection(QStringLiteral("finance")); }
void PulseScreenState::openMessages() { ScreenRegistry::instance().openSection(QStringLiteral("messages")); }

void PulseScreenState::openNews() { ScreenRegistry::instance().openPage(QStringLiteral("news")); }

void PulseScreenState::newOrder()
{
    if (const auto &open = ShellHooks::instance().openDictation)
        open.fn();
}

// --- the narrow tab ---

PulseTabState::PulseTabState(QObject *parent) : PulseStateBase(parent)
{
    m_spanPrefix = QStringLiteral("пульс.вкладка");
    startLoad();
    if (const auto &refresh = PulseSources::instance().refreshNewsIfStale)
        refresh();
    connect(&PulseFeeds::instance(), &PulseFeeds::changed, this, [this] {
        if (m_pulse) {
            rebuild();
            Q_EMIT changed();
        }
    });
}

void PulseTabState::rebuild() { m_view = pulseTabView(*m_pulse, periodValue(), Clock::instance().now(), pulseNews()); }

void PulseTabState::refresh()
{
    ++m_refreshing;
    Q_EMIT refreshingChanged();
    QPointer<PulseTabState> self(this);
    detachPulse([](QPointer<PulseTabState> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->load();
        } catch (...) {
            // The spinner stops either way; the last pulse stays on screen.
            if (self) {
                --self->m_refreshing;
                Q_EMIT self->refreshingChanged();
            }
            throw;
        }
        if (self) {
            --self->m_refreshing;
            Q_EMIT self->refreshingChanged();
        }
    }(self));
}

void PulseTabState::showWork()
{
    if (const auto &select = ShellHooks::instance().selectMobileDestination)
        select.fn(0);
}

} // namespace tarvolen
