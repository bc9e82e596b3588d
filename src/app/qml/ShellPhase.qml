import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Reminders
import Tarvolen.App
import Tarvolen.Onboarding

// The main layout behind the gate. Its own file, so the shell is compiled only
// when the gate asks for it and not before the boot screen's first frame.
Item {
    id: phase
    required property AppGateState gateState
    // Once the screensaver covers the window the layout under it is not drawn
    // (a fully transparent item is skipped, and keeps its focus and state):
    // each of the screensaver's frames would redraw the whole shell beneath.
    readonly property bool underScreensaver: screensaver.item !== null && screensaver.item.showing === true
    AppShell { id: shell; anchors.fill: parent; opacity: phase.underScreensaver ? 0 : 1; Component.onCompleted: ServicesReady.noteShellShown() }
    // Presses, drags and wheel turns count as activity; hovering does not.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => { phase.gateState.noteActivity(); wheel.accepted = false }
    }
    TapHandler { gesturePolicy: TapHandler.DragThreshold; grabPermissions: PointerHandler.ApprovesTakeOverByAnything; onPressedChanged: phase.gateState.noteActivity() }
    // The cat over every section, under the signal cards and the screensaver.
    // The tour lies in the shell's own overlay, below this layer, and covers
    // the whole window: the cat steps out while it is shown (its state goes on).
    Loader {
        objectName: "mascotLoader"
        anchors.fill: parent
        z: 800
        active: !WindowTray.compactMode
        visible: !Tour.shown
        source: "qrc:/qt/qml/Tarvolen/Mascot/MascotOverlay.qml"
        // Under the screensaver nobody sees the cat: it draws nothing.
        onLoaded: item.covered = Qt.binding(() => phase.gateState.screensaverShown)
    }
    // Signal cards above the shell; whatever the gate draws over the phase
    // (the lock, the screensaver) covers them too.
    SignalPopupLayer { anchors.fill: parent; z: 900; opacity: phase.underScreensaver ? 0 : 1; uiScale: WindowTray.compactMode ? 1 : Appearance.uiScale }
    // The idle screensaver: it puts itself above every pop-up of the window.
    Loader {
        id: screensaver
        objectName: "screensaverLoader"
        anchors.fill: parent
        z: 1000
        source: "qrc:/qt/qml/Tarvolen/Time/ScreensaverOverlay.qml"
        onLoaded: item.active = Qt.binding(() => phase.gateState.screensaverShown)
        Connections {
            target: screensaver.item
            ignoreUnknownSignals: true
            function onWake() { phase.gateState.wakeFromIdle() }
        }
    }
}
