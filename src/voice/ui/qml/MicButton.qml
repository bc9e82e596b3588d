import QtQuick
import Tarvolen.Ui

// The input box's microphone: hold to talk, swipe up to pin, tap for a
// pinned recording. `voice` is the screen's voice controller (none: idle).
Item {
    id: root
    property var voice: null
    readonly property bool dictating: voice ? voice.dictating : false
    readonly property bool pinned: voice ? voice.dictationPinned : false
    readonly property real pinProgress: voice ? voice.pinProgress : 0
    implicitWidth: 40; implicitHeight: 40
    // Holding needs a pointer; Tab, Space or Enter and a screen reader tap it
    // (start a pinned recording, or end one).
    activeFocusOnTab: !!voice
    Accessible.role: Accessible.Button
    Accessible.name: "Голосовой ввод"
    Accessible.checkable: true
    Accessible.checked: root.dictating
    Accessible.focusable: true
    Accessible.onPressAction: if (root.voice) root.voice.micTapped()
    Accessible.onToggleAction: if (root.voice) root.voice.micTapped()
    Keys.onPressed: (event) => {
        if (root.voice && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            root.voice.micTapped()
        }
    }
    FocusRing { cornerRadius: 20; outset: 0 }

    Rectangle {
        id: ring
        objectName: "micPulse"
        property real t: 0
        anchors.centerIn: parent
        width: 30; height: 30; radius: 15
        color: Theme.accentColor
        visible: root.dictating
        scale: 0.7 + 1.4 * t
        opacity: 0.45 * (1 - t)
        NumberAnimation on t {
            id: pulse
            from: 0; to: 1; duration: 1200; loops: Animation.Infinite
            running: root.dictating && Motion.active
            onRunningChanged: if (!running) ring.t = 0
        }
    }
    Icon {
        objectName: "micIdleIcon"
        anchors.centerIn: parent
        visible: !root.dictating
        name: "mic"; size: 22; colour: Theme.textSecondary
    }
    Rectangle {
        objectName: "micActive"
        anchors.centerIn: parent
        visible: root.dictating
        width: 36; height: 36; radius: 18
        border.width: 1 + root.pinProgress
        border.color: Qt.rgba(1, 1, 1, 0.25 + 0.5 * root.pinProgress)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#6457F5" }
            GradientStop { position: 1; color: "#9A5CF6" }
        }
        Icon {
            anchors.centerIn: parent
            name: root.pinned || root.pinProgress >= 1 ? "pin" : "mic"
            size: 20; colour: "white"
        }
    }
    MouseArea {
        id: area
        objectName: "micArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        pressAndHoldInterval: 350
        property real originY: 0
        property bool held: false
        onPressed: (mouse) => { originY = mouse.y; held = false }
        onPressAndHold: {
            if (!root.voice || !root.voice.canStart) return
            held = true
            root.voice.micLongPressed()
        }
        onPositionChanged: (mouse) => { if (held && root.voice) root.voice.micMoved(mouse.y - originY) }
        onReleased: {
            if (held && root.voice) root.voice.micReleased()
        }
        onClicked: { if (!held && root.voice) root.voice.micTapped() }
    }
}
