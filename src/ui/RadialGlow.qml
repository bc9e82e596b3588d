import QtQuick
import QtQuick.Shapes

// A circle filled from its colour in the centre to transparent at the rim.
Shape {
    id: root
    property color colour: "white"
    property color rimColour: Qt.rgba(colour.r, colour.g, colour.b, 0)
    property real diameter: 100
    width: diameter; height: diameter
    ShapePath {
        strokeWidth: -1
        fillGradient: RadialGradient {
            centerX: root.diameter / 2; centerY: root.diameter / 2; centerRadius: root.diameter / 2
            focalX: centerX; focalY: centerY
            GradientStop { position: 0; color: root.colour }
            GradientStop { position: 1; color: root.rimColour }
        }
        PathAngleArc { centerX: root.diameter / 2; centerY: root.diameter / 2; radiusX: root.diameter / 2; radiusY: root.diameter / 2; startAngle: 0; sweepAngle: 360 }
    }
}
