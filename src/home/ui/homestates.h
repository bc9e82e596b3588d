#pragma once

#include "home/nowimportant.h"
#include "money/advisor.h"
#include "money/moneypulse.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

class OrderOpener;

// A list the views scroll through, one `item` map per row, made anew with
// each reload: the rows are read as a delegate is made, not all at once.
class PulseRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pulse states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    void setRows(QVariantList rows);
Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_rows;
};

// Shared by the wide pulse and the narrow tab: one money pulse, reloaded on
// every data change, the period of the income figures, and the row actions.
class PulseStateBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY changed)
    // Follows the interface density (`UiDensity`): true in the minimal one.
    Q_PROPERTY(bool minimal READ minimal NOTIFY changed)
public:
    bool loading() const { return !m_pulse.has_value(); }
    int period() const { return m_period; }
    void setPeriod(int index);
    QStringList periodLabels() const;
    int loadCount() const { return m_loadCount; }
    bool minimal() const { return m_minimal; }
    void setMinimal(bool on);
    const std::optional<MoneyPulse> &pulse() const { return m_pulse; }

    Q_INVOKABLE void reload();
    // The order's card; an order gone meanwhile opens nothing.
    Q_INVOKABLE void openOrder(double orderId);
    // "Деньги пришли": the payment read again first; a payment already
    // marked keeps its paidAt and the screen reloads instead.
    Q_INVOKABLE void markPaid(double paymentId);

    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();
    void periodChanged();
    void orderCardRequested(const QVariantMap &order);

protected:
    // The first load of a screen: at once when its pulse is computed, else after the entrance.
    void startLoad();
    explicit PulseStateBase(QObject *parent);
    // After each stored pulse: the views' maps.
    virtual void rebuild() = 0;
    // Findings follow the pulse on the wide screen only.
    virtual QCoro::Task<void> afterPulse() { co_return; }
    PulsePeriod periodValue() const;

    std::optional<MoneyPulse> m_pulse;
    int m_period = 2;
    int m_loadCount = 0;
    bool m_minimal = false;
    quint64 m_serial = 0;
    QString m_spanPrefix;

private:
    OrderOpener *m_opener;
};

// The desktop home section.
class PulseScreenState : public PulseStateBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(QVariantMap income READ income NOTIFY changed)
    // Every promised payment of "Ждём на счёт".
    Q_PROPERTY(tarvolen::PulseRowsModel *expectedRows READ expectedRows CONSTANT)
    // "Что горит" by group: filled once per pulse, so the findings that come
    // after it leave the rows already made in place.
    Q_PROPERTY(tarvolen::PulseRowsModel *burningNow READ burningNow CONSTANT)
    Q_PROPERTY(tarvolen::PulseRowsModel *burningWeek READ burningWeek CONSTANT)
    Q_PROPERTY(tarvolen::PulseRowsModel *burningLater READ burningLater CONSTANT)
    Q_PROPERTY(QVariantMap monthly READ monthly NOTIFY changed)
    // With the findings these change alone: what they notify redraws nothing else.
    Q_PROPERTY(QVariantMap burning READ burning NOTIFY burningChanged)
    Q_PROPERTY(QVariantMap orders READ orders NOTIFY changed)
    Q_PROPERTY(QVariantMap receivables READ receivables NOTIFY changed)
    Q_PROPERTY(QVariantMap work READ work NOTIFY changed)
    Q_PROPERTY(QVariantMap tax READ tax NOTIFY changed)
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY chatsChanged)
    Q_PROPERTY(QVariantMap whatsNew READ whatsNew NOTIFY whatsNewChanged)
    Q_PROPERTY(bool showLaterDeadlines READ showLaterDeadlines NOTIFY burningChanged)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY burningChanged)
    Q_PROPERTY(bool workCardFull READ workCardFull NOTIFY changed)
    Q_PROPERTY(int chatLoads READ chatLoads NOTIFY chatsChanged)
    // The pulse and the advisor's findings are both in.
    Q_PROPERTY(bool complete READ complete NOTIFY burningChanged)
public:
    explicit PulseScreenState(QObject *parent = nullptr);
    QVariantMap header() const { return m_header; }
    QVariantMap income() const { return m_income; }
    PulseRowsModel *expectedRows() const { return m_expected; }
    PulseRowsModel *burningNow() const { return m_burningNow; }
    PulseRowsModel *burningWeek() const { return m_burningWeek; }
    PulseRowsModel *burningLater() const { return m_burningLater; }
    QVariantMap monthly() const { return m_monthly; }
    QVariantMap burning() const { return m_burning; }
    QVariantMap orders() const { return m_orders; }
    QVariantMap receivables() const { return m_receivables; }
    QVariantMap work() const { return m_work; }
    QVariantMap tax() const { return m_tax; }
    QVariantMap messages() const { return m_messages; }
    QVariantMap whatsNew() const { return m_whatsNew; }
    bool showLaterDeadlines() const { return m_showLater; }
    int findingCount() const { return int(m_findings.size()); }
    bool workCardFull() const;
    int chatLoads() const { return m_chatLoads; }
    bool complete() const { return m_complete; }
    void setChats(const QVariantList &chats);
    // How often the lists' rows were made of a pulse (for tests): a screen
    // made again at the same pulse and day makes none.
    static int rowsMade();

    Q_INVOKABLE void toggleLaterDeadlines();
    // The line under a list whose rows the card's height leaves below.
    Q_INVOKABLE QString moreBelowText(int hidden) const;
    // {wide, tall, scrolls, block1, block2, block3, bottom} for the area the shell gives.
    Q_INVOKABLE QVariantMap layoutFor(double width, double height, double headerHeight, double least1 = 0, double least2 = 0) const;
    // The side column's and the findings line's ways out.
    Q_INVOKABLE void openFinance();
    Q_INVOKABLE void openMessages();
    Q_INVOKABLE void openNews();
    Q_INVOKABLE void newOrder();

Q_SIGNALS:
    void chatsChanged();
    void whatsNewChanged();
    void burningChanged();

protected:
    void rebuild() override;
    QCoro::Task<void> afterPulse() override;

private:
    void rebuildWhatsNew();
    QCoro::Task<void> loadChats();
    QList<AdvisorFinding> m_findings;
    PulseRowsModel *m_expected;
    PulseRowsModel *m_burningNow;
    PulseRowsModel *m_burningWeek;
    PulseRowsModel *m_burningLater;
    // The load whose rows the models hold.
    int m_rowsLoad = -1;
    QString m_greetingName;
    bool m_showLater = false;
    bool m_complete = false;
    int m_chatLoads = 0;
    QVariantMap m_header, m_income, m_monthly, m_burning, m_orders, m_receivables, m_work, m_tax, m_messages, m_whatsNew;
};

// The first tab of the narrow layout.
class PulseTabState : public PulseStateBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit PulseTabState(QObject *parent = nullptr);
    QVariantMap view() const { return m_view; }
    bool refreshing() const { return m_refreshing > 0; }
    Q_INVOKABLE void refresh();
    // The orders card's tap: the "Работа" tab.
    Q_INVOKABLE void showWork();

Q_SIGNALS:
    void refreshingChanged();

protected:
    void rebuild() override;

private:
    QVariantMap m_view;
    int m_refreshing = 0;
};

// "Сейчас важно".
class NowImportantState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QVariantMap radar READ radar NOTIFY changed)
    Q_PROPERTY(QVariantList advice READ advice NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY answerChanged)
    Q_PROPERTY(QString question READ question NOTIFY answerChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)
    Q_PROPERTY(bool answerShown READ answerShown NOTIFY answerChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY changed)
public:
    explicit NowImportantState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    QString eyebrow() const;
    QVariantMap radar() const { return m_radar; }
    QVariantList advice() const { return m_advice; }
    bool asking() const { return m_asking; }
    QString question() const { return m_question.value_or(QString()); }
    QString answer() const { return m_answer.value_or(QString()); }
    bool answerShown() const { return m_asking || m_answer.has_value(); }
    bool refreshing() const { return m_refreshing > 0; }
    int loadCount() const { return m_loadCount; }
    void setSummary(const NowImportantSummary &summary);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    // The field's text: trimmed to one line; blank does nothing. Answers
    // whether it was asked, so the view clears the field only then.
    Q_INVOKABLE bool ask(const QString &text);
    Q_INVOKABLE void closeAnswer();
    Q_INVOKABLE void openRadarOrder();
    // The card opened from the radar was closed: the page reloads.
    Q_INVOKABLE void orderCardClosed();

    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();
    void answerChanged();
    void refreshingChanged();
    void orderCardRequested(const QVariantMap &order);
    // The list goes back to its top once an answer came.
    void answered();

private:
    bool m_loading = true;
    std::optional<NowImportantSummary> m_summary;
    QVariantMap m_radar;
    QVariantList m_advice;
    bool m_asking = false;
    std::optional<QString> m_question, m_answer;
    int m_refreshing = 0;
    int m_loadCount = 0;
    quint64 m_serial = 0;
    quint64 m_askSerial = 0;
    bool m_awaitingCard = false;
    OrderOpener *m_opener;
};

// The radar card's content for a summary: {empty, phrase, tone, urgent, label, nextStep, border, orderId}.
QVariantMap radarCardView(const NowImportantSummary &summary);
// One line, at most this long, of what was typed or pasted.
QString oneLineQuestion(const QString &text);

} // namespace tarvolen
