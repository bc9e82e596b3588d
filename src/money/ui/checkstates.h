#pragma once

#include "moneyactions.h"

#include "money/advisor.h"
#include "money/moneypulse.h"
#include "orders/ui/rowlistmodel.h"
#include "tax/taxsettings.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace tarvolen {

// The narrow layout's check page.
class CheckPanelState : public FindingActionsBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(QVariantMap panel READ panel NOTIFY loaded)
public:
    explicit CheckPanelState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    QVariantMap panel() const { return m_panel; }
    Q_INVOKABLE void reload();
    Q_INVOKABLE void unhideAll();
    Q_INVOKABLE void saveBusinessExpense(const QString &category, const QString &title, const QString &amountText);
    Q_INVOKABLE QStringList businessCategories() const;
    QCoro::Task<void> loadCheckPanel();

Q_SIGNALS:
    void loaded();
    void expenseRefused(const QString &text);

protected:
    void reloadNow() override { reload(); }

private:
    bool m_loading = true;
    QVariantMap m_panel;
};

// The all-clear line of the assistant's briefing: never "all clear" when the check failed.
class AllClearState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // Off: a host that ran the check itself hands its outcome to the line
    // (textFor) and this state reads nothing.
    Q_PROPERTY(bool autoLoad READ autoLoad WRITE setAutoLoad NOTIFY changed)
public:
    explicit AllClearState(QObject *parent = nullptr);
    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on);
    Q_INVOKABLE static QString textFor(bool failed);
    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    int count() const { return m_count; }
    QString text() const;
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    bool m_ready = false, m_failed = false;
    bool m_autoLoad = true;
    int m_count = 0;
};

} // namespace tarvolen
