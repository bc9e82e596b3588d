import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding

// An order card filling itself in: the client, the amount, the status.
Rectangle {
    id: root
    objectName: "orderCardDemo"
    property real t: Motion.active ? 0 : 1
    NumberAnimation on t { from: 0; to: 1; duration: 3200; loops: Animation.Infinite; running: Motion.active }
    readonly property real g: TourMath.interval(t, 0.05, 0.3)
    readonly property real l: TourMath.interval(t, 0.3, 0.6)
    readonly property real m: TourMath.interval(t, 0.6, 0.85)
    width: parent ? parent.width : 300
    height: column.implicitHeight + 28
    radius: 16
    border.width: 0.6
    border.color: Theme.glassEdge
    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.03)
    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        Row {
            spacing: 8
            opacity: root.g
            transform: Translate { y: (1 - root.g) * 8 }
            Rectangle {
                width: 26; height: 26; radius: 13
                color: Qt.rgba(0.431, 0.349, 0.941, 0.22)
                KitText { anchors.centerIn: parent; role: "label"; styleSize: 13; styleWeight: 700; colour: "#6E59F0"; text: "И" }
            }
            KitText { anchors.verticalCenter: parent.verticalCenter; role: "body"; styleWeight: 600; text: "Иван" }
        }
        Item { width: 1; height: 10 }
        KitText { objectName: "demoAmount"; opacity: root.l; role: "title"; styleSize: 20; styleWeight: 800; text: TourMath.demoAmount(Math.round(50000 * root.l)) }
        Item { width: 1; height: 10 }
        Rectangle {
            opacity: root.m
            height: 28; radius: 14
            width: chip.implicitWidth + 24
            color: Qt.rgba(0.545, 0.576, 0.631, 0.16)
            border.width: 1; border.color: Qt.rgba(0.545, 0.576, 0.631, 0.5)
            Row {
                id: chip
                anchors.centerIn: parent
                spacing: 7
                Rectangle { width: 7; height: 7; radius: 3.5; color: "#8B93A1"; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "label"; styleSize: 12.5; colour: "#8B93A1"; text: "Новые" }
            }
        }
    }
}
