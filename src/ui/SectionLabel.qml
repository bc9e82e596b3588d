import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// An upper-case overline with an optional badge and a hairline to the end.
Item {
    id: root
    property string title
    property string badge
    property color colour: Theme.warningColor
    implicitWidth: 300
    implicitHeight: row.implicitHeight + 14
    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 3; rightMargin: 3; topMargin: 4 }
        spacing: 0
        KitText { role: "kicker"; colour: Theme.textSecondary; text: root.title.toUpperCase(); elide: Text.ElideNone }
        Item { visible: root.badge.length > 0; implicitWidth: 9 }
        Rectangle {
            visible: root.badge.length > 0
            implicitWidth: badgeText.implicitWidth + 16
            implicitHeight: badgeText.implicitHeight + 4
            radius: height / 2
            color: Theme.alpha(root.colour, 0.10)
            border.width: 0.8; border.color: Theme.alpha(root.colour, 0.28)
            KitText { id: badgeText; anchors.centerIn: parent; role: "caption"; styleWeight: 800; colour: root.colour; text: root.badge }
        }
        Item { implicitWidth: 11 }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.alpha(Theme.hairline, 0.5) }
    }
}
