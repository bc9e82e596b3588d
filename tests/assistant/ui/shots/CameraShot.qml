import QtQuick
import Tarvolen.Ui
import Tarvolen.Assistant

// The camera page over a plain backdrop, for the screenshot harness
// (tarvolen-screenshot tests/assistant/ui/shots/CameraShot.qml).
Rectangle {
    width: 1280; height: 800
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.backgroundTop }
        GradientStop { position: 1; color: Theme.backgroundBottom }
    }
    CameraPage { id: page; folder: "/nonexistent" }
    Timer { interval: 50; running: true; onTriggered: page.open() }
}
