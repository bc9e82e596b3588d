import QtQuick
import Tarvolen.Ui

// Left of the input box: wake-phrase listening on (accent) or off (muted).
PressScale {
    id: root
    property var voice: null
    readonly property bool on: voice ? voice.wakeMode : false
    implicitWidth: 46; implicitHeight: 46
    tappable: voice !== null
    accessibleName: "Голосовой вызов"
    onTapped: voice.wakeToggleTapped()
    Rectangle {
        anchors.fill: parent
        radius: 23
        color: root.on ? Theme.alpha(Theme.accentColor, 0.18) : Theme.inputFill
        border.width: 1
        border.color: root.on ? Theme.alpha(Theme.accentColor, 0.6) : Theme.glassEdge
    }
    Icon {
        objectName: "wakeIcon"
        anchors.centerIn: parent
        name: root.on ? "audio-lines" : "ear"
        size: 20
        colour: root.on ? Theme.accentBright : Theme.textSecondary
    }
}
