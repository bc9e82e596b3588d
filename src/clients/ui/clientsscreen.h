#pragma once

#include "data/datastate.h"
#include "money/clientmoney.h"
#include "orders/ui/rowlistmodel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace tarvolen {

// The clients section (wide) and the clients page (narrow): live clients with
// their money, search and filter, orders without a client, the two rankings,
// the pane of the selected client, and deleting to the trash with undo.
class ClientsScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged)
    // 0 all ("Все"), 1 active ("С заказами"), 2 incomplete ("Нужны данные").
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(double selectedClientId READ selectedClientId WRITE setSelectedClientId NOTIFY selectionChanged)
    Q_PROPERTY(bool hasClients READ hasClients NOTIFY contentChanged)
    Q_PROPERTY(RowListModel *shown READ shown CONSTANT)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap turnover READ turnover NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap unassigned READ unassigned NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap debts READ debts NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap earners READ earners NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap pane READ pane NOTIFY selectionChanged)
    // The narrow page's section label and the line shown when the filter leaves nobody.
    Q_PROPERTY(QString filterTitle READ filterTitle NOTIFY filterChanged)
    Q_PROPERTY(QString emptyResultText READ emptyResultText NOTIFY filterChanged)
    // Once true, the narrow page's blocks appear without the entrance animation.
    Q_PROPERTY(bool entrancePlayed READ entrancePlayed NOTIFY entrancePlayedChanged)
public:
    explicit ClientsScreenState(QObject *parent = nullptr);
    // Made by QML: the rows are read and summed while the rest of the screen is made.
    void classBegin() override;
    void componentComplete() override { start(); }
    Q_INVOKABLE void start();

    bool loading() const { return m_loading; }
    QString query() const { return m_query; }
    void setQuery(const QString &q);
    int filter() const { return m_filter; }
    void setFilter(int f);
    double selectedClientId() const { return double(m_selected); }
    void setSelectedClientId(double id);
    bool hasClients() const { return !m_book->clients.isEmpty(); }
    RowListModel *shown() const { return m_shown; }
    QVariantList tiles() const { return m_tiles; }
    // Made when first read after a rebuild: the wide screen shows them below
    // the list, so a visit to thousands of clients sums no payments for them.
    QVariantMap turnover() const;
    QVariantMap unassigned() const;
    QVariantMap debts() const;
    QVariantMap earners() const;
    QVariantMap pane() const;
    QString filterTitle() const;
    QString emptyResultText() const;
    bool entrancePlayed() const { return m_entrancePlayed; }

    // The clients that pass the filter and the query, in list order.
    Rows shownClients() const;

    QCoro::Task<void> loadClientsScreen();
    QCoro::Task<void> trashClient(qint64 id);
    QCoro::Task<void> restoreClient(qint64 id);
    void applyRows(const Rows &clients, const Rows &orders, const PaymentsByOrder &payments);

    Q_INVOKABLE void reload();
    // The context menu's entries for a client: [{label, action, text, destructive}].
    Q_INVOKABLE QVariantList menuFor(double clientId) const;
    Q_INVOKABLE void copyClientField(const QString &text, const QString &label);
    Q_INVOKABLE QString trashQuestion(double clientId) const;
    Q_INVOKABLE void trashWithUndo(double clientId);
    Q_INVOKABLE QVariantMap clientRow(double clientId) const;

Q_SIGNALS:
    void loadingChanged();
    void filterChanged();
    void selectionChanged();
    void contentChanged();
    void toast(const QString &text);
    void entrancePlayedChanged();

private:
    void show(std::shared_ptr<const ClientBook> book);
    void rebuild();
    QVariantMap cardView(const Row &client) const;
    QVariantMap makePane() const;
    QVariantMap makeTurnover() const;
    QVariantMap makeUnassigned() const;
    void makeRankings() const;
    mutable std::optional<QVariantMap> m_pane;
    bool m_started = false;
    bool m_loading = true;
    QString m_query;
    int m_filter = 0;
    bool m_entrancePlayed = false;
    qint64 m_selected = 0;
    // The selection the cards show: the chosen client when shown, else the first shown.
    qint64 m_cardSelected = 0;
    // The rows and money shown, shared with every screen at the same data state.
    std::shared_ptr<const ClientBook> m_book;
    ClientMoney moneyOf(const Row &client) const;
    RowListModel *m_shown;
    QVariantList m_tiles;
    mutable std::optional<QVariantMap> m_turnover;
    mutable std::optional<QVariantMap> m_unassigned;
    mutable std::optional<QVariantMap> m_debts;
    mutable std::optional<QVariantMap> m_earners;
};

} // namespace tarvolen
