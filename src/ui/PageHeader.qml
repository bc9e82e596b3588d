import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The top of a page: back button, eyebrow over title, actions. Inside a side
// panel (embedded) only the actions show, and nothing at all without actions.
Item {
    id: root
    property string title
    property string eyebrow
    default property list<Item> actions
    property bool fitTitle: false
    property bool embedded: false
    property bool canGoBack: false
    signal back()

    readonly property bool empty: embedded && actions.length === 0
    implicitWidth: 400
    implicitHeight: empty ? 0 : row.implicitHeight + row.anchors.topMargin + (embedded ? 4 : 6)
    visible: !empty

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top
                  leftMargin: root.embedded ? 20 : (root.canGoBack ? 12 : 20)
                  rightMargin: 14; topMargin: root.embedded ? 8 : 10 }
        spacing: 0
        RoundIconButton {
            visible: root.canGoBack && !root.embedded
            diameter: 42
            icon: "arrow-left"
            tooltip: "Назад"
            onTapped: root.back()
        }
        Item { visible: root.canGoBack && !root.embedded; implicitWidth: 12 }
        ColumnLayout {
            Layout.fillWidth: true
            visible: !root.embedded
            spacing: 3
            KitText {
                Layout.fillWidth: true
                visible: root.eyebrow.length > 0
                role: "kicker"; colour: Theme.textSecondary
                text: root.eyebrow
                maximumLineCount: 1
            }
            Item {
                id: titleBox
                Layout.fillWidth: true
                implicitHeight: titleText.height * titleText.scale
                KitText {
                    id: titleText
                    objectName: "pageTitle"
                    role: "display"
                    text: root.title
                    maximumLineCount: 1
                    transformOrigin: Item.TopLeft
                    width: root.fitTitle ? implicitWidth : titleBox.width
                    elide: root.fitTitle ? Text.ElideNone : Text.ElideRight
                    scale: root.fitTitle && implicitWidth > titleBox.width && titleBox.width > 0
                           ? titleBox.width / implicitWidth : 1
                }
            }
        }
        Item { Layout.fillWidth: root.embedded; visible: root.embedded }
        Item { visible: !root.embedded && root.actions.length > 0; implicitWidth: 12 }
        Row {
            id: actionRow
            spacing: 8
            data: root.actions
        }
    }
}
