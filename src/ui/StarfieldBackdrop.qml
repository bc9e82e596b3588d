import QtQuick
import Tarvolen.Ui

// Slowly falling, twinkling stars; one shader, still when motion is off or a long job runs.
ShaderEffect {
    id: root
    property bool still: !Motion.ambient
    property real clock: 0.2
    readonly property real time: clock * 120
    readonly property real boxWidth: width
    readonly property real boxHeight: height
    readonly property real dark: Theme.dark ? 1 : 0
    visible: width > 0 && height > 0
    fragmentShader: "qrc:/qt/qml/Tarvolen/Ui/shaders/starfield.frag.qsb"
    NumberAnimation on clock {
        from: 0; to: 1; duration: 120000; loops: Animation.Infinite
        running: !root.still && root.visible
    }
    onStillChanged: if (still) clock = 0.2
}
