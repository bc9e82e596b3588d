import QtQuick
import Tarvolen.Ui

// A number that counts up to its value; the text comes from the formatter.
Item {
    id: root
    property real value: 0
    property var formatter: function(n) { return Fmt.money(n) }
    property string role: "figure"
    property bool animate: true
    property real shown: (animate && value !== 0 && Motion.active) ? 0 : value
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Behavior on shown { enabled: root.animate && Motion.active; NumberAnimation { duration: 950; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    Component.onCompleted: shown = value
    onValueChanged: shown = value
    KitText {
        id: label
        role: root.role
        text: root.formatter(root.shown)
        elide: Text.ElideNone
        wrapMode: Text.NoWrap
        anchors.verticalCenter: parent.verticalCenter
        transformOrigin: Item.Left
        scale: implicitWidth > root.width && root.width > 0 ? root.width / implicitWidth : 1
    }
}
