import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.App

// The one window: the root gate over the app background, the farewell on top.
ApplicationWindow {
    id: window
    width: 1280
    height: 800
    minimumWidth: 320
    minimumHeight: 158
    visible: false
    title: "ТАРВОЛЕН"
    color: Theme.backgroundBottom

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backgroundTop }
            GradientStop { position: 1; color: Theme.backgroundBottom }
        }
    }
    AppGate { id: gate; anchors.fill: parent }
    FarewellOverlay {}
}
