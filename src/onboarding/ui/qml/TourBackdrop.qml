import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui

// The dark backdrop of the welcome and the menu, the same in both themes.
Item {
    id: root
    property real glow: 0.20
    property real glowMid: 0.04
    property real glowRadius: 0.9
    readonly property real side: Math.min(width, height)
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: root.width / 2; centerY: root.height * 0.325; centerRadius: root.side * 1.1
                focalX: centerX; focalY: centerY
                GradientStop { position: 0; color: "#16161E" }
                GradientStop { position: 1; color: "#050507" }
            }
            startX: 0; startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: root.width / 2; centerY: root.height * 0.3; centerRadius: root.side * root.glowRadius
                focalX: centerX; focalY: centerY
                GradientStop { position: 0; color: Qt.rgba(0.431, 0.349, 0.941, root.glow) }
                GradientStop { position: 0.45; color: Qt.rgba(0.431, 0.349, 0.941, root.glowMid) }
                GradientStop { position: 0.75; color: Qt.rgba(0.431, 0.349, 0.941, 0) }
            }
            startX: 0; startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
