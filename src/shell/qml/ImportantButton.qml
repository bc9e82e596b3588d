import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui
import Tarvolen.Shell

// The header's bell: the important centre behind it, the badge of what is
// new and what burns over its corner.
RoundIconButton {
    id: root
    property alias state: badgeState
    diameter: 42
    icon: "bell"
    tooltip: "Центр важного"
    ImportantButtonState { id: badgeState }

    Item {
        id: badge
        objectName: "importantBadge"
        visible: badgeState.badgeVisible
        readonly property bool hot: badgeState.hot
        readonly property bool pulsing: pulse.running
        width: Math.max(height, badgeText.implicitWidth + 10)
        height: badgeText.implicitHeight + 4
        x: root.width - width + 2
        y: -2
        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: badge.width; y2: badge.hot ? 0 : badge.height
                    GradientStop { position: 0; color: badge.hot ? "#F5A623" : "#6457F5" }
                    GradientStop { position: 1; color: badge.hot ? "#FF5A6A" : "#9A5CF6" }
                }
                PathSvg { path: Kit.roundedRectPath(0, 0, badge.width, badge.height, badge.height / 2) }
            }
        }
        KitText {
            id: badgeText
            objectName: "importantBadgeText"
            anchors.centerIn: parent
            role: "caption"; styleSize: 10; styleWeight: 700; colour: "white"
            text: badgeState.badgeText
        }
        SequentialAnimation {
            id: pulse
            running: badge.hot && !Motion.reducedMotion && Motion.active
            loops: Animation.Infinite
            onRunningChanged: if (!running) badge.scale = 1.0
            NumberAnimation { target: badge; property: "scale"; from: 1.0; to: 1.16; duration: 1100; easing.type: Easing.InOutQuad }
            NumberAnimation { target: badge; property: "scale"; from: 1.16; to: 1.0; duration: 1100; easing.type: Easing.InOutQuad }
        }
    }
}
