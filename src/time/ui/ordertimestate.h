#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

// The order card's "Работа над заказом": the order's finished time, this
// device's running session when it is this order's, the stage the time goes
// to, the totals per stage and the hour rate. While a session of this order
// runs the figure is a clock that moves each second. Taps that come while a
// start or stop is being written are ignored.
class OrderTimeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
    Q_PROPERTY(QVariantMap order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString figureText READ figureText NOTIFY changed)
    Q_PROPERTY(QString figureCaption READ figureCaption NOTIFY changed)
    Q_PROPERTY(QString stageLabel READ stageLabel NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(QVariantList stageTotals READ stageTotals NOTIFY changed)
    Q_PROPERTY(bool showStageTotals READ showStageTotals NOTIFY changed)
    Q_PROPERTY(QString manualCaption READ manualCaption NOTIFY changed)
    Q_PROPERTY(qint64 displayedSeconds READ displayedSeconds NOTIFY changed)
public:
    explicit OrderTimeState(QObject *parent = nullptr);
    ~OrderTimeState() override;

    // Where the timer and focus mode take the user's name from (the shell's
    // greeting name); none gives an empty name.
    static void setGreetingNameSource(std::function<QString()> source);

    double orderId() const { return double(m_orderId); }
    void setOrderId(double id);
    QVariantMap order() const { return m_order; }
    void setOrder(const QVariantMap &order);

    bool loaded() const { return m_loaded; }
    bool running() const { return m_running.has_value(); }
    bool busy() const { return m_busy; }
    qint64 displayedSeconds() const;
    QString figureText() const;
    QString figureCaption() const;
    QString stageLabel() const;
    QString rateText() const;
    QVariantList stageTotals() const;
    bool showStageTotals() const;
    QString manualCaption() const;

    // The stage sheet's rows: {row, title, chosen}; "Весь заказ" first.
    Q_INVOKABLE QVariantList stageOptions() const;
    Q_INVOKABLE void chooseStage(int row);
    Q_INVOKABLE void toggle();
    // "Записать": the error text, or "" when the entry is taken (the dialog closes).
    Q_INVOKABLE QString submitManualHours(const QString &hoursText, const QString &minutesText, const QDate &day);
    // "День: 5 марта"
    Q_INVOKABLE QString dayRowText(const QDate &day) const;
    Q_INVOKABLE QDate today() const;
    // What the focus page opens with.
    Q_INVOKABLE QVariantMap focusPageProperties();
    Q_INVOKABLE void reload();

    QCoro::Task<void> loadWorkTime();
    QCoro::Task<void> toggleWorkTimer();
    QCoro::Task<qint64> addManualHours(qint64 seconds, QDate day);

Q_SIGNALS:
    void orderIdChanged();
    void orderChanged();
    void changed();

private:
    std::optional<qint64> id() const { return m_orderId > 0 ? std::optional<qint64>(m_orderId) : std::nullopt; }
    QString memberName();
    void restartTicker();

    qint64 m_orderId = 0;
    QVariantMap m_order;
    bool m_loaded = false;
    bool m_busy = false;
    qint64 m_totalSeconds = 0;
    std::optional<Row> m_running;
    std::optional<int> m_stageIndex;
    QString m_stageTitle;
    Rows m_stageTotals;
    QString m_memberName;
    QTimer m_ticker;
    // Gone with the section: a load that ends after the card closed changes nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
