import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

Button {
    id: root
    property string label
    property string iconName: "key-round"
    Accessible.role: Accessible.Button
    Accessible.name: label
    activeFocusOnTab: true
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; root.clicked() } }
    FocusRing { cornerRadius: 14 }
    topPadding: 14; bottomPadding: 14; leftPadding: 18; rightPadding: 18
    contentItem: Row {
        spacing: 8
        Icon { name: root.iconName; size: 18; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
        Text { text: root.label; color: Theme.accentColor; font.family: "Inter"; font.pixelSize: 15; font.weight: 700; anchors.verticalCenter: parent.verticalCenter }
    }
    background: Rectangle { radius: 14; color: root.down ? Theme.alpha(Theme.accentColor, 0.16) : Theme.alpha(Theme.accentColor, root.hovered ? 0.10 : 0.0) }
}
