import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui

// The brand tile: a violet diagonal square with the product's first letter.
Item {
    id: root
    property real size: 48
    width: size; height: size
    SoftShadow { colour: Theme.alpha(Theme.accentColor, 0.35); offsetY: 0.1 * root.size; blur: 0.28 * root.size; spreadPx: 0; radius: 0.26 * root.size }
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: 0.5
            strokeColor: Theme.alpha("white", 0.14)
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.size; y2: root.size
                GradientStop { position: 0; color: "#6457F5" }
                GradientStop { position: 1; color: "#9A5CF6" }
            }
            PathSvg { path: Kit.roundedRectPath(0, 0, root.size, root.size, 0.26 * root.size) }
        }
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 0.015 * root.size
        text: "Т"
        color: "white"
        font.family: "Manrope"
        font.weight: 800
        font.pixelSize: Math.round(0.62 * root.size)
        lineHeight: 1.0
    }
}
