#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvolen {

// The payable or in-work position rows of the team screen as a list model:
// a studio has a thousand of them, so the view makes only those on screen,
// and each row's map (its texts formatted) is made the first time the view
// asks for it. Each row is one map under the role `row`.
class PositionRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { RowRole = Qt::UserRole + 1 };
    // Makes the map of row `i` of the keys last set.
    using RowMaker = std::function<QVariantMap(int i)>;
    explicit PositionRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_keys.size()); }
    Q_INVOKABLE QVariantMap get(int row) const;
    // Every row's map (made now where not yet), for tests.
    QVariantList rows() const;
    // `keys` holds what each row shows: the same keys again change nothing
    // and the rows on screen stay as made.
    void setRows(QList<QByteArray> keys, RowMaker make);
    // How many row maps were made, for tests.
    int made() const { return m_madeCount; }

Q_SIGNALS:
    void countChanged();

private:
    const QVariant &rowAt(int row) const;
    QList<QByteArray> m_keys;
    RowMaker m_make;
    mutable QList<QVariant> m_made;
    mutable int m_madeCount = 0;
};

} // namespace tarvolen
