import QtQuick
import Tarvolen.Ui

// A status pill moving through the four statuses every 1.3 s.
Item {
    id: root
    objectName: "statusCycleDemo"
    property int phase: 0
    readonly property var names: ["Новые", "В работе", "На проверке", "Завершено"]
    readonly property var colours: ["#8B93A1", "#F5A623", "#FF5A6A", "#23C98C"]
    readonly property color colour: colours[phase]
    width: parent ? parent.width : 300
    height: 52
    Timer { interval: 1300; repeat: true; running: Motion.active; onTriggered: root.phase = (root.phase + 1) % 4 }
    Rectangle {
        id: pill
        anchors.centerIn: parent
        height: 36; radius: 18
        width: label.implicitWidth + 48
        property color tone: root.colour
        Behavior on tone { enabled: Motion.active; ColorAnimation { duration: 420; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.16)
        border.width: 1; border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.55)
        Row {
            anchors.centerIn: parent
            spacing: 9
            Rectangle { width: 9; height: 9; radius: 4.5; color: pill.tone; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                id: label
                objectName: "statusDemoText"
                role: "label"; styleSize: 14; colour: pill.tone
                text: root.names[root.phase]
                Behavior on text {
                    enabled: Motion.active
                    SequentialAnimation {
                        NumberAnimation { target: label; property: "opacity"; to: 0; duration: 150 }
                        PropertyAction {}
                        NumberAnimation { target: label; property: "opacity"; to: 1; duration: 150 }
                    }
                }
            }
        }
    }
}
