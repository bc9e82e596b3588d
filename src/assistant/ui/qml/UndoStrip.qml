import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The offer to take the last change back.
Rectangle {
    id: root
    property string text
    signal undoTapped()
    implicitHeight: row.implicitHeight + 20
    radius: 14
    color: Theme.glassFill
    border.width: 1; border.color: Theme.glassEdge
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14; anchors.rightMargin: 10
        spacing: 10
        KitText {
            objectName: "undoText"
            Layout.fillWidth: true
            role: "body"; wrapMode: Text.Wrap; maximumLineCount: 2
            text: root.text
        }
        PressScale {
            objectName: "undoButton"
            tappable: true
            implicitWidth: undoLabel.implicitWidth + 20
            implicitHeight: 36
            onTapped: root.undoTapped()
            Text {
                id: undoLabel
                anchors.centerIn: parent
                text: "Отменить"
                color: Theme.dark ? Theme.accentBright : Theme.accentColor
                font.family: "Inter"; font.pixelSize: 13; font.weight: 700
            }
        }
    }
}
