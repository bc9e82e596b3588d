#pragma once

#include "money/clientmoney.h"
#include "orders/ui/rowlistmodel.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

struct DossierFact
{
    QString date; // may be empty
    QString fact;
};
QList<DossierFact> parseDossier(const QString &text);

// The client card: identity, missing data, contacts, dossier, money and the
// client's live notes rows (every type, linked by id).
class ClientCardPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap client READ client WRITE setInitialClient NOTIFY clientChanged)
    Q_PROPERTY(QString name READ name NOTIFY clientChanged)
    Q_PROPERTY(QString code READ code NOTIFY clientChanged)
    Q_PROPERTY(QString missingText READ missingText NOTIFY clientChanged)
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY clientChanged)
    Q_PROPERTY(QVariantList dossier READ dossier NOTIFY clientChanged)
    Q_PROPERTY(QString dossierHint READ dossierHint NOTIFY clientChanged)
    Q_PROPERTY(QVariantMap money READ money NOTIFY moneyChanged)
    Q_PROPERTY(RowListModel *orders READ orders CONSTANT)
public:
    explicit ClientCardPageState(QObject *parent = nullptr);
    void setInitialClient(const QVariantMap &row);
    QVariantMap client() const { return m_client; }
    QString name() const;
    QString code() const;
    QString missingText() const;
    QVariantList contacts() const;
    QVariantList dossier() const;
    QString dossierHint() const;
    QVariantMap money() const;
    const ClientMoney &clientMoney() const { return m_money; }
    RowListModel *orders() const { return m_orders; }

    QCoro::Task<void> loadClientCard();
    QCoro::Task<void> refreshEditedClient();
    QCoro::Task<void> trashOrderWithUndo(qint64 orderId);
    QCoro::Task<void> deleteClientFromCard();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refreshClient();
    Q_INVOKABLE void trashOrder(double orderId);
    Q_INVOKABLE void deleteClient();
    Q_INVOKABLE QString deleteQuestion() const;

Q_SIGNALS:
    void clientChanged();
    void moneyChanged();
    void closeRequested();

private:
    QVariantMap m_client;
    bool m_initialised = false;
    ClientMoney m_money;
    RowListModel *m_orders;
};

// The client edit form. A failed write clears the saving flag and says so,
// so the form never hangs in its saving state.
class ClientEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap client READ client WRITE setClient NOTIFY clientChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY clientChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY clientChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY clientChanged)
    Q_PROPERTY(QString company MEMBER m_company NOTIFY clientChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY clientChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit ClientEditorState(QObject *parent = nullptr);
    QVariantMap client() const { return m_client; }
    void setClient(const QVariantMap &row);
    bool saving() const { return m_saving; }
    void setTexts(const QString &name, const QString &phone, const QString &email, const QString &company,
                  const QString &notes);

    // True when stored (the editor then closes with true).
    QCoro::Task<bool> saveClientEdits();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void clientChanged();
    void savingChanged();
    void saved();
    void message(const QString &text);

private:
    QVariantMap m_client;
    QString m_name, m_phone, m_email, m_company, m_notes;
    bool m_saving = false;
};

} // namespace tarvolen
