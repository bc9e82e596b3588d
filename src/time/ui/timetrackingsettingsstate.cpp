#include "timetrackingsettingsstate.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "platform/clock.h"
#include "time/activitytracker.h"
#include "time/pomodoro.h"
#include "ui/datetexts.h"
#include "ui/overlayhost.h"

namespace tarvolen {

namespace {
const QString kSettingsTag = QStringLiteral("track");

struct StepperLimits
{
    const char *key;
    const char *label;
    int max;
};
constexpr StepperLimits kSteppers[] = {
    {"work", "Работа", 90},
    {"short", "Короткий перерыв", 90},
    {"long", "Длинный перерыв", 90},
    {"series", "Помидоров до длинного", 12},
};

int &configField(PomodoroConfig &c, const QString &key)
{
    if (key == QLatin1String("short"))
        return c.shortBreakMinutes;
    if (key == QLatin1String("long"))
        return c.longBreakMinutes;
    if (key == QLatin1String("series"))
        return c.series;
    return c.workMinutes;
}
} // namespace

TimeTrackingSettingsState::TimeTrackingSettingsState(QObject *parent)
    : QObject(parent)
    , m_tracker(ActivityTracker::instance())
    , m_pomodoro(PomodoroService::instance())
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(&m_tracker, &ActivityTracker::lastSampleChanged, this, &TimeTrackingSettingsState::currentChanged);
    connect(&m_pomodoro, &PomodoroService::configChanged, this, &TimeTrackingSettingsState::pomodoroChanged);
    connect(&m_pomodoro, &PomodoroService::stateChanged, this, &TimeTrackingSettingsState::pomodoroChanged);
    reload();
}

TimeTrackingSettingsState::~TimeTrackingSettingsState() { *m_alive = false; }

bool TimeTrackingSettingsState::available() const { return m_tracker.available(); }

QString TimeTrackingSettingsState::statusTone() const
{
    if (!m_enabled)
        return QStringLiteral("off");
    return available() ? QStringLiteral("on") : QStringLiteral("unavailable");
}

QString TimeTrackingSettingsState::statusText() const
{
    if (!m_enabled)
        return QStringLiteral("Выключено");
    return available() ? QStringLiteral("Слежка идёт") : QStringLiteral("Недоступно в этом сеансе");
}

QString TimeTrackingSettingsState::currentText() const
{
    if (!m_enabled)
        return {};
    const auto s = m_tracker.lastSample();
    return s && !s->app.isEmpty() ? QStringLiteral("сейчас: ") + s->app : QString();
}

QString TimeTrackingSettingsState::todayText() const
{
    if (m_total < 1)
        return QStringLiteral("Пока ничего не отслежено. Первый чекпоинт запишется через 10 минут работы.");
    return QStringLiteral("Отслежено ") + formatDurationShort(m_total) + QStringLiteral(". Простой и сон машины в счёт не идут.");
}

QVariantList TimeTrackingSettingsState::todayRows() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_perApp.size() && i < kTodayRows; ++i) {
        const auto &[app, seconds] = m_perApp.at(i);
        out.append(QVariantMap{{QStringLiteral("app"), app},
                               {QStringLiteral("label"), app.isEmpty() ? QStringLiteral("без окна") : app},
                               {QStringLiteral("seconds"), seconds},
                               {QStringLiteral("share"), m_total < 1 ? 0.0 : double(seconds) / double(m_total)},
                               {QStringLiteral("duration"), formatDurationShort(seconds)}});
    }
    return out;
}

QVariantList TimeTrackingSettingsState::steppers() const
{
    PomodoroConfig c = m_pomodoro.config();
    QVariantList out;
    for (const StepperLimits &s : kSteppers) {
        const QString key = QLatin1String(s.key);
        const int value = configField(c, key);
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), QString::fromUtf8(s.label)},
                               {QStringLiteral("value"), value},
                               {QStringLiteral("canMinus"), value >= 2},
                               {QStringLiteral("canPlus"), value < s.max}});
    }
    return out;
}

QString TimeTrackingSettingsState::pomodoroNote() const
{
    const int done = m_pomodoro.state().completed;
    if (done == 0)
        return QStringLiteral("Помидор засчитывается только завершённым. Брошенный не считается — иначе серия набиралась бы кнопкой «стоп».");
    return QStringLiteral("Сегодня завершено помидоров: ") + QString::number(done)
        + QStringLiteral(". Незавершённый в счёт не идёт, но отработанные минуты засчитываются по факту.");
}

void TimeTrackingSettingsState::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

void TimeTrackingSettingsState::reload() { runDetached(load(), kSettingsTag); }

QCoro::Task<void> TimeTrackingSettingsState::load()
{
    std::shared_ptr<bool> alive = m_alive;
    const bool enabled = ActivityTracker::trackerEnabledPref();
    const QStringList exclusions = ActivityTracker::loadTrackerSecrets();
    const QDateTime now = Clock::instance().now();
    const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    QList<ActivitySpan> spans;
    for (const Row &r : listActivitySpans(*db, QDateTime(now.date(), QTime(0, 0)), now))
        spans.append(spanFromRow(r));
    if (!*alive)
        co_return;
    m_enabled = enabled;
    m_exclusions = exclusions;
    m_perApp = SpanStats::secondsPerApp(spans);
    m_total = SpanStats::totalSpanSeconds(spans);
    m_loading = false;
    Q_EMIT changed();
    Q_EMIT currentChanged();
}

void TimeTrackingSettingsState::setTrackerEnabled(bool on)
{
    std::shared_ptr<bool> alive = m_alive;
    auto job = [this, alive, on]() -> QCoro::Task<void> {
        setBusy(true);
        co_await ActivityTracker::instance().setTrackerEnabled(on);
        if (!*alive)
            co_return;
        setBusy(false);
        co_await load();
    };
    runDetached(std::function<QCoro::Task<void>()>(job), kSettingsTag);
}

void TimeTrackingSettingsState::addTrackerExclusion(const QString &text)
{
    const QString entry = text.trimmed();
    if (entry.isEmpty())
        return;
    QStringList next = m_exclusions;
    next.append(entry);
    m_tracker.saveTrackerSecrets(next);
    reload();
}

void TimeTrackingSettingsState::removeTrackerExclusion(const QString &entry)
{
    QStringList next = m_exclusions;
    next.removeAll(entry);
    m_tracker.saveTrackerSecrets(next);
    reload();
}

void TimeTrackingSettingsState::eraseTrackerHistory()
{
    std::shared_ptr<bool> alive = m_alive;
    auto job = [this, alive]() -> QCoro::Task<void> {
        const QDateTime now = Clock::instance().now();
        const int removed = co_await ActivityTracker::instance().eraseTrackerHistory(now);
        if (!*alive)
            co_return;
        OverlayHost::Snack snack;
        snack.text = QStringLiteral("Удалено записей: ") + QString::number(removed);
        snack.durationMs = 4000;
        OverlayHost::instance().showSnack(snack);
        Q_EMIT erased(removed);
        co_await load();
    };
    runDetached(std::function<QCoro::Task<void>()>(job), kSettingsTag);
}

void TimeTrackingSettingsState::changePomodoroDuration(const QString &key, int delta)
{
    PomodoroConfig next = m_pomodoro.config();
    int &field = configField(next, key);
    int max = 90;
    for (const StepperLimits &s : kSteppers)
        if (key == QLatin1String(s.key))
            max = s.max;
    if ((delta < 0 && field < 2) || (delta > 0 && field >= max) || delta == 0)
        return;
    field += delta > 0 ? 1 : -1;
    runDetached(m_pomodoro.savePomodoroConfig(next), kSettingsTag);
}

} // namespace tarvolen
