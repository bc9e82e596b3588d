import QtQuick
import Tarvolen.Ui

// Three dots that breathe one after another while the assistant thinks.
Row {
    id: root
    property real t: 0
    spacing: 6
    height: 10
    NumberAnimation on t { from: 0; to: 1; duration: 1100; loops: Animation.Infinite; running: Motion.active }
    Repeater {
        model: 3
        Rectangle {
            required property int index
            readonly property real phase: ((root.t - 0.18 * index) % 1 + 1) % 1
            readonly property real s: (Math.sin(2 * Math.PI * phase) + 1) / 2
            width: 7; height: 7; radius: 3.5
            y: 3 - 3 * s
            opacity: 0.35 + 0.65 * s
            color: Theme.textSecondary
        }
    }
}
