import QtQuick
import Tarvolen.Ui
import QtQuick.Controls.Basic

// A settings row with a switch.
Item {
    id: root
    property string icon
    property string title
    property string subtitle
    property bool checked
    signal toggled(bool value)
    implicitHeight: Math.max(36, texts.implicitHeight) + 20
    Rectangle {
        x: 14; anchors.verticalCenter: parent.verticalCenter
        width: 36; height: 36; radius: 10
        color: Theme.alpha(Theme.accentColor, 0.12)
        Icon { anchors.centerIn: parent; name: root.icon; size: 18; colour: Theme.accentColor }
    }
    Column {
        id: texts
        x: 62; anchors.verticalCenter: parent.verticalCenter
        width: root.width - 62 - sw.width - 22
        spacing: 2
        KitText { role: "body"; styleWeight: 600; text: root.title; width: parent.width; wrapMode: Text.Wrap }
        KitText { objectName: "subtitle"; role: "caption"; colour: Theme.textSecondary; text: root.subtitle; width: parent.width; wrapMode: Text.Wrap }
    }
    KitSwitch {
        id: sw
        objectName: "switch"
        anchors.right: parent.right; anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
        Accessible.name: root.title
        onToggled: { const v = checked; checked = Qt.binding(() => root.checked); root.toggled(v) }
    }
}
