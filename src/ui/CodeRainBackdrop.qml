import QtQuick
import Tarvolen.Ui

// Falling code glyphs, drawn by one shader from the clock and the glyph atlas.
// Stands still (one frame) when motion is off, the window is hidden or a long job runs.
ShaderEffect {
    id: root
    property bool still: !Motion.ambient
    property real clock: 0.12
    readonly property real time: clock * 120
    readonly property real boxWidth: width
    readonly property real boxHeight: height
    readonly property real dark: Theme.dark ? 1 : 0
    property var atlas: Image {
        source: Kit.glyphAtlasUrl(Screen.devicePixelRatio)
        visible: false
        smooth: true
        mipmap: true
    }
    visible: width > 0 && height > 0
    fragmentShader: "qrc:/qt/qml/Tarvolen/Ui/shaders/coderain.frag.qsb"
    NumberAnimation on clock {
        from: 0; to: 1; duration: 120000; loops: Animation.Infinite
        running: !root.still && root.visible
    }
    onStillChanged: if (still) clock = 0.12
}
