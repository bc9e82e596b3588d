import QtQuick
import Tarvolen.Ui

// A shortcut's key, as the side panel and the shortcut sheet show it.
Rectangle {
    property string text
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: 6
    color: "transparent"
    border.width: 1
    border.color: Theme.glassEdge
    KitText {
        id: label
        anchors.centerIn: parent
        role: "figure"; styleSize: 10; styleWeight: Font.DemiBold
        colour: Theme.textSecondary
        text: parent.text
    }
}
