import QtQuick
import Tarvolen.Ui

// The full-width button of the payment prompt and the result cards: primary
// (the violet gradient), danger (red outline) or plain.
PressScale {
    id: root
    property string label
    property bool primary: false
    property bool danger: false
    tappable: true
    implicitWidth: 120
    implicitHeight: caption.implicitHeight + 30

    SoftShadow {
        visible: root.primary
        colour: Theme.alpha(Theme.accentColor, 0.32); offsetY: 6; blur: 16; spreadPx: -2; radius: 14
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.danger ? Theme.alpha(Theme.dangerColor, 0.10) : Theme.inputFill
        border.width: root.primary ? 0 : 1
        border.color: root.danger ? Theme.alpha(Theme.dangerColor, 0.45) : Theme.glassEdge
        gradient: root.primary ? fill : null
        Gradient {
            id: fill
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#6457F5" }
            GradientStop { position: 1; color: "#9A5CF6" }
        }
    }
    KitText {
        id: caption
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 24)
        horizontalAlignment: Text.AlignHCenter
        role: "label"
        styleWeight: 700
        styleSize: root.primary ? 15 : 14
        colour: root.primary ? "white" : (root.danger ? Theme.dangerColor : Theme.textPrimary)
        wrapMode: Text.Wrap; maximumLineCount: 2
        text: root.label
    }
}
