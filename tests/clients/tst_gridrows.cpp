// The client grid's lines over the shown list: lines follow inserts, removals
// and a change of the column count without a reset, and each line carries
// its clients in order.
#include "../common/testmain.h"
#include "clients/ui/gridrowsmodel.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;

namespace {

Rows clientsWithIds(const QList<int> &ids)
{
    Rows out;
    for (int id : ids)
        out.append(Row{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("К%1").arg(id)}});
    return out;
}

// The ids of every line, line by line.
QList<QList<int>> lines(const GridRowsModel &m)
{
    QList<QList<int>> out;
    for (int i = 0; i < m.rowCount(); ++i) {
        QList<int> ids;
        for (const QVariant &c : m.data(m.index(i), GridRowsModel::CellsRole).toList())
            ids.append(int(c.toMap().value(QStringLiteral("recordId")).toDouble()));
        out.append(ids);
    }
    return out;
}

} // namespace

class tst_GridRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesFollowTheList_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QList<int>>>("expected");
        QTest::newRow("empty") << QList<int>{} << QList<int>{} << 3 << QList<QList<int>>{};
        QTest::newRow("short last line") << QList<int>{} << QList<int>{1, 2, 3, 4} << 3 << QList<QList<int>>{{1, 2, 3}, {4}};
        QTest::newRow("one removed in the middle") << QList<int>{1, 2, 3, 4, 5, 6, 7} << QList<int>{1, 2, 4, 5, 6, 7} << 3
                                                   << QList<QList<int>>{{1, 2, 4}, {5, 6, 7}};
        QTest::newRow("one inserted at the start") << QList<int>{1, 2, 3} << QList<int>{9, 1, 2, 3} << 3
                                                   << QList<QList<int>>{{9, 1, 2}, {3}};
        QTest::newRow("moved") << QList<int>{1, 2, 3, 4} << QList<int>{4, 2, 3, 1} << 2 << QList<QList<int>>{{4, 2}, {3, 1}};
        QTest::newRow("all gone") << QList<int>{1, 2, 3} << QList<int>{} << 2 << QList<QList<int>>{};
        QTest::newRow("one column") << QList<int>{} << QList<int>{1, 2} << 1 << QList<QList<int>>{{1}, {2}};
    }
    void linesFollowTheList()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, columns);
        QFETCH(QList<QList<int>>, expected);
        RowListModel list;
        list.apply(clientsWithIds(before));
        GridRowsModel m;
        m.setColumns(columns);
        m.setSource(&list);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        list.apply(clientsWithIds(after));
        QCOMPARE(lines(m), expected);
        QCOMPARE(m.rowCount(), int(expected.size()));
        QCOMPARE(resets.count(), 0);
    }

    // A narrower window: more lines, told as inserts, never as a reset (which
    // would send the view back to its top).
    void aNewColumnCountRecutsTheLines()
    {
        RowListModel list;
        list.apply(clientsWithIds({1, 2, 3, 4, 5}));
        GridRowsModel m;
        m.setColumns(3);
        m.setSource(&list);
        QCOMPARE(m.rowCount(), 2);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.setColumns(2);
        QCOMPARE(lines(m), (QList<QList<int>>{{1, 2}, {3, 4}, {5}}));
        QCOMPARE(inserted.count(), 1);
        m.setColumns(0); // at least one
        QCOMPARE(m.columns(), 1);
        QCOMPARE(m.rowCount(), 5);
        QCOMPARE(resets.count(), 0);
    }

    // A client's figures changed: only its line is told.
    void aChangedClientTouchesItsLineOnly()
    {
        RowListModel list;
        list.setViewFunction([](const Row &r) { return QVariantMap{{QStringLiteral("name"), r.value(QStringLiteral("name"))}}; });
        list.apply(clientsWithIds({1, 2, 3, 4, 5, 6}));
        GridRowsModel m;
        m.setColumns(2);
        m.setSource(&list);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        Rows rows = clientsWithIds({1, 2, 3, 4, 5, 6});
        rows[3].insert(QStringLiteral("name"), QStringLiteral("Другое имя"));
        list.apply(rows);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        const QVariantList cells = m.data(m.index(1), GridRowsModel::CellsRole).toList();
        QCOMPARE(cells.at(1).toMap().value(QStringLiteral("view")).toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Другое имя"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(tst_GridRows)
#include "tst_gridrows.moc"
