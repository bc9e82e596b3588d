import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui

// A rounded square in one of five dark gradients chosen by the name.
Item {
    id: root
    property string name
    property real size: 40
    readonly property var colours: Kit.avatarColours(name)
    width: size; height: size
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: 1
            strokeColor: Qt.rgba(1, 1, 1, 0.08)
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.size; y2: root.size
                GradientStop { position: 0; color: root.colours[0] }
                GradientStop { position: 1; color: root.colours[1] }
            }
            PathSvg { path: Kit.roundedRectPath(0.5, 0.5, root.size - 1, root.size - 1, 0.3 * root.size) }
        }
    }
    Text { anchors.centerIn: parent; text: Kit.initials(root.name); color: "#E8E6F5"
           font.family: "Inter"; font.weight: 800; font.pixelSize: Math.round(0.4 * root.size); font.letterSpacing: -0.5 }
}
