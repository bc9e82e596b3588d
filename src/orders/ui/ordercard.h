#pragma once

#include "orders/checklist.h"
#include "orders/ui/rowlistmodel.h"
#include "tax/taxsettings.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// The stage's plain name.
QString stageTitle(const QVariantMap &stage);
QString formatStageText(const QVariantMap &stage, const QString &deadline);

// "5 марта", with the year when it is not this year's.
QString dayMonthText(const QDate &d);

// The kind of a new payment of `amount` given the order's current rows.
QString inferPaymentKind(double amount, double budget, double income, const Rows &payments);
QString paymentKindLabel(const QVariant &kind);
// True when a non-empty amount text holds no number the amount parser can read.
bool isUnreadableAmount(const QString &text);

// The order card: the card's own copy of the order, its sections' rows and
// every edit. It does not follow the data-change signal: each section reloads
// its own rows after its own writes.
class OrderCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap order READ order WRITE setInitialOrder NOTIFY orderChanged)
    Q_PROPERTY(double orderId READ orderIdValue NOTIFY orderChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool canEditFinances MEMBER m_canEditFinances NOTIFY orderChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY orderChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY orderChanged)
    Q_PROPERTY(QString recordCode READ recordCodeText NOTIFY orderChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY orderChanged)
    Q_PROPERTY(bool amountSet READ amountSet NOTIFY orderChanged)
    Q_PROPERTY(QVariantMap feeLine READ feeLine NOTIFY orderChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY orderChanged)
    Q_PROPERTY(QColor statusColour READ statusColour NOTIFY orderChanged)
    Q_PROPERTY(QVariantList details READ details NOTIFY orderChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY orderChanged)
    Q_PROPERTY(QString openClientText READ openClientText NOTIFY orderChanged)
    Q_PROPERTY(QVariantList stages READ stagesView NOTIFY stagesChanged)
    Q_PROPERTY(bool stagesReadOnly READ stagesReadOnly NOTIFY stagesChanged)
    Q_PROPERTY(QStringList links READ links NOTIFY linksChanged)
    Q_PROPERTY(QString location READ location NOTIFY orderChanged)
    Q_PROPERTY(QVariantMap dates READ dates NOTIFY orderChanged)
    Q_PROPERTY(QVariantMap payments READ paymentsSection NOTIFY paymentsChanged)
    Q_PROPERTY(RowListModel *paymentRows READ paymentRows CONSTANT)
    Q_PROPERTY(QString emptyBlockText READ emptyBlockText CONSTANT)
public:
    explicit OrderCardState(QObject *parent = nullptr);

    // The page's row; the card copies it once and starts its loads.
    void setInitialOrder(const QVariantMap &row);
    QVariantMap order() const { return m_order; }
    std::optional<qint64> orderId() const;
    double orderIdValue() const { return double(orderId().value_or(0)); }
    bool loading() const { return m_loading; }
    QString pageTitle() const;
    QString headerTitle() const;
    QString recordCodeText() const;
    QString amountText() const;
    bool amountSet() const;
    QVariantMap feeLine() const;
    QString statusText() const;
    QColor statusColour() const;
    QVariantList details() const;
    bool hasClient() const;
    bool orderHasClient() const;
    QString openClientText() const;
    QVariantList stagesView() const;
    bool stagesReadOnly() const { return m_stagesUnreadable; }
    QList<QVariantMap> stageMaps() const { return m_stages; }
    QStringList links() const { return m_links; }
    QString location() const { return m_order.value(QStringLiteral("location")).toString(); }
    QVariantMap dates() const;
    std::optional<QDateTime> startDate() const { return m_startDate; }
    QVariantMap paymentsSection() const;
    RowListModel *paymentRows() const { return m_paymentRows; }
    Rows orderPayments() const { return m_payments; }
    QString emptyBlockText() const;
    bool taxLoaded() const { return m_taxLoaded; }

    // --- loads ---
    QCoro::Task<void> loadOrderCardPayments();
    QCoro::Task<void> loadOrderCardClientTax();
    QCoro::Task<void> refreshOrderRow();

    // --- field edits; each answers false when nothing was stored ---
    // The text editors: the trimmed text goes to the column. Amounts must hold a number.
    QCoro::Task<bool> editOrderTextField(QString column, QString text);
    QCoro::Task<void> saveOrderField(QString column, QVariant value);
    QCoro::Task<bool> changeOrderStatus(QString status);
    QCoro::Task<bool> pickOrderOption(QString column, QString choice);
    QCoro::Task<bool> linkClient(qint64 clientId, QString name);
    QCoro::Task<bool> trashOrder();

    // --- stages ---
    QCoro::Task<bool> addStage(QString text);
    QCoro::Task<bool> toggleStageDone(int index);
    QCoro::Task<bool> removeStage(int index);
    QCoro::Task<bool> rescheduleStage(int index, QDate day);
    QCoro::Task<bool> assignStageMember(int index, qint64 memberId, QString name);

    // --- dates, location, links ---
    QCoro::Task<void> pickStartDate(QDate day);
    QCoro::Task<void> pickStartTime(int hour, int minute);
    QCoro::Task<void> clearStartDate();
    // Stores the picked start (or its absence), sets its alarms and says what was done.
    QCoro::Task<void> saveOrderStartDate();
    QCoro::Task<void> saveOrderDeadline(QString iso);
    QCoro::Task<bool> saveOrderLocation(QString text);
    Q_INVOKABLE bool openOnMap(const QString &fieldText);
    Q_INVOKABLE bool routeFromHome(const QString &fieldText);
    QCoro::Task<bool> addOrderLink(QString link);
    QCoro::Task<void> removeOrderLink(int index);
    Q_INVOKABLE bool openOrderLink(const QString &link);

    // --- payments ---
    // What the editor opens with, for a new payment (empty map) or a row.
    Q_INVOKABLE QVariantMap paymentEditorDefaults(const QVariantMap &payment) const;
    // The editor's save; answers the error text to show ("" when it closes).
    QCoro::Task<QString> savePayment(qint64 paymentId, QString amountText, bool received, QDateTime date,
                                     QString kind, QString note);
    QCoro::Task<void> deleteOrderPayment(qint64 paymentId);
    QCoro::Task<void> markPaymentReceived(qint64 paymentId);
    QCoro::Task<bool> requestRemainder(QDate day);
    // What the client still has to transfer (client money): the editor's
    // default, "Ждём к дате" and the payment prompt use it.
    double clientRemainder() const;

    // --- QML entries: the same, started and left to run ---
    Q_INVOKABLE bool requiresFinanceRight(const QString &column) const;
    Q_INVOKABLE void editField(const QString &column, const QString &text);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void pickOption(const QString &column, const QString &choice);
    Q_INVOKABLE QVariantList optionsFor(const QString &column) const;
    // The client sheet's rows arrive through clientChoicesReady.
    Q_INVOKABLE void loadClientChoices();
    Q_INVOKABLE void setClient(double clientId, const QString &name);
    Q_INVOKABLE void trash();
    Q_INVOKABLE void stageAdd(const QString &text);
    Q_INVOKABLE void stageToggle(int index);
    Q_INVOKABLE void stageRemove(int index);
    Q_INVOKABLE void stageReschedule(int index, const QDate &day);
    // The member sheet's rows arrive through memberChoicesReady.
    Q_INVOKABLE void loadMemberChoices(int stageIndex);
    // The roster for a pick outside the stages; rows arrive through teamMemberChoicesReady.
    Q_INVOKABLE void loadTeamMemberChoices(bool allowClear);
    // memberId 0 takes the responsible member off the stage.
    Q_INVOKABLE void stageAssign(int index, double memberId, const QString &name);
    Q_INVOKABLE void startDay(const QDate &day);
    Q_INVOKABLE void startTime(int hour, int minute);
    Q_INVOKABLE void startClear();
    Q_INVOKABLE void deadlineSet(const QDate &day);
    Q_INVOKABLE void deadlineClear();
    Q_INVOKABLE void locationSave(const QString &text);
    Q_INVOKABLE void linkAdd(const QString &text);
    Q_INVOKABLE void linkRemove(int index);
    Q_INVOKABLE void paymentSave(double paymentId, const QString &amountText, bool received, const QDateTime &date,
                                 const QString &kind, const QString &note);
    Q_INVOKABLE void paymentDelete(double paymentId);
    Q_INVOKABLE void paymentReceived(double paymentId);
    Q_INVOKABLE void remainderRequest(const QDate &day);
    // The client's row arrives through openClientRequested.
    Q_INVOKABLE void openClient();

Q_SIGNALS:
    void orderChanged();
    void loadingChanged();
    void stagesChanged();
    void linksChanged();
    void paymentsChanged();
    // A short message for the card's snack bar.
    void snack(const QString &text);
    void paymentSaved();
    void paymentError(const QString &text);
    void closeRequested();
    void clientChoicesReady(const QVariantList &clients, bool canUnlink);
    void memberChoicesReady(int stageIndex, const QVariantList &members, bool allowClear);
    void teamMemberChoicesReady(const QVariantList &members, bool allowClear);
    void openClientRequested(const QVariantMap &client);

private:
    void say(const QString &text);
    // The links as the write left them, with those added elsewhere.
    void setStoredLinks(const QStringList &links);
    void financeOnly();
    void setColumn(const QString &column, const QVariant &value);
    void rebuildPaymentRows();
    // Re-reads the stored stages, applies `change` to them and writes the
    // result; the card's list becomes what was written. False when the change
    // no longer fits the stored list (the card then shows the stored one).
    QCoro::Task<bool> writeStages(std::function<bool(QList<QVariantMap> &)> change);
    void launch(QCoro::Task<void> &&task);

    QVariantMap m_order;
    bool m_initialised = false;
    bool m_loading = true;
    bool m_canEditFinances = true;
    Rows m_payments;
    RowListModel *m_paymentRows;
    QList<QVariantMap> m_stages;
    bool m_stagesUnreadable = false;
    QStringList m_links;
    std::optional<QDateTime> m_startDate;
    TaxSettings m_taxSettings;
    bool m_clientIsCompany = false;
    bool m_taxLoaded = false;
};

} // namespace tarvolen
