import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// The strip over the narrow layout's pages while a newer version waits; no
// height otherwise. A tap opens the news, the cross postpones this version.
Item {
    id: root
    signal openRequested(string key)
    readonly property color violet: "#6E59F0"
    UpdateBannerState { id: banner }
    objectName: "updateBanner"
    clip: true
    implicitHeight: banner.shown ? strip.implicitHeight : 0
    Behavior on implicitHeight {
        enabled: Motion.active && !Motion.reducedMotion
        NumberAnimation { duration: 220; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
    }
    Rectangle {
        id: strip
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        implicitHeight: 44
        height: implicitHeight
        color: Qt.rgba(root.violet.r, root.violet.g, root.violet.b, 0.12)
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Qt.rgba(root.violet.r, root.violet.g, root.violet.b, 0.25) }
        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.openRequested("news") }
        Row {
            anchors.left: parent.left; anchors.leftMargin: 16
            anchors.right: close.left; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Icon { name: "download"; size: 16; colour: "#7B6BFF"; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                objectName: "updateBannerText"
                role: "labelLarge"; colour: "#7B6BFF"
                text: banner.text
                width: parent.width - 26
                elide: Text.ElideRight; maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        RoundIconButton {
            id: close
            objectName: "updateBannerClose"
            anchors.right: parent.right; anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            diameter: 32; icon: "x"; tooltip: "Скрыть"
            onTapped: banner.close()
        }
    }
}
