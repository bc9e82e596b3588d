#pragma once

#include "orders/ui/rowlistmodel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// A list model's rows cut into lines of `columns`, so a grid of tiles whose
// height follows their text can sit in a ListView and be made as it scrolls
// into view. Role `cells`: the line's entries, each {recordId, view}; the
// last line may be shorter. A change to the list touches only the lines it
// reaches, so the view keeps its place.
class GridRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvolen::RowListModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { CellsRole = Qt::UserRole + 1 };

    explicit GridRowsModel(QObject *parent = nullptr);

    RowListModel *source() const { return m_source; }
    void setSource(RowListModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The line that holds the source's row i.
    Q_INVOKABLE int lineOf(int sourceRow) const { return sourceRow / m_columns; }

Q_SIGNALS:
    void sourceChanged();
    void columnsChanged();
    void countChanged();

private:
    int sourceCount() const;
    // Brings the line count up to date and marks the lines from `firstLine` on as changed.
    void sync(int firstLine);

    QPointer<RowListModel> m_source;
    int m_columns = 1;
    int m_lines = 0;
};

} // namespace tarvolen
