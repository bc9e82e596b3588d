// The overflow walker on small scenes: what it must report, and what it must
// leave alone (elided, wrapped, scrolled, collapsed, hidden); the allow-list's
// reading and matching.
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "overflowcheck.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen::test;

class TestOverflowCheck : public QObject
{
    Q_OBJECT

    QStringList kindsIn(const QByteArray &qml, QList<OverflowFinding> *all = nullptr)
    {
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\nItem { width: 400; height: 300\n" + qml + "\n}", QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Probe/Scene.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        if (!root) {
            qWarning() << c.errorString();
            return {QStringLiteral("did not load")};
        }
        QQuickWindow window;
        window.resize(400, 300);
        root->setParentItem(window.contentItem());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {QStringLiteral("no window")};
        QTest::qWait(50);
        OverflowWalker walker;
        const QList<OverflowFinding> found = walker.walk(root.get(), QStringLiteral("Scene.qml"));
        if (all)
            *all = found;
        QStringList kinds;
        for (const OverflowFinding &f : found)
            kinds << f.kind;
        kinds.sort();
        kinds.removeDuplicates();
        root.reset();
        return kinds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void scenes_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QStringList>("kinds");
        const QStringList none;
        QTest::newRow("text wider than its box") << QByteArray("Text { width: 40; text: \"a line far wider than forty\" }")
                                                 << QStringList{"text-overflow"};
        QTest::newRow("elided") << QByteArray("Text { width: 140; elide: Text.ElideRight; text: \"a line far wider than forty\" }") << none;
        QTest::newRow("wrapped") << QByteArray("Text { width: 60; wrapMode: Text.Wrap; text: \"a line far wider than forty\" }") << none;
        QTest::newRow("fits") << QByteArray("Text { text: \"short\" }") << none;
        QTest::newRow("transparent") << QByteArray("Text { opacity: 0; width: 40; text: \"a line far wider than forty\" }") << none;
        QTest::newRow("invisible parent") << QByteArray("Item { visible: false; Text { width: 40; text: \"a line far wider than forty\" } }") << none;
        QTest::newRow("cut by a clipping parent")
            << QByteArray("Item { clip: true; width: 60; height: 40; Text { text: \"a line far wider than sixty\" } }")
            << QStringList{"text-clip"};
        QTest::newRow("cut by the window") << QByteArray("Text { x: 380; text: \"past the right edge\" }") << QStringList{"text-clip"};
        QTest::newRow("below the fold of a panel that does not scroll")
            << QByteArray("Item { clip: true; width: 200; height: 60; Text { y: 80; text: \"out of reach\" } }")
            << QStringList{"text-clip"};
        QTest::newRow("inside a collapsed section")
            << QByteArray("Item { clip: true; width: 200; height: 0; Text { text: \"folded away\" } }") << none;
        QTest::newRow("scrolled in a list")
            << QByteArray("Flickable { width: 200; height: 50; clip: true; contentHeight: col.height\n"
                          " Column { id: col; Repeater { model: 12; Text { text: \"row \" + index } } } }")
            << none;
        QTest::newRow("cut across the scroll of a list")
            << QByteArray("Flickable { width: 80; height: 50; clip: true; contentHeight: col.height\n"
                          " Column { id: col; Repeater { model: 12; Text { text: \"row number \" + index + \" is long\" } } } }")
            << QStringList{"text-clip"};
        QTest::newRow("overlapping siblings in a Row")
            << QByteArray("Row { spacing: -20; Rectangle { width: 40; height: 20 } Rectangle { width: 40; height: 20 } }")
            << QStringList{"overlap"};
        QTest::newRow("siblings touching by a hairline")
            << QByteArray("Row { spacing: -1; Rectangle { width: 40; height: 20 } Rectangle { width: 40; height: 20 } }") << none;
        QTest::newRow("hidden sibling")
            << QByteArray("Row { spacing: -20; Rectangle { width: 40; height: 20 } Rectangle { visible: false; width: 40; height: 20 } }")
            << none;
        QTest::newRow("text of one block drawn over the next")
            << QByteArray("Column { Item { width: 200; height: 10; Text { text: \"tall\"; font.pixelSize: 30 } }\n"
                          " Item { width: 200; height: 20 } }")
            << QStringList{"overlap"};
        QTest::newRow("block squeezed to nothing by its layout")
            << QByteArray("Column { Item { width: 200; height: 0; Text { text: \"drawn anyway\" } }\n"
                          " Rectangle { width: 200; height: 30 } }")
            << QStringList{"overlap"};
        QTest::newRow("text past its card")
            << QByteArray("Rectangle { color: \"grey\"; width: 60; height: 30; Text { x: 40; text: \"figure\" } }")
            << QStringList{"text-outside"};
        QTest::newRow("text past a card drawn by its background child")
            << QByteArray("Item { width: 60; height: 30; Rectangle { anchors.fill: parent; color: \"grey\" }\n"
                          " Text { x: 40; text: \"figure\" } }")
            << QStringList{"text-outside"};
        QTest::newRow("label beside a dot")
            << QByteArray("Rectangle { width: 8; height: 8; color: \"red\"; Text { x: 12; text: \"a caption\" } }") << none;
        QTest::newRow("row of digits wider than its box")
            << QByteArray("Row { width: 30; Text { text: \"1 114\" } Text { text: \" 700 ₽\" } }") << QStringList{"text-overflow"};
        QTest::newRow("layout lower than its content")
            << QByteArray("ColumnLayout { width: 200; height: 30; Text { text: \"one\" } Text { text: \"two\" } Text { text: \"three\" } }")
            << QStringList{"squeezed"};
        QTest::newRow("block a layout gave less than it needs, clipped")
            << QByteArray("ColumnLayout { width: 200; height: 40\n"
                          " Item { clip: true; Layout.fillWidth: true; Layout.preferredHeight: 20; implicitHeight: col.implicitHeight\n"
                          "  Column { id: col; Text { text: \"first\" } Text { text: \"second\" } } } }")
            << QStringList{"squeezed", "text-clip"};
        QTest::newRow("layout that holds its content")
            << QByteArray("ColumnLayout { width: 200; height: 80; Text { text: \"one\" } Text { text: \"two\" } }") << none;
        QTest::newRow("list that scrolls in a layout")
            << QByteArray("ColumnLayout { width: 200; height: 60; Text { text: \"head\" }\n"
                          " ListView { Layout.fillWidth: true; Layout.fillHeight: true; clip: true; model: 12; delegate: Text { text: \"row \" + index } } }")
            << none;
        // A title or a hint cut to a stub says nothing; a long one shortened keeps its sense.
        QTest::newRow("title elided to a stub")
            << QByteArray("Text { property string role: \"heading\"; width: 60; elide: Text.ElideRight; text: \"Новый заказ от клиента\" }")
            << QStringList{"text-stub"};
        QTest::newRow("hint elided to a stub")
            << QByteArray("TextField { width: 90; placeholderText: \"Напишите, вставьте или продиктуйте\" }") << QStringList{"text-stub"};
        QTest::newRow("title that keeps most of itself")
            << QByteArray("Text { property string role: \"heading\"; width: 180; elide: Text.ElideRight; text: \"Новый заказ от клиента Ивана\" }")
            << none;
        QTest::newRow("a caption elided to a stub")
            << QByteArray("Text { property string role: \"caption\"; width: 60; elide: Text.ElideRight; text: \"обещали 3 дн назад\" }")
            << QStringList{"text-stub"};
        QTest::newRow("a short date that loses its month")
            << QByteArray("Text { width: 40; elide: Text.ElideRight; text: \"19 марта\" }") << QStringList{"text-stub"};
        QTest::newRow("a caption that keeps most of itself")
            << QByteArray("Text { width: 150; elide: Text.ElideRight; text: \"обещали 3 дн назад · Съёмка каталога\" }") << none;
        QTest::newRow("a caption that wraps is no stub")
            << QByteArray("Text { width: 60; wrapMode: Text.Wrap; elide: Text.ElideRight; text: \"обещали 3 дн назад\" }") << none;
        QTest::newRow("a word broken across lines")
            << QByteArray("Text { width: 50; wrapMode: Text.Wrap; text: \"Напишите, вставьте или продиктуйте\" }")
            << QStringList{"text-broken"};
        QTest::newRow("words wrapped whole")
            << QByteArray("Text { width: 120; wrapMode: Text.Wrap; text: \"Напишите, вставьте или продиктуйте\" }") << none;
        QTest::newRow("a Flow wraps") << QByteArray("Flow { width: 60; Text { text: \"1 114\" } Text { text: \" 700 ₽\" } }") << none;
    }
    void scenes()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QStringList, kinds);
        QList<OverflowFinding> all;
        // These scenes are drawn in Qt's default font for brevity; fonts have their own.
        QStringList got = kindsIn(qml, &all);
        got.removeAll(QStringLiteral("font-fallback"));
        QStringList lines;
        for (const OverflowFinding &f : std::as_const(all))
            lines << f.kind + QLatin1Char(' ') + f.path + QStringLiteral(" — ") + f.detail;
        QVERIFY2(got == kinds, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A piece pinned over the page: a text, a control or a card under it is
    // covered; a backdrop as wide as the window, or a card beside it, is not.
    void pinnedOverContent_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("covered");
        QTest::newRow("a card under the handle")
            << QByteArray("Rectangle { x: 16; y: 150; width: 368; height: 100; color: \"grey\" }") << true;
        QTest::newRow("a text under the handle") << QByteArray("Text { x: 300; y: 180; text: \"Ждут оплаты\" }") << true;
        QTest::newRow("a button under the handle")
            << QByteArray("MouseArea { x: 350; y: 160; width: 40; height: 40; signal clicked() }") << true;
        QTest::newRow("a card that leaves the handle its room")
            << QByteArray("Rectangle { x: 16; y: 150; width: 330; height: 100; color: \"grey\" }") << false;
        QTest::newRow("the page's backdrop") << QByteArray("Rectangle { anchors.fill: parent; color: \"black\" }") << false;
        QTest::newRow("a card scrolled out of sight")
            << QByteArray("Item { clip: true; width: 400; height: 100\n Rectangle { y: 150; width: 400; height: 100; color: \"grey\" } }")
            << false;
    }
    void pinnedOverContent()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, covered);
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nItem { width: 400; height: 300\n" + page
                      + "\nItem { objectName: \"handle\"; x: 366; y: 120; width: 34; height: 128 } }",
                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Probe/Scene.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(400, 300);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<OverflowFinding> found = contentUnderPinned(root->findChild<QQuickItem *>(QStringLiteral("handle")), QStringLiteral("Scene.qml"));
        QStringList lines;
        for (const OverflowFinding &f : found)
            lines << f.kind + QLatin1Char(' ') + f.path + QStringLiteral(" — ") + f.detail;
        QVERIFY2(!found.isEmpty() == covered, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A line drawn in two faces: the family lost or missing from the machine,
    // or a character the family has no glyph for.
    void fonts_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("falls");
        // A style's font replaced by one sub-property set on the item: the
        // family falls back to Qt's default.
        QTest::newRow("font reset to the default by a sub-property")
            << QByteArray("component Styled: Text { font: Qt.font({ family: \"Manrope\", pixelSize: 20 }) }\n"
                          "Styled { font.letterSpacing: 2; text: \"ТАРВОЛЕН\" }")
            << true;
        QTest::newRow("family not installed") << QByteArray("Text { font.family: \"No Such Face\"; text: \"Сумма\" }")
                                              << true;
        QTest::newRow("a space the family lacks")
            << QByteArray("Text { font.family: \"Manrope\"; text: \"1\u202F104\u202F340 ₽\" }") << true;
        QTest::newRow("grouped figure with no-break spaces")
            << QByteArray("Text { font.family: \"Manrope\"; text: \"1\u00A0104\u00A0340\u00A0₽ · −5 %\" }") << false;
        QTest::newRow("Cyrillic, rouble and minus in Inter")
            << QByteArray("Text { font.family: \"Inter\"; text: \"Признано −1 104 340 ₽ — «итог»…\" }") << false;
        QTest::newRow("emoji left to the symbol fonts") << QByteArray("Text { font.family: \"Inter\"; text: \"🔒 Только просмотр\" }")
                                                         << false;
        QTest::newRow("the style's font kept") << QByteArray("component Styled: Text { font: Qt.font({ family: \"Manrope\", pixelSize: 20 }) }\n"
                                                             "Styled { text: \"ТАРВОЛЕН\" }")
                                               << false;
        QTest::newRow("generic monospace") << QByteArray("Text { font.family: \"monospace\"; text: \"[10:30] log\" }") << false;
    }
    void fonts()
    {
        QFETCH(QByteArray, qml);
        QFETCH(bool, falls);
        QList<OverflowFinding> all;
        const QStringList got = kindsIn(qml, &all);
        QStringList lines;
        for (const OverflowFinding &f : std::as_const(all))
            lines << f.kind + QLatin1Char(' ') + f.path + QStringLiteral(" — ") + f.detail;
        QVERIFY2(got.contains(QStringLiteral("font-fallback")) == falls, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A finding names the file, the item path and the figures.
    void findingNamesThePath()
    {
        QList<OverflowFinding> all;
        kindsIn("Row { objectName: \"tiles\"; spacing: -20; Rectangle { objectName: \"a\"; width: 40; height: 20 }"
                " Rectangle { objectName: \"b\"; width: 40; height: 20 } }",
                &all);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].path, QStringLiteral("Scene.qml:tiles/a&b"));
        QVERIFY(all[0].files.contains(QStringLiteral("qrc:/qt/qml/Tarvolen/Probe/Scene.qml")));
        QVERIFY(all[0].detail.contains(QStringLiteral("20.0 × 20.0")));
    }

    // A dialog opened in a 400 × 300 window: which of its buttons are out of sight.
    void dialogs_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("button under the fields, all in sight")
            << QByteArray("width: 300; height: 200; contentItem: Column { Text { text: \"Имя\" } Button { text: \"Сохранить\" } }")
            << QStringList{};
        QTest::newRow("button below the fold of a scrolling body")
            << QByteArray("width: 300; height: 200; contentItem: Flickable { clip: true; contentHeight: 500\n"
                          "  Column { Rectangle { width: 10; height: 400 } Button { text: \"Сохранить\" } } }")
            << QStringList{"Сохранить"};
        QTest::newRow("button pinned below a scrolling body")
            << QByteArray("width: 300; height: 200; contentItem: ColumnLayout {\n"
                          "  Flickable { Layout.fillWidth: true; Layout.fillHeight: true; clip: true; contentHeight: 500 }\n"
                          "  Button { text: \"Сохранить\" } }")
            << QStringList{};
        QTest::newRow("dialog taller than the window")
            << QByteArray("width: 300; height: 420; contentItem: Item { Button { y: 340; text: \"Готово\" } }")
            << QStringList{"Готово"};
        QTest::newRow("rows of a list scroll by design")
            << QByteArray("width: 300; height: 200; contentItem: ListView { clip: true; model: 20\n"
                          "  delegate: Button { text: \"Строка \" + index } }")
            << QStringList{};
    }
    void dialogs()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QStringList, out);
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\nItem { width: 400; height: 300\n"
                  "property alias dialog: d\nDialog { id: d; objectName: \"probe\"; modal: true; padding: 10\n" + qml + "\n} }",
                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Probe/Scene.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(400, 300);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QObject *d = root->property("dialog").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(d, "open"));
        QTRY_VERIFY(d->property("opened").toBool());
        QTest::qWait(50);
        QQuickItem *item = d->property("contentItem").value<QQuickItem *>();
        while (item && !item->inherits("QQuickPopupItem"))
            item = item->parentItem();
        QVERIFY(item);
        QStringList found;
        for (const OverflowFinding &f : dialogActionsOutOfSight(item, QStringLiteral("Scene.qml#probe"))) {
            QCOMPARE(f.kind, QStringLiteral("dialog-fold"));
            found << f.detail.section(QChar(0x00BB), 0, 0).section(QChar(0x00AB), 1);
        }
        QCOMPARE(found, out);
    }

    void allowList()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("overflow-allow.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# comment\n\noverlap  Board.qml:*/countBadge&*   the count sits on the column's corner\n");
        f.close();
        AllowList list;
        QString error;
        QVERIFY2(list.load(file, QStringLiteral("Tarvolen.Orders"), &error), qPrintable(error));
        QCOMPARE(list.entries().size(), 1);
        QCOMPARE(list.entries()[0].reason, QStringLiteral("the count sits on the column's corner"));
        QVERIFY(list.match({QStringLiteral("overlap"), QStringLiteral("Board.qml:Row/col[1]/countBadge&title"), {}, {}}));
        QVERIFY(!list.match({QStringLiteral("text-clip"), QStringLiteral("Board.qml:Row/col[1]/countBadge&title"), {}, {}}));
        QVERIFY(!list.match({QStringLiteral("overlap"), QStringLiteral("Other.qml:Row/countBadge&title"), {}, {}}));
        QCOMPARE(list.entries()[0].hits, 1);
    }

    void allowListWithoutReasonIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no reason") << QByteArray("overlap Board.qml:*\n");
        QTest::newRow("unknown kind") << QByteArray("overlapping Board.qml:* a reason\n");
    }
    void allowListWithoutReasonIsRefused()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("overflow-allow.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(line);
        f.close();
        AllowList list;
        QString error;
        QVERIFY(!list.load(f.fileName(), {}, &error));
        QVERIFY(error.contains(QStringLiteral(":1:")));
    }

    void modules()
    {
        QCOMPARE(moduleOfFile(QStringLiteral("qrc:/qt/qml/Tarvolen/Orders/WorkBoard.qml")), QStringLiteral("Tarvolen.Orders"));
        QCOMPARE(moduleOfFile(QStringLiteral("qrc:/stage/ShellStage.qml")), QString());
        QCOMPARE(moduleOfFolder(tarvolen::test::besideExecutable(TARVOLEN_SOURCE_DIR "/src/orders/ui/qml")), QStringLiteral("Tarvolen.Orders"));
        QCOMPARE(moduleOfFolder(tarvolen::test::besideExecutable(TARVOLEN_SOURCE_DIR "/src/ui")), QStringLiteral("Tarvolen.Ui"));
    }
};

TARVOLEN_TEST_MAIN(TestOverflowCheck)
#include "tst_overflowcheck.moc"
