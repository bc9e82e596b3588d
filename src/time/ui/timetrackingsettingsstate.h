#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

class ActivityTracker;
class PomodoroService;

// "Учёт времени": the pomodoro lengths, the tracker's switch, exclusions and
// erase, and today's time per program while the tracker is on.
class TimeTrackingSettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentChanged)
    Q_PROPERTY(QStringList exclusions READ exclusions NOTIFY changed)
    Q_PROPERTY(QString todayText READ todayText NOTIFY changed)
    Q_PROPERTY(QVariantList todayRows READ todayRows NOTIFY changed)
    Q_PROPERTY(QVariantList steppers READ steppers NOTIFY pomodoroChanged)
    Q_PROPERTY(QString pomodoroNote READ pomodoroNote NOTIFY pomodoroChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kTwoColumnWidth = 1120;
    static constexpr int kTodayRows = 8;

    explicit TimeTrackingSettingsState(QObject *parent = nullptr);
    ~TimeTrackingSettingsState() override;

    bool loading() const { return m_loading; }
    bool enabled() const { return m_enabled; }
    bool available() const;
    QString statusText() const;
    // "on", "off" or "unavailable".
    QString statusTone() const;
    QString currentText() const;
    QStringList exclusions() const { return m_exclusions; }
    QString todayText() const;
    // The first eight programs: {app, label, seconds, share, duration}.
    QVariantList todayRows() const;
    // {key, label, value, canMinus, canPlus} for the four lengths.
    QVariantList steppers() const;
    QString pomodoroNote() const;
    bool busy() const { return m_busy; }

    // The today card beside the main column, or below it.
    Q_INVOKABLE bool twoColumns(double width) const { return m_enabled && width >= kTwoColumnWidth; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void setTrackerEnabled(bool on);
    // The dialog's text; blanks only add nothing, a repeat adds a second chip.
    Q_INVOKABLE void addTrackerExclusion(const QString &text);
    // Removes every entry equal to it.
    Q_INVOKABLE void removeTrackerExclusion(const QString &entry);
    // After the dialog's "Стереть": the spans of the last 30 days, then the snack bar.
    Q_INVOKABLE void eraseTrackerHistory();
    Q_INVOKABLE void changePomodoroDuration(const QString &key, int delta);

Q_SIGNALS:
    void changed();
    void currentChanged();
    void pomodoroChanged();
    void busyChanged();
    void erased(int count);

private:
    QCoro::Task<void> load();
    void setBusy(bool on);

    ActivityTracker &m_tracker;
    PomodoroService &m_pomodoro;
    bool m_enabled = false;
    QStringList m_exclusions;
    QList<QPair<QString, qint64>> m_perApp;
    qint64 m_total = 0;
    bool m_loading = true;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
