import QtQuick
import Tarvolen.Ui

// A sample phrase: a tap puts it into the input line, nothing is sent.
PressScale {
    id: root
    property string phrase
    tappable: true
    implicitWidth: label.implicitWidth + 28
    implicitHeight: Math.max(34, label.implicitHeight + 16)
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.inputFill
        border.width: 1; border.color: Theme.glassEdge
    }
    KitText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 28)
        role: "caption"; colour: Theme.textSecondary
        text: "«" + root.phrase + "»"
    }
}
