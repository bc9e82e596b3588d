#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

class PomodoroService;

// The pomodoro page over the one service: phase, ring, clock, target, buttons
// and the count, all read from the service's state and the time of each redraw.
class PomodoroScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phaseLabel READ phaseLabel NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool inBreak READ inBreak NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY changed)
    Q_PROPERTY(int completed READ completed NOTIFY changed)
    Q_PROPERTY(int dots READ dots NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY sheetChanged)
    Q_PROPERTY(bool sheetEmpty READ sheetEmpty NOTIFY sheetChanged)
public:
    explicit PomodoroScreenState(QObject *parent = nullptr);
    ~PomodoroScreenState() override;

    QString phaseLabel() const;
    // "work", "break" or "idle": the colour of the label, arc and clock.
    QString tone() const;
    double progress() const;
    QString clockText() const;
    QString caption() const;
    bool running() const;
    bool inBreak() const;
    bool hasTarget() const;
    QString targetLabel() const;
    int completed() const;
    int dots() const { return std::min(completed(), 8); }
    QString countText() const;
    QVariantList sheetRows() const { return m_sheetRows; }
    bool sheetEmpty() const { return m_sheetOrders == 0; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void skip();
    // Reads the active orders, then asks the page to open the sheet (not when
    // the page went meanwhile); a failed read opens it with no orders.
    Q_INVOKABLE void showTimeTargetSheet();
    // A row of the sheet: its index in sheetRows.
    Q_INVOKABLE void chooseTarget(int row);

    // "Заказ №12" for an order whose title is blank.
    static QString orderLabel(qint64 id, const QString &title);

Q_SIGNALS:
    void changed();
    void sheetChanged();
    void sheetReady();

private:
    PomodoroService &m_service;
    QVariantList m_sheetRows;
    int m_sheetOrders = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
