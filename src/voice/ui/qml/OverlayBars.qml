import QtQuick
import Tarvolen.Ui

// Five bars beside the overlay's title; pure animation, not the sound level.
Row {
    id: root
    property real v: 0
    Repeater {
        model: 5
        Item {
            width: 6.2; height: 20
            Rectangle {
                anchors.centerIn: parent
                width: 3; radius: 2
                height: 7 + 13 * (0.5 * Math.sin(2 * Math.PI * root.v + 0.8 * index) + 0.5)
                color: Theme.accentColor
            }
        }
    }
    NumberAnimation on v { from: 0; to: 1; duration: 950; loops: Animation.Infinite; running: Motion.active && root.visible }
}
