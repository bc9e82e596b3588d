#pragma once

#include "diagnostics/log/detached.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// One step of the service chain. An awaited step completes before the next
// starts; any other step is started and left running.
struct StartupStep
{
    QString name;
    bool awaited = false;
    std::function<QCoro::Task<void>()> run; // empty: waits for its subsystem
};

// The first full alarm resync runs this long after the chain reaches it.
inline constexpr int kFirstResyncDelayMs = 6000;
// The start's signals (overdue, silent, money) read every order and payment
// on the window's thread: they are filed once the main screen has drawn its
// figures, or this long after the chain started them when it never does
// (the intro, the lock, an error page).
inline constexpr int kSignalsLatestMs = 8000;
inline constexpr int kSignalsAfterMainScreenMs = 250;

// The services' start-up chain in its fixed order. Steps of subsystems that
// are not here yet are named no-ops, so each one only fills its step.
QList<StartupStep> defaultStartupSteps();
// Names of the steps that are still no-ops.
QStringList pendingStartupSteps(const QList<StartupStep> &steps);

// The future of the chain, kept for the life of the process: pending, then
// done or failed with the reason and the step that failed. A retry runs the
// chain on from the failed step.
class ServicesReady : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
    Q_PROPERTY(bool done READ done NOTIFY settledChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY settledChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY settledChanged)
    Q_PROPERTY(QString failedStep READ failedStep NOTIFY settledChanged)
    Q_PROPERTY(bool databaseFailed READ databaseFailed NOTIFY settledChanged)
public:
    static ServicesReady &instance();
    static ServicesReady *create(QQmlEngine *, QJSEngine *);

    bool settled() const { return m_state != Pending; }
    bool done() const { return m_state == Done; }
    bool failed() const { return m_state == Failed; }
    QString errorText() const { return m_error; }
    QString failedStep() const { return m_failedStep; }
    bool databaseFailed() const { return m_failedStep == QLatin1String("openDatabase"); }

    // Runs the chain once; later calls do nothing while it runs or is done.
    QCoro::Task<void> startServices(QList<StartupStep> steps);
    // After a failure: the chain again from the step that failed.
    QCoro::Task<void> retry();
    // Completes when the chain has settled; throws AppError when it failed.
    QCoro::Task<void> wait();

    bool databaseOpen() const { return m_databaseOpen; }
    void setDatabaseOpen(bool open);

    // The main layout stands (its overlay can show snack bars from now on).
    bool shellShown() const { return m_shellShown; }
    Q_INVOKABLE void noteShellShown();
    // The main screen has drawn a frame with its section's data.
    bool mainScreenShown() const { return m_mainScreenShown; }
    void noteMainScreenShown();
    // Moves each time a chain starts (and at a reset): a step still waiting
    // for the shell of an older chain then leaves its work undone.
    int chainRuns() const { return m_chainRuns; }

    void resetForTest();

Q_SIGNALS:
    void settledChanged();
    void shellShownChanged();
    void mainScreenShownChanged();

private:
    ServicesReady() = default;
    QCoro::Task<void> runFrom(int index);

    enum State { Idle, Pending, Done, Failed };
    State m_state = Idle;
    QList<StartupStep> m_steps;
    int m_failedIndex = -1;
    QString m_error;
    QString m_failedStep;
    bool m_databaseOpen = false;
    bool m_shellShown = false;
    bool m_mainScreenShown = false;
    int m_chainRuns = 0;
};

} // namespace tarvolen
