import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// One figure: the label at the left, the value at the right, scaled down to
// fit rather than wrapped.
RowLayout {
    id: root
    property var fact: ({})
    property bool dense: false
    spacing: 8
    KitText {
        Layout.fillWidth: true
        role: root.dense ? "caption" : "label"
        colour: Theme.textSecondary
        elide: Text.ElideRight; maximumLineCount: 1
        text: root.fact.label || ""
    }
    Item {
        id: valueBox
        Layout.preferredWidth: Math.min(value.implicitWidth, root.width * 0.62)
        Layout.preferredHeight: value.implicitHeight
        KitText {
            id: value
            objectName: "factValue"
            anchors.right: parent.right
            role: "figure"
            styleSize: root.dense ? 14 : 16
            transformOrigin: Item.Right
            scale: implicitWidth > valueBox.width && implicitWidth > 0 ? valueBox.width / implicitWidth : 1
            colour: root.fact.accent ? "#F5A623" : Theme.textPrimary
            text: root.fact.value || ""
        }
    }
}
