import QtQuick
import QtQuick.Shapes

// The forecast's S-curve from the view-model's nine points, filled under it.
Shape {
    antialiasing: true
    id: s
    property var curve: ({})
    property color colour: "#23C98C"
    readonly property var pts: curve.points || []
    readonly property real lo: curve.min || -1
    readonly property real hi: curve.max || 1
    function px(i) { return s.width * i / 8 }
    function py(v) { return s.height - (v - s.lo) / (s.hi - s.lo) * s.height }
    ShapePath {
        strokeWidth: 0; strokeColor: "transparent"
        fillGradient: LinearGradient { y1: 0; y2: s.height; GradientStop { position: 0; color: Qt.rgba(s.colour.r, s.colour.g, s.colour.b, 0.28) } GradientStop { position: 1; color: Qt.rgba(s.colour.r, s.colour.g, s.colour.b, 0) } }
        startX: 0; startY: s.height
        PathPolyline { path: { let a = [Qt.point(0, s.height)]; for (let i = 0; i < s.pts.length; ++i) a.push(Qt.point(s.px(i), s.py(s.pts[i]))); a.push(Qt.point(s.width, s.height)); return a } }
    }
    ShapePath {
        strokeWidth: 2.5; strokeColor: s.colour; fillColor: "transparent"
        PathPolyline { path: { let a = []; for (let i = 0; i < s.pts.length; ++i) a.push(Qt.point(s.px(i), s.py(s.pts[i]))); return a } }
    }
}
