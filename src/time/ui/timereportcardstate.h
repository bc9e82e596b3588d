#pragma once

#include "time/worktimefigures.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// "ФАКТ УЧЁТА": the time written on orders in total and this week, the
// median hourly rate, the focus share and where the time went. Loaded once
// when the card is put on screen; later data changes do not reload it.
class TimeReportCardState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QVariantList topOrders READ topOrders NOTIFY changed)
public:
    explicit TimeReportCardState(QObject *parent = nullptr);
    ~TimeReportCardState() override;

    bool loading() const { return m_loading; }
    // Nothing finished yet: "Время ещё не писалось".
    bool empty() const { return m_figures.totalSeconds <= 0; }
    QString totalText() const;
    // {key, label, value, note} for "За неделю", "Ставка часа", "Фокус".
    QVariantList tiles() const;
    // {taskId, title, duration, seconds, share}; share of the shown orders' sum.
    QVariantList topOrders() const;
    const TimeReportFigures &figures() const { return m_figures; }

    // (n − k) / n with k held to 0..n; 0 without sessions.
    static double focusShare(qint64 sessions, qint64 interrupted);

    QCoro::Task<void> loadTimeReport();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    TimeReportFigures m_figures;
    bool m_loading = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
