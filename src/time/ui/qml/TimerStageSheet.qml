import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// "Над чем работаете": the stage the next time goes to, as a bottom sheet.
Popup {
    id: sheet
    property var options: []
    signal chosen(int row)
    function openFor(list) { options = list; open() }

    modal: true
    width: Math.min(520, (parent ? parent.width : 520))
    height: Math.min((parent ? parent.height : 600) * 0.7, list.contentHeight + 86)
    x: ((parent ? parent.width : width) - width) / 2
    y: (parent ? parent.height : height) - height
    padding: 0
    background: Rectangle { color: "transparent" }
    contentItem: Item {
        // The panel: surface colour, a hairline edge, rounded top corners only.
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -26
            radius: 26
            color: Theme.surface
            border.width: 1; border.color: Theme.hairline
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.4) }
            KitText { role: "heading"; text: "Над чем работаете" }
            ListView {
                id: list
                Layout.fillWidth: true; Layout.fillHeight: true
                clip: true
                model: sheet.options
                delegate: HoverRow {
                    required property var modelData
                    objectName: "stageOption_" + modelData.row
                    width: ListView.view.width; implicitHeight: 46; tappable: true
                    onTapped: { sheet.close(); sheet.chosen(modelData.row) }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                        spacing: 10
                        KitText {
                            Layout.fillWidth: true; role: "label"; maximumLineCount: 1; elide: Text.ElideRight
                            styleWeight: modelData.chosen ? 700 : 400
                            colour: modelData.chosen ? Theme.accentBright : Theme.textPrimary
                            text: modelData.title
                        }
                        Icon { visible: modelData.chosen; name: "check"; size: 16; colour: Theme.accentBright }
                    }
                }
            }
        }
    }
}
