import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// An open step: a dot in its due colour, its text and how soon it is due.
RowLayout {
    id: root
    property var step: ({})
    property bool dense: false
    spacing: 8
    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 7
        width: 5; height: 5; radius: 2.5
        color: root.step.chipText ? root.step.chipColor : Theme.textSecondary
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        KitText { Layout.fillWidth: true; role: root.dense ? "caption" : "label"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                  text: root.step.text || "" }
        KitText { visible: (root.step.chipText || "") !== ""; role: "caption"; maximumLineCount: 1; colour: root.step.chipColor || Theme.textSecondary
                  text: root.step.chipText || "" }
    }
}
