import QtQuick
import Tarvolen.Ui

Rectangle {
    id: button
    property string text
    property bool primary: true
    signal clicked()
    width: label.implicitWidth + 40; height: 44; radius: 22
    color: primary ? Theme.accentColor : Theme.glassFill
    border.width: primary ? 0 : 1; border.color: Theme.glassEdge
    scale: area.pressed ? 0.97 : 1
    KitText { id: label; anchors.centerIn: parent; role: "labelLarge"; colour: button.primary ? "white" : Theme.textPrimary; text: button.text }
    TapArea { id: area; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: button.clicked() }
}
