#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace tarvolen {

class PomodoroService;
class ActivityTracker;

// The compact window's pomodoro: the same service as the page, with the order
// choice in place of the timer and the program the tracker saw last.
class PomodoroPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phaseLabel READ phaseLabel NOTIFY changed)
    Q_PROPERTY(bool workTone READ workTone NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString clockTone READ clockTone NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool inBreak READ inBreak NOTIFY changed)
    Q_PROPERTY(int dots READ dots NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY changed)
    Q_PROPERTY(QString activityApp READ activityApp NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerLoading READ pickerLoading NOTIFY pickerChanged)
    Q_PROPERTY(QVariantList pickerRows READ pickerRows NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerEmpty READ pickerEmpty NOTIFY pickerChanged)
public:
    // The target line shows from this panel height up.
    static constexpr int kTargetLineMinHeight = 132;

    explicit PomodoroPanelState(QObject *parent = nullptr);
    ~PomodoroPanelState() override;

    QString phaseLabel() const;
    bool workTone() const;
    double progress() const;
    QString clockText() const;
    // "idle", "work" or "break": the clock's colour.
    QString clockTone() const;
    bool running() const;
    bool inBreak() const;
    // Amber dots for 1 to 5 completed; above that the count in words.
    int dots() const;
    QString countText() const;
    bool hasTarget() const;
    QString targetLabel() const;
    QString activityApp() const;
    bool pickerOpen() const { return m_pickerOpen; }
    bool pickerLoading() const { return m_pickerOpen && !m_pickerLoaded; }
    QVariantList pickerRows() const { return m_pickerRows; }
    bool pickerEmpty() const { return m_pickerLoaded && m_pickerOrders == 0; }
    Q_INVOKABLE static bool showsTargetLine(double height) { return height >= kTargetLineMinHeight; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void openTimeTargetPicker();
    // A row of pickerRows; the first is "Личное — без заказа".
    Q_INVOKABLE void chooseTimeTarget(int row);
    Q_INVOKABLE void closeTimeTargetPicker();
    Q_INVOKABLE void exitCompactMode();
    Q_INVOKABLE void startWindowDrag();

    // The compact window's own calls; the app points them at the window and tray service.
    struct WindowHooks
    {
        std::function<void(bool)> setTall;
        std::function<void()> exitCompact;
        std::function<void()> startDrag;
    };
    static WindowHooks &windowHooks();

Q_SIGNALS:
    void changed();
    void pickerChanged();

private:
    PomodoroService &m_service;
    ActivityTracker &m_tracker;
    bool m_pickerOpen = false;
    bool m_pickerLoaded = false;
    QVariantList m_pickerRows;
    int m_pickerOrders = 0;
    int m_pickerSerial = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
