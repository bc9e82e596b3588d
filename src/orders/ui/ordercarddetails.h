#pragma once

#include "orders/ui/ordercardsection.h"
#include "tax/taxsettings.h"

#include <QVariantList>

namespace tarvolen {

// The card's details and field edits: the details rows, the text editors,
// the pickers, the client link and moving the order to the trash.
class OrderCardDetails : public OrderCardSection
{
    Q_OBJECT
public:
    explicit OrderCardDetails(OrderCardState *card);

    QVariantList rows() const;
    bool taxLoaded() const { return m_taxLoaded; }

    QCoro::Task<void> loadClientTax();
    static bool requiresFinanceRight(const QString &column);
    // The text editor's title for a column, and whether it takes several lines.
    static QString editorTitle(const QString &column);
    static bool isMultiLineColumn(const QString &column);
    QCoro::Task<bool> editOrderTextField(QString column, QString text);
    QCoro::Task<bool> changeOrderStatus(QString status);
    QVariantList optionsFor(const QString &column) const;
    // The picker sheet of a column: {title, coloured, options (as optionsFor)}.
    QVariantMap pickerFor(const QString &column) const;
    // The sheet to open for a details row, or an empty map when the row
    // refuses to open (the type of an order with a client) and says why.
    QVariantMap openPicker(const QString &column);
    QCoro::Task<bool> pickOrderOption(QString column, QString choice);
    void loadClientChoices();
    QCoro::Task<bool> linkClient(qint64 clientId, QString name);
    QCoro::Task<bool> trashOrder();
    void openClient();

private:
    TaxSettings m_taxSettings;
    bool m_clientIsCompany = false;
    bool m_taxLoaded = false;
};

} // namespace tarvolen
