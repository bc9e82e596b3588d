import QtQuick
import Tarvolen.Ui

// A quiet pill: icon and text.
Rectangle {
    property string icon
    property string text
    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.inputFill
    border.width: 1; border.color: Theme.glassEdge
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon { name: parent.parent.icon; size: 13; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        KitText { role: "captionLarge"; colour: Theme.textSecondary; text: parent.parent.text; anchors.verticalCenter: parent.verticalCenter }
    }
}
