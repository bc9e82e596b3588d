import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// The short farewell over everything before the window goes.
Rectangle {
    id: overlay
    anchors.fill: parent
    visible: progress > 0
    property real progress: 0
    color: Qt.rgba(Theme.backgroundBottom.r, Theme.backgroundBottom.g, Theme.backgroundBottom.b, progress)
    z: 1000
    KitText {
        anchors.centerIn: parent
        opacity: overlay.progress
        scale: 0.96 + 0.04 * overlay.progress
        role: "display"; styleSpacing: 2; text: "ТАРВОЛЕН"
    }
    NumberAnimation on progress {
        id: play
        running: false
        from: 0; to: 1; duration: 460
        onFinished: WindowTray.farewellFinished()
    }
    Component.onCompleted: {
        WindowTray.reduceMotion = Motion.reducedMotion
        WindowTray.farewellHost = true
    }
    Component.onDestruction: WindowTray.farewellHost = false
    Connections {
        target: WindowTray
        function onFarewellRequested() { play.start() }
    }
    Connections {
        target: Motion
        function onActiveChanged() { WindowTray.reduceMotion = Motion.reducedMotion }
    }
}
