import QtQuick
import Tarvolen.Ui

// Rows of a label, a value and a status dot, with thin dividers.
PanelCard {
    id: root
    property var rows: []
    padding: 16
    Column {
        width: parent.width
        Repeater {
            model: root.rows
            delegate: Column {
                required property var modelData
                required property int index
                width: root.width - 2 * root.padding
                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.hairline }
                Item {
                    width: parent.width
                    height: Math.max(44, valueText.implicitHeight + 16, labelText.implicitHeight + 16)
                    Icon { id: rowIcon; name: modelData.icon; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    KitText {
                        id: labelText
                        x: 28; width: parent.width * 0.4 - 28
                        anchors.verticalCenter: parent.verticalCenter
                        role: "label"; text: modelData.label; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                    }
                    KitText {
                        id: valueText
                        x: parent.width * 0.4; width: parent.width * 0.6 - 20
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        role: "caption"; colour: Theme.textSecondary; text: modelData.value
                        wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                    }
                    Rectangle {
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: 4
                        color: modelData.ok ? "#23C98C" : "#F5A623"
                    }
                }
            }
        }
    }
}
