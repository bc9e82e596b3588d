import QtQuick
import Tarvolen.Ui

// Five bars that rise and fall while dictation listens.
Row {
    id: root
    property real v: 0
    layer.enabled: true
    Repeater {
        model: 5
        Item {
            width: 7.5; height: 24
            Rectangle {
                anchors.centerIn: parent
                width: 3.5; radius: 2
                height: 8 + 16 * (Math.sin(2 * Math.PI * root.v + 0.9 * index) + 1) / 2
                color: Theme.accentColor
            }
        }
    }
    NumberAnimation on v { from: 0; to: 1; duration: 900; loops: Animation.Infinite; running: Motion.active && root.visible }
}
