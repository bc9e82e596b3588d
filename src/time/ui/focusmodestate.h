#pragma once

#include "platform/exithooks.h"
#include "platform/lifecycle.h"
#include "time/focusmode.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// The focus page: a countdown of 15, 25 or 45 minutes that counts each time
// the user left the application (hidden or minimised, never a lost focus)
// and at its end credits the whole minutes to the day and, for an order,
// writes a focus session. A focus still running when the page goes (the lock
// replacing the shell) or the application exits cleanly ends as "Завершить".
class FocusModeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Ids reach QML as numbers (exact up to 2^53, which record ids stay below).
    Q_PROPERTY(double orderId READ orderIdValue WRITE setOrderIdValue NOTIFY orderChanged)
    Q_PROPERTY(QString orderTitle READ orderTitle WRITE setOrderTitle NOTIFY orderChanged)
    Q_PROPERTY(int stageIndex READ stageIndex WRITE setStageIndex NOTIFY orderChanged)
    Q_PROPERTY(QString stageTitle READ stageTitle WRITE setStageTitle NOTIFY orderChanged)
    Q_PROPERTY(QString memberName READ memberName WRITE setMemberName NOTIFY orderChanged)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY orderChanged)
    Q_PROPERTY(QString orderLine READ orderLine NOTIFY orderChanged)
    Q_PROPERTY(int minutes READ minutes NOTIFY minutesChanged)
    Q_PROPERTY(QVariantList lengths READ lengths CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int interruptions READ interruptions NOTIFY interruptionsChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString interruptedText READ interruptedText NOTIFY statusChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY runningChanged)
public:
    explicit FocusModeState(QObject *parent = nullptr);
    ~FocusModeState() override;

    qint64 orderId() const { return m_target.orderId; }
    void setOrderId(qint64 id);
    double orderIdValue() const { return double(m_target.orderId); }
    void setOrderIdValue(double id) { setOrderId(qint64(id)); }
    QString orderTitle() const { return m_orderTitle; }
    void setOrderTitle(const QString &t);
    int stageIndex() const { return m_target.stageIndex.value_or(-1); }
    void setStageIndex(int i);
    QString stageTitle() const { return m_target.stageTitle; }
    void setStageTitle(const QString &t);
    QString memberName() const { return m_target.memberName; }
    void setMemberName(const QString &n);
    bool hasOrder() const { return m_target.orderId != 0; }
    QString orderLine() const;

    int minutes() const { return m_minutes; }
    QVariantList lengths() const { return {15, 25, 45}; }
    bool running() const { return m_endsAt.isValid(); }
    int interruptions() const { return m_interruptions; }
    qint64 remainingMillis() const;
    QString clockText() const { return formatFocusClock(remainingMillis()); }
    QString statusText() const;
    QString interruptedText() const;
    QString actionLabel() const;

    Q_INVOKABLE void chooseMinutes(int minutes);
    Q_INVOKABLE void startFocus();
    // The button under the clock and the close button: "Завершить" while it
    // runs; before the start the close button closes with 0.
    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void closeAction();
    // The system back: an early end while it runs, else leave without a result.
    Q_INVOKABLE void backAction();

    QCoro::Task<void> finishFocus(bool completed);
    // One tick of the ticker (public so tests drive the clock by hand).
    Q_INVOKABLE void tick();
    void onLifecycle(Lifecycle::State state);
    // The machine slept at `sleptAt`: a focus still running then ends early at that moment.
    void stopForSleep(const QDateTime &sleptAt);

Q_SIGNALS:
    void orderChanged();
    void minutesChanged();
    void runningChanged();
    void interruptionsChanged();
    void clockChanged();
    void statusChanged();
    // The page closes; `minutes` is what was credited (0 when it never started).
    void finished(int minutes);
    // The page is left through back before any start: no result.
    void leftWithoutResult();

private:
    void setRunning(const QDateTime &startedAt, const QDateTime &endsAt);
    // Ends a running focus early at `at` and writes it at once on the open handle.
    void finishNow(const QDateTime &at);
    void followExitHook();

    FocusTarget m_target;
    QString m_orderTitle;
    int m_minutes = 25;
    QDateTime m_startedAt;
    QDateTime m_endsAt;
    QDateTime m_backgroundSince;
    int m_interruptions = 0;
    bool m_finishing = false;
    QTimer m_ticker;
    bool m_exitHook = false;
    const QString m_exitHookName;
};

} // namespace tarvolen
