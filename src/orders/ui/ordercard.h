#pragma once

#include "orders/checklist.h"
#include "orders/ui/ordercarddates.h"
#include "orders/ui/ordercarddetails.h"
#include "orders/ui/ordercardpayments.h"
#include "orders/ui/ordercardstages.h"
#include "orders/ui/rowlistmodel.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// "5 марта", with the year when it is not this year's.
QString dayMonthText(const QDate &d);

// The order card: the card's own copy of the order, its header and its
// sections (details, stages, dates and links, payments), each a state object
// of its own. It does not follow the data-change signal: each section reloads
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
    QVariantList details() const { return m_details->rows(); }
    bool hasClient() const;
    bool orderHasClient() const;
    QString openClientText() const;
    QVariantList stagesView() const { return m_stages->view(); }
    bool stagesReadOnly() const { return m_stages->readOnly(); }
    QList<QVariantMap> stageMaps() const { return m_stages->maps(); }
    QStringList links() const { return m_dates->links(); }
    QString location() const { return m_order.value(QStringLiteral("location")).toString(); }
    QVariantMap dates() const { return m_dates->view(); }
    std::optional<QDateTime> startDate() const { return m_dates->startDate(); }
    QVariantMap paymentsSection() const { return m_payments->section(); }
    RowListModel *paymentRows() const { return m_payments->rows(); }
    Rows orderPayments() const { return m_payments->payments(); }
    bool taxLoaded() const { return m_details->taxLoaded(); }

    // --- loads ---
    QCoro::Task<void> loadOrderCardPayments() { return m_payments->load(); }
    QCoro::Task<void> loadOrderCardClientTax() { return m_details->loadClientTax(); }
    QCoro::Task<void> refreshOrderRow();
    // The findings section's fixes change the order elsewhere: the row is read again.
    Q_INVOKABLE void refreshRow();

    // --- field edits; each answers false when nothing was stored ---
    // The text editors: the trimmed text goes to the column. Amounts must hold a number.
    QCoro::Task<bool> editOrderTextField(QString column, QString text) { return m_details->editOrderTextField(column, text); }
    QCoro::Task<void> saveOrderField(QString column, QVariant value);
    QCoro::Task<bool> changeOrderStatus(QString status) { return m_details->changeOrderStatus(status); }
    QCoro::Task<bool> pickOrderOption(QString column, QString choice) { return m_details->pickOrderOption(column, choice); }
    QCoro::Task<bool> linkClient(qint64 clientId, QString name) { return m_details->linkClient(clientId, name); }
    QCoro::Task<bool> trashOrder() { return m_details->trashOrder(); }

    // --- stages ---
    QCoro::Task<bool> addStage(QString text) { return m_stages->add(text); }
    QCoro::Task<bool> toggleStageDone(int index) { return m_stages->toggleDone(index); }
    QCoro::Task<bool> removeStage(int index) { return m_stages->remove(index); }
    QCoro::Task<bool> rescheduleStage(int index, QDate day) { return m_stages->reschedule(index, day); }
    QCoro::Task<bool> assignStageMember(int index, qint64 memberId, QString name) { return m_stages->assignMember(index, memberId, name); }

    // --- dates, location, links ---
    QCoro::Task<void> pickStartDate(QDate day) { return m_dates->pickStartDate(day); }
    QCoro::Task<void> pickStartTime(int hour, int minute) { return m_dates->pickStartTime(hour, minute); }
    QCoro::Task<void> clearStartDate() { return m_dates->clearStartDate(); }
    QCoro::Task<void> saveOrderStartDate() { return m_dates->saveOrderStartDate(); }
    QCoro::Task<void> saveOrderDeadline(QString iso) { return m_dates->saveOrderDeadline(iso); }
    QCoro::Task<bool> saveOrderLocation(QString text) { return m_dates->saveOrderLocation(text); }
    Q_INVOKABLE bool openOnMap(const QString &fieldText) { return m_dates->openOnMap(fieldText); }
    Q_INVOKABLE bool routeFromHome(const QString &fieldText) { return m_dates->routeFromHome(fieldText); }
    QCoro::Task<bool> addOrderLink(QString link) { return m_dates->addOrderLink(link); }
    QCoro::Task<void> removeOrderLink(int index) { return m_dates->removeOrderLink(index); }
    Q_INVOKABLE bool openOrderLink(const QString &link) { return m_dates->openOrderLink(link); }

    // --- payments ---
    // What the editor opens with, for a new payment (empty map) or a row.
    Q_INVOKABLE QVariantMap paymentEditorDefaults(const QVariantMap &payment) const { return m_payments->editorDefaults(payment); }
    // The editor's save; answers the error text to show ("" when it closes).
    QCoro::Task<QString> savePayment(qint64 paymentId, QString amountText, bool received, QDateTime date,
                                     QString kind, QString note)
    {
        return m_payments->save(paymentId, amountText, received, date, kind, note);
    }
    QCoro::Task<void> deleteOrderPayment(qint64 paymentId) { return m_payments->remove(paymentId); }
    QCoro::Task<void> markPaymentReceived(qint64 paymentId) { return m_payments->markReceived(paymentId); }
    QCoro::Task<bool> requestRemainder(QDate day) { return m_payments->requestRemainder(day); }
    // What the client still has to transfer (client money): the editor's
    // default, "Ждём к дате" and the payment prompt use it.
    double clientRemainder() const { return m_payments->clientRemainder(); }

    // --- QML entries: the same, started and left to run ---
    Q_INVOKABLE bool requiresFinanceRight(const QString &column) const { return OrderCardDetails::requiresFinanceRight(column); }
    // Whether the column's editor may open; a money column without the
    // finance right shows the notice at the tap instead.
    Q_INVOKABLE bool mayEdit(const QString &column);
    Q_INVOKABLE QString editorTitle(const QString &column) const { return OrderCardDetails::editorTitle(column); }
    Q_INVOKABLE bool editorMultiLine(const QString &column) const { return OrderCardDetails::isMultiLineColumn(column); }
    Q_INVOKABLE void editField(const QString &column, const QString &text);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void pickOption(const QString &column, const QString &choice);
    Q_INVOKABLE QVariantList optionsFor(const QString &column) const { return m_details->optionsFor(column); }
    Q_INVOKABLE QVariantMap pickerFor(const QString &column) const { return m_details->pickerFor(column); }
    // What a tap on a picker row opens: the sheet, or nothing after a message.
    Q_INVOKABLE QVariantMap openPicker(const QString &column) { return m_details->openPicker(column); }
    // The client sheet's rows arrive through clientChoicesReady.
    Q_INVOKABLE void loadClientChoices() { m_details->loadClientChoices(); }
    Q_INVOKABLE void setClient(double clientId, const QString &name);
    Q_INVOKABLE void trash();
    Q_INVOKABLE void stageAdd(const QString &text);
    Q_INVOKABLE void stageToggle(int index);
    Q_INVOKABLE void stageRemove(int index);
    Q_INVOKABLE void stageReschedule(int index, const QDate &day);
    // The member sheet's rows arrive through memberChoicesReady.
    Q_INVOKABLE void loadMemberChoices(int stageIndex) { m_stages->loadMemberChoices(stageIndex); }
    // The roster for a pick outside the stages; rows arrive through teamMemberChoicesReady.
    Q_INVOKABLE void loadTeamMemberChoices(bool allowClear) { m_stages->loadTeamMemberChoices(allowClear); }
    // memberId 0 takes the responsible member off the stage.
    Q_INVOKABLE void stageAssign(int index, double memberId, const QString &name);
    // The days a picker offers ("start", "deadline", "stage", "remainder",
    // "received", "planned"): {first, last} as local midnights.
    Q_INVOKABLE QVariantMap pickerRange(const QString &picker) const;
    // "5 марта", for the payment editor's date line.
    Q_INVOKABLE QString dayText(const QDateTime &day) const { return dayMonthText(day.date()); }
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
    Q_INVOKABLE void openClient() { m_details->openClient(); }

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
    // The sections reach the shared copy of the order and the card's messages.
    friend class OrderCardSection;
    void say(const QString &text);
    void financeOnly();
    void setColumn(const QString &column, const QVariant &value);
    void launch(QCoro::Task<void> &&task);

    QVariantMap m_order;
    bool m_initialised = false;
    bool m_loading = true;
    bool m_canEditFinances = true;
    OrderCardDetails *m_details;
    OrderCardStages *m_stages;
    OrderCardDates *m_dates;
    OrderCardPayments *m_payments;
};

} // namespace tarvolen
