#include "pomodoroscreenstate.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "time/pomodoro.h"

namespace tarvolen {

namespace {
const QString kPomodoroTag = QStringLiteral("pomodoro");

} // namespace

PomodoroScreenState::PomodoroScreenState(QObject *parent)
    : QObject(parent)
    , m_service(PomodoroService::instance())
{
    connect(&m_service, &PomodoroService::stateChanged, this, &PomodoroScreenState::changed);
    connect(&m_service, &PomodoroService::tickCountChanged, this, &PomodoroScreenState::changed);
    connect(&m_service, &PomodoroService::targetChanged, this, &PomodoroScreenState::changed);
    connect(&m_service, &PomodoroService::configChanged, this, &PomodoroScreenState::changed);
    // The durations the settings stored are read again each time the page opens.
    runDetached(m_service.loadPomodoroConfig(), kPomodoroTag);
}

PomodoroScreenState::~PomodoroScreenState() { *m_alive = false; }

QString PomodoroScreenState::phaseLabel() const
{
    const PomodoroState s = m_service.state();
    QString label = pomodoroPhaseName(s.phase);
    if (s.workRunning())
        label += QStringLiteral(" · ") + QString::number(s.cycle + 1) + QStringLiteral("-й помидор");
    return label.toUpper();
}

QString PomodoroScreenState::tone() const
{
    const PomodoroState s = m_service.state();
    switch (s.phase) {
    case PomodoroPhase::Work: return QStringLiteral("work");
    case PomodoroPhase::ShortBreak:
    case PomodoroPhase::LongBreak: return QStringLiteral("break");
    case PomodoroPhase::Idle: break;
    }
    return QStringLiteral("idle");
}

double PomodoroScreenState::progress() const { return phaseProgress(m_service.state(), Clock::instance().now()); }

bool PomodoroScreenState::running() const { return m_service.state().running(); }

bool PomodoroScreenState::inBreak() const { return m_service.state().breakRunning(); }

QString PomodoroScreenState::clockText() const
{
    return pomodoroClockText(m_service.state(), m_service.config(), Clock::instance().now());
}

QString PomodoroScreenState::caption() const
{
    const PomodoroState s = m_service.state();
    if (!s.running())
        return QStringLiteral("готов начать");
    return s.phase == PomodoroPhase::Work ? QStringLiteral("осталось работы") : QStringLiteral("перерыв идёт");
}

bool PomodoroScreenState::hasTarget() const { return m_service.targetOrderId().has_value(); }

QString PomodoroScreenState::orderLabel(qint64 id, const QString &title)
{
    const QString t = title.trimmed();
    return t.isEmpty() ? QStringLiteral("Заказ №") + QString::number(id) : t;
}

QString PomodoroScreenState::targetLabel() const
{
    if (const auto id = m_service.targetOrderId())
        return orderLabel(*id, m_service.targetTitle());
    return QStringLiteral("Без заказа — время уйдёт в Личное");
}

int PomodoroScreenState::completed() const { return m_service.state().completed; }

QString PomodoroScreenState::countText() const
{
    const int n = completed();
    return n > 0 ? QString::number(n) + QStringLiteral(" за сессию") : QStringLiteral("Сегодня помидоров ещё нет");
}

void PomodoroScreenState::start()
{
    const PomodoroState s = m_service.state();
    // Ready for work starts a work phase; idle starts one too.
    m_service.startPomodoro(s.phase == PomodoroPhase::Idle ? PomodoroPhase::Work : s.phase);
}

void PomodoroScreenState::stop() { runDetached(m_service.stopPomodoro(), kPomodoroTag); }

void PomodoroScreenState::skip() { runDetached(m_service.skipPomodoroPhase(), kPomodoroTag); }

void PomodoroScreenState::showTimeTargetSheet()
{
    std::shared_ptr<bool> alive = m_alive;
    auto job = [this, alive]() -> QCoro::Task<void> {
        Rows rows;
        std::exception_ptr error;
        try {
            rows = co_await PomodoroService::instance().listActiveOrdersForTime();
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            QString why;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                why = errorText(e);
            } catch (...) {
                why = QStringLiteral("неизвестная ошибка");
            }
            logWarn(kPomodoroTag, QStringLiteral("список заказов не прочитан: ") + why);
        }
        if (!*alive)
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
                                   {QStringLiteral("label"), orderLabel(id, title)},
                                   {QStringLiteral("title"), title.trimmed()},
                                   {QStringLiteral("selected"), current.has_value() && *current == id}});
        }
        m_sheetRows = out;
        m_sheetOrders = int(rows.size());
        Q_EMIT sheetChanged();
        Q_EMIT sheetReady();
    };
    runDetached(std::function<QCoro::Task<void>()>(job), kPomodoroTag);
}

void PomodoroScreenState::chooseTarget(int row)
{
    if (row < 0 || row >= m_sheetRows.size())
        return;
    const QVariantMap r = m_sheetRows.at(row).toMap();
    const QVariant id = r.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull()) {
        m_service.setPomodoroTarget(std::nullopt, QString());
        return;
    }
    const QString title = r.value(QStringLiteral("title")).toString().trimmed();
    m_service.setPomodoroTarget(id.toLongLong(), title.isEmpty() ? QString() : title);
}

} // namespace tarvolen
