import QtQuick
import Tarvolen.Ui

Rectangle {
    id: row
    property string icon
    property string title
    property string subtitle
    signal tapped()
    implicitHeight: inner.implicitHeight + 24
    radius: 14
    color: area.containsMouse ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent"
    Row {
        id: inner
        x: 12; y: 12
        width: row.width - 24
        spacing: 12
        Rectangle {
            width: 36; height: 36; radius: 14
            color: Theme.alpha(Theme.accentColor, 0.14)
            Icon { anchors.centerIn: parent; name: row.icon; size: 19; colour: Theme.accentColor }
        }
        Column {
            width: parent.width - 36 - 20 - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText { role: "body"; text: row.title; width: parent.width; elide: Text.ElideRight }
            KitText { visible: row.subtitle.length > 0; role: "caption"; colour: Theme.textSecondary; text: row.subtitle; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
        }
        Icon { name: "chevron-right"; size: 20; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
    }
    TapArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: row.tapped() }
}
