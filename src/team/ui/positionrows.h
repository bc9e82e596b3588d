#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The payable or in-work position rows of the team screen as a list model:
// a studio has a thousand of them, so the view makes only those on screen.
// Each row is one map under the role `row`.
class PositionRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { RowRole = Qt::UserRole + 1 };
    explicit PositionRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    Q_INVOKABLE QVariantMap get(int row) const;
    const QVariantList &rows() const { return m_rows; }
    // The same rows again change nothing: the rows on screen stay as made.
    void setRows(QVariantList rows);

Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_rows;
};

} // namespace tarvolen
