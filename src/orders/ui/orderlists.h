#pragma once

#include "orders/ui/rowlistmodel.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// Sorts rows in place by one of the list page's labels ("Сначала новые" for any other).
void sortOrderRows(Rows &rows, const QString &label);

// A page of given orders with four sorts; it never reloads.
class OrderListPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY titleChanged)
    Q_PROPERTY(QVariantList orders READ ordersIn WRITE setOrders NOTIFY sortChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel WRITE setSortLabel NOTIFY sortChanged)
    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
    Q_PROPERTY(RowListModel *sorted READ sorted CONSTANT)
public:
    explicit OrderListPageState(QObject *parent = nullptr);
    QVariantList ordersIn() const;
    void setOrders(const QVariantList &orders);
    void setRows(const Rows &rows);
    QString sortLabel() const { return m_sortLabel; }
    void setSortLabel(const QString &label);
    QStringList sortLabels() const;
    RowListModel *sorted() const { return m_sorted; }
    Rows sortedOrders() const { return m_rows; }

Q_SIGNALS:
    void titleChanged();
    void sortChanged();

private:
    QString m_title;
    QString m_sortLabel = QStringLiteral("Сначала новые");
    Rows m_rows;
    RowListModel *m_sorted;
};

// One status of the panel's chart, in panel order.
struct StatusPieEntry
{
    QString key;
    QString label;
    QColor colour;
    int count = 0;
};

// The chart "Распределение заказов": one section per status with orders,
// clockwise from the top; `glow` is the leading status's colour (the accent
// when no status leads). Angles in degrees, 0 at three o'clock.
struct StatusPieSection
{
    QString key;
    QColor colour;
    QColor lightColour; // the colour 20 % towards white, the gradient's start
    int value = 0;
    double startAngle = 0;
    double sweepAngle = 0;
    int radius = 15; // the ring's width past the centre hole
};
struct StatusPie
{
    QList<StatusPieSection> sections;
    QColor glow;
    int total = 0;
    bool empty() const { return sections.isEmpty(); }
};
StatusPie buildStatusPie(const QList<StatusPieEntry> &entries, const QColor &accent);

// "Учёт выполнения": live orders by status and the number of clients.
class StatusStatsPanelState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int clientCount READ clientCount NOTIFY changed)
    Q_PROPERTY(QVariantList counters READ counters NOTIFY changed)
    Q_PROPERTY(QVariantMap pie READ pieMap NOTIFY changed)
public:
    explicit StatusStatsPanelState(QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override { start(); }
    Q_INVOKABLE void start();
    bool loading() const { return m_loading; }
    int total() const { return int(m_live.size()); }
    int clientCount() const { return m_clientCount; }
    // The tiles and the legend: [{label, key, colour, count, active}] in panel order.
    QVariantList counters() const;
    StatusPie pie() const;
    // {empty, glow, total, sections: [{key, colour, lightColour, startAngle, sweepAngle, radius}]}
    QVariantMap pieMap() const;
    // The live orders of one key, for the list page.
    Q_INVOKABLE QVariantList ordersOf(const QString &key) const;
    QCoro::Task<void> loadStatusStats();
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    QList<StatusPieEntry> entries() const;
    bool m_started = false;
    bool m_loading = true;
    Rows m_live;
    int m_clientCount = 0;
};

// The assistant's card asking how much of an order's remainder came in.
class OrderPaymentPromptState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double rest MEMBER m_rest NOTIFY changed)
    Q_PROPERTY(double income MEMBER m_income NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(bool enteringAmount MEMBER m_entering NOTIFY changed)
    Q_PROPERTY(double effectiveAmount READ effectiveAmount NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hintWarns READ hintWarns NOTIFY changed)
    Q_PROPERTY(QString restText READ restText NOTIFY changed)
    Q_PROPERTY(QString incomeLine READ incomeLine NOTIFY changed)
public:
    explicit OrderPaymentPromptState(QObject *parent = nullptr);
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &t);
    double effectiveAmount() const;
    bool canSubmit() const;
    QString hint() const;
    bool hintWarns() const;
    QString restText() const;
    // "из 40 000 ₽ по заказу", or "" while the income is unknown.
    QString incomeLine() const;
    void setFigures(double rest, double income);

Q_SIGNALS:
    void changed();

private:
    double m_rest = 0;
    double m_income = 0;
    QString m_amountText;
    bool m_entering = false;
};

// The prompt's figures for an order: `rest` is what the client still has to
// transfer (client money), so "paid in full" settles the order.
struct PromptFigures
{
    double rest = 0;
    double income = 0;
};
PromptFigures paymentPromptFigures(const Row &order, const Rows &payments);
// "Оплачен целиком": the client remainder as a final payment received now;
// answers the amount recorded (0 when nothing was due).
QCoro::Task<double> recordRemainderReceived(qint64 orderId);

} // namespace tarvolen
