import QtQuick
import Tarvolen.Ui
import Tarvolen.App

// The one window: the root gate over the app background, the farewell on top.
// Only what the boot screen draws is built with the window; main() calls
// firstFrameShown() once that frame is out and bootContentShown() once the
// boot screen's content has been drawn, and the rest follows from there.
// A plain Window: the controls' modules are the shell's to load, later.
Window {
    id: window
    width: 1280
    height: 800
    minimumWidth: 320
    minimumHeight: 158
    visible: false
    title: "ТАРВОЛЕН"
    color: Theme.backgroundBottom

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backgroundTop }
            GradientStop { position: 1; color: Theme.backgroundBottom }
        }
    }
    function firstFrameShown() { gate.firstFrameOut = true }
    // Once the boot screen's content is on screen: the other pages and the
    // farewell load their modules from here on, not on the way to that frame.
    function bootContentShown() {
        gate.preloadNow = true
        farewell.active = true
    }

    AppGate { id: gate; objectName: "gate"; anchors.fill: parent }
    Loader {
        id: farewell
        anchors.fill: parent
        z: 1000
        active: false
        asynchronous: true
        source: "qrc:/qt/qml/Tarvolen/Shell/FarewellOverlay.qml"
    }
}
