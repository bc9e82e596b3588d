import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// The card's picker: a modal sheet from the bottom with its title and one row
// per option; the current one is marked. `picker` is the card's pickerFor().
Popup {
    id: sheet
    objectName: "optionSheet"
    property var picker: ({})
    readonly property var options: picker.options || []
    signal chosen(string label)

    function show(p) { picker = p; open() }

    modal: true
    width: parent ? Math.min(520, parent.width) : 420
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: Math.min(parent ? parent.height - 60 : 600, column.implicitHeight + topPadding + bottomPadding)
    topPadding: 10; bottomPadding: 20; leftPadding: 16; rightPadding: 16
    background: Rectangle {
        // Rounded on top only: the lower corners sit past the window's edge.
        height: parent.height + 24
        radius: 24
        color: Theme.dark ? "#16161F" : "white"
        border.width: 1; border.color: Theme.glassEdge
    }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: Motion.active ? 180 : 0; easing.type: Easing.OutCubic } }

    contentItem: Flickable {
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 6
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.4) }
            KitText { objectName: "optionSheetTitle"; Layout.fillWidth: true; Layout.topMargin: 8; Layout.bottomMargin: 6; role: "heading"; text: sheet.picker.title || "" }
            Repeater {
                model: sheet.options
                HoverRow {
                    id: row
                    required property var modelData
                    objectName: "option_" + modelData.label
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    tappable: true
                    accessibleName: modelData.label
                    onTapped: { const label = row.modelData.label; sheet.close(); sheet.chosen(label) }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        visible: row.modelData.current
                        color: Theme.alpha(Theme.accentColor, 0.12)
                    }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 12; anchors.rightMargin: 12
                        spacing: 12
                        Item {
                            implicitWidth: 10; implicitHeight: 10
                            readonly property color dot: sheet.picker.coloured ? row.modelData.colour : Theme.alpha(Theme.textSecondary, 0.55)
                            SoftShadow { visible: sheet.picker.coloured === true; offsetY: 0; blur: 8; spreadPx: -1; radius: 5; colour: Theme.alpha(parent.dot, 0.6) }
                            Rectangle { anchors.fill: parent; radius: 5; color: parent.dot }
                        }
                        KitText {
                            Layout.fillWidth: true
                            role: "body"
                            styleWeight: row.modelData.current ? 700 : 0
                            colour: row.modelData.current ? "#6E59F0" : Theme.textPrimary
                            text: row.modelData.label
                        }
                        Icon { visible: row.modelData.current; name: "check"; size: 18; colour: "#6E59F0" }
                    }
                }
            }
        }
    }
}
