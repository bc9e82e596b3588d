#pragma once

#include "data/database.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// What choosing an entry does; the shell runs it after the palette has closed.
struct PaletteAction
{
    QString kind; // tab, section, page, dictation, achievements, clearChat, feedback, hotkeys, client, order
    QVariant arg; // tab index, section key, page key
    Row row;      // the client or order of a record entry
    QVariantMap toMap() const;
};

struct PaletteItem
{
    QString icon;
    QString label;
    QString hint; // null: no hint shown
    QString group;
    QString searchKey;
    PaletteAction action;
};

namespace PaletteGroup {
inline const QString Navigation = QStringLiteral("Навигация");
inline const QString Actions = QStringLiteral("Действия");
inline const QString Settings = QStringLiteral("Настройки");
inline const QString Clients = QStringLiteral("Клиенты");
inline const QString Orders = QStringLiteral("Заказы");
} // namespace PaletteGroup

// The 28 fixed entries, in order.
QList<PaletteItem> fixedPaletteItems();
// Fixed entries, then one per client, then one per order, in the given orders.
QList<PaletteItem> buildPaletteItems(const Rows &clients, const Rows &orders);
// The entries shown for a query, in display order (group by group). Empty:
// the fixed entries. Else the matches, those whose key starts with the query
// first, then the shorter label; the first 12.
QList<PaletteItem> filterPaletteItems(const QList<PaletteItem> &items, const QString &query);

// The palette's list: the filtered entries and the keyboard selection.
class PaletteModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the desktop shell")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY countChanged)
public:
    enum Roles { LabelRole = Qt::UserRole + 1, HintRole, HasHintRole, GroupRole, IconRole, SelectedRole };

    explicit PaletteModel(QObject *parent = nullptr);

    void setItems(QList<PaletteItem> items);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    const QList<PaletteItem> &shown() const { return m_shown; }
    int groupCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // +1 or -1; wraps around at both ends.
    Q_INVOKABLE void moveSelection(int step);
    // Emits activated for the selected entry; false when nothing is shown.
    Q_INVOKABLE bool runSelected();
    Q_INVOKABLE bool runAt(int index);

Q_SIGNALS:
    void queryChanged();
    void selectedIndexChanged();
    void countChanged();
    void activated(const QVariantMap &action);

private:
    void refilter();

    QList<PaletteItem> m_items;
    QList<PaletteItem> m_shown;
    QString m_query;
    int m_selected = 0;
};

} // namespace tarvolen
