import QtQuick
import Tarvolen.Ui

// The small violet "Выплатил" pill; `shown` fades it in and out.
Rectangle {
    id: root
    property bool shown: true
    signal tapped()
    objectName: "payPill"
    implicitWidth: label.implicitWidth + 20
    implicitHeight: 26
    radius: 13
    color: Theme.alpha(TeamPalette.accent, 0.18)
    border.color: Theme.alpha(TeamPalette.accent, 0.5)
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 140 } }
    KitText { id: label; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: TeamPalette.accent; text: "Выплатил" }
    TapArea { anchors.fill: parent; enabled: root.shown; cursorShape: Qt.PointingHandCursor; onActivated: root.tapped() }
}
