import QtQuick
import Tarvolen.Ui

// A section whose screen comes with a later part of the app: its title and
// an honest note, nothing about its state.
Item {
    id: root
    property string title
    implicitHeight: note.height
    Rectangle {
        id: note
        objectName: "inWorkNote"
        width: Math.min(parent.width, 720)
        height: body.implicitHeight + 36
        radius: 20
        color: Theme.glassFill
        border.width: 1; border.color: Theme.glassEdge
        Row {
            id: body
            x: 20; anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            Icon { name: "construction"; size: 22; colour: Theme.warningColor; anchors.verticalCenter: parent.verticalCenter }
            Column {
                spacing: 4
                width: note.width - 76
                KitText { role: "labelLarge"; text: "раздел в работе" }
                KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "«" + root.title + "» появится в одной из следующих сборок." }
            }
        }
    }
}
