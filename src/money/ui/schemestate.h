#pragma once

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

// The financial scheme wizard.
class TaxSchemeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QVariantMap scheme READ scheme NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
public:
    explicit TaxSchemeScreenState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    bool dirty() const { return m_dirty; }
    QVariantMap scheme() const;
    QString status() const { return m_settings.status; }
    QString mode() const { return m_settings.mode; }
    const TaxSettings &settings() const { return m_settings; }
    Q_INVOKABLE void chooseStatus(const QString &code);
    Q_INVOKABLE void chooseMode(const QString &code);
    // A number field's text; a text that is no number is refused: answers the
    // message, empty when the edit was applied (an empty field stores 0).
    Q_INVOKABLE QString editNumber(const QString &key, const QString &text);
    Q_INVOKABLE void saveFinancialScheme();
    QCoro::Task<void> loadTaxComparison();

Q_SIGNALS:
    void changed();
    void saved(const QString &toast);

private:
    TaxSettings m_settings;
    std::optional<MoneyPulse> m_pulse;
    bool m_loading = true;
    bool m_dirty = false;
};

} // namespace tarvolen
