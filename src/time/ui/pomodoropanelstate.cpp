#include "pomodoropanelstate.h"

#include "pomodoroscreenstate.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "time/activitytracker.h"
#include "time/pomodoro.h"

namespace tarvolen {

namespace {
const QString kPanelTag = QStringLiteral("pomodoro");


} // namespace

PomodoroPanelState::WindowHooks &PomodoroPanelState::windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

PomodoroPanelState::PomodoroPanelState(QObject *parent)
    : QObject(parent)
    , m_service(PomodoroService::instance())
    , m_tracker(ActivityTracker::instance())
{
    connect(&m_service, &PomodoroService::stateChanged, this, &PomodoroPanelState::changed);
    connect(&m_service, &PomodoroService::tickCountChanged, this, &PomodoroPanelState::changed);
    connect(&m_service, &PomodoroService::targetChanged, this, &PomodoroPanelState::changed);
    connect(&m_service, &PomodoroService::configChanged, this, &PomodoroPanelState::changed);
    connect(&m_tracker, &ActivityTracker::lastSampleChanged, this, &PomodoroPanelState::changed);
    connect(&m_tracker, &ActivityTracker::runningChanged, this, &PomodoroPanelState::changed);
}

PomodoroPanelState::~PomodoroPanelState() { *m_alive = false; }

QString PomodoroPanelState::phaseLabel() const
{
    const PomodoroState s = m_service.state();
    QString label = pomodoroPhaseName(s.phase);
    // The number shows whenever the phase is work, also while ready for the next one.
    if (s.phase == PomodoroPhase::Work)
        label += QStringLiteral(" · ") + QString::number(s.cycle + 1) + QStringLiteral("-й помидор");
    return label.toUpper();
}

bool PomodoroPanelState::workTone() const { return m_service.state().phase == PomodoroPhase::Work; }

double PomodoroPanelState::progress() const { return phaseProgress(m_service.state(), Clock::instance().now()); }

QString PomodoroPanelState::clockText() const
{
    return pomodoroClockText(m_service.state(), m_service.config(), Clock::instance().now());
}

QString PomodoroPanelState::clockTone() const
{
    const PomodoroState s = m_service.state();
    if (!s.running())
        return QStringLiteral("idle");
    return s.phase == PomodoroPhase::Work ? QStringLiteral("work") : QStringLiteral("break");
}

bool PomodoroPanelState::running() const { return m_service.state().running(); }

bool PomodoroPanelState::inBreak() const { return m_service.state().breakRunning(); }

int PomodoroPanelState::dots() const
{
    const int n = m_service.state().completed;
    return n <= 5 ? n : 0;
}

QString PomodoroPanelState::countText() const
{
    const int n = m_service.state().completed;
    return n > 5 ? QString::number(n) + QStringLiteral(" помидоров") : QString();
}

bool PomodoroPanelState::hasTarget() const { return m_service.targetOrderId().has_value(); }

QString PomodoroPanelState::targetLabel() const
{
    if (const auto id = m_service.targetOrderId())
        return PomodoroScreenState::orderLabel(*id, m_service.targetTitle());
    return QStringLiteral("Без заказа — время уйдёт в Личное");
}

QString PomodoroPanelState::activityApp() const
{
    if (!m_tracker.running())
        return {};
    const auto s = m_tracker.lastSample();
    return s ? s->app : QString();
}

void PomodoroPanelState::start()
{
    const PomodoroState s = m_service.state();
    m_service.startPomodoro(s.phase == PomodoroPhase::Idle ? PomodoroPhase::Work : s.phase);
}

void PomodoroPanelState::stop() { runDetached(m_service.stopPomodoro(), kPanelTag); }

void PomodoroPanelState::skip() { runDetached(m_service.skipPomodoroPhase(), kPanelTag); }

void PomodoroPanelState::openTimeTargetPicker()
{
    m_pickerOpen = true;
    m_pickerLoaded = false;
    m_pickerRows.clear();
    m_pickerOrders = 0;
    const int serial = ++m_pickerSerial;
    Q_EMIT pickerChanged();
    if (windowHooks().setTall)
        windowHooks().setTall(true);
    std::shared_ptr<bool> alive = m_alive;
    auto job = [this, alive, serial]() -> QCoro::Task<void> {
        Rows rows;
        try {
            rows = co_await PomodoroService::instance().listActiveOrdersForTime();
        } catch (const std::exception &e) {
            logWarn(kPanelTag, QStringLiteral("список заказов не прочитан: ") + errorText(e));
        }
        // Only the panel that asked, and only the opening that asked.
        if (!*alive || serial != m_pickerSerial || !m_pickerOpen)
            co_return;
        const std::optional<qint64> current = m_service.targetOrderId();
        QVariantList out;
        out.append(QVariantMap{{QStringLiteral("id"), QVariant()},
                               {QStringLiteral("label"), QStringLiteral("Личное — без заказа")},
                               {QStringLiteral("title"), QString()},
                               {QStringLiteral("selected"), !current.has_value()}});
        for (const Row &r : rows) {
            const qint64 id = r.value(QStringLiteral("id")).toLongLong();
            const QString title = r.value(QStringLiteral("title")).toString();
            out.append(QVariantMap{{QStringLiteral("id"), id},
                                   {QStringLiteral("label"), PomodoroScreenState::orderLabel(id, title)},
                                   {QStringLiteral("title"), title.trimmed()},
                                   {QStringLiteral("selected"), current.has_value() && *current == id}});
        }
        m_pickerRows = out;
        m_pickerOrders = int(rows.size());
        m_pickerLoaded = true;
        Q_EMIT pickerChanged();
    };
    runDetached(std::function<QCoro::Task<void>()>(job), kPanelTag);
}

void PomodoroPanelState::chooseTimeTarget(int row)
{
    if (row < 0 || row >= m_pickerRows.size())
        return;
    const QVariantMap r = m_pickerRows.at(row).toMap();
    const QVariant id = r.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull()) {
        m_service.setPomodoroTarget(std::nullopt, QString());
    } else {
        const QString title = r.value(QStringLiteral("title")).toString().trimmed();
        m_service.setPomodoroTarget(id.toLongLong(), title);
    }
    closeTimeTargetPicker();
}

void PomodoroPanelState::closeTimeTargetPicker()
{
    const bool was = m_pickerOpen;
    m_pickerOpen = false;
    m_pickerLoaded = false;
    ++m_pickerSerial;
    if (was)
        Q_EMIT pickerChanged();
    if (windowHooks().setTall)
        windowHooks().setTall(false);
}

void PomodoroPanelState::exitCompactMode()
{
    if (windowHooks().exitCompact)
        windowHooks().exitCompact();
}

void PomodoroPanelState::startWindowDrag()
{
    if (windowHooks().startDrag)
        windowHooks().startDrag();
}

} // namespace tarvolen
