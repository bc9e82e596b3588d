import QtQuick
import Tarvolen.Ui

// One figure: the label at the left, the value at the right, scaled down to
// fit rather than wrapped.
Item {
    id: root
    property var fact: ({})
    property bool dense: false
    readonly property real valueWidth: Math.min(natural.width, width * 0.62)
    implicitHeight: Math.max(label.implicitHeight, value.implicitHeight)
    implicitWidth: 200
    KitText {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - root.valueWidth - 8)
        role: root.dense ? "caption" : "label"
        colour: Theme.textSecondary
        elide: Text.ElideRight; maximumLineCount: 1
        text: root.fact.label || ""
    }
    TextMetrics { id: natural; font: value.font; text: value.text }
    KitText {
        id: value
        objectName: "factValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        role: "figure"
        styleSize: root.dense ? 14 : 16
        transformOrigin: Item.Right
        scale: natural.width > root.valueWidth && root.valueWidth > 0 ? root.valueWidth / natural.width : 1
        colour: root.fact.accent ? "#F5A623" : Theme.textPrimary
        text: root.fact.value || ""
    }
}
