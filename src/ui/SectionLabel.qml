import QtQuick
import Tarvolen.Ui

// An upper-case overline with an optional badge and a hairline to the end.
// Where the title and the badge do not fit on one line, the badge goes under the title.
Item {
    id: root
    property string title
    property string badge
    property color colour: Theme.warningColor
    readonly property bool badgeBelow: badgeBox.visible && titleText.implicitWidth + 9 + badgeBox.implicitWidth + 11 > width - 6
    implicitWidth: 300
    implicitHeight: 4 + (badgeBelow ? titleText.implicitHeight + 4 + badgeBox.implicitHeight
                                    : Math.max(titleText.implicitHeight, badgeBox.visible ? badgeBox.implicitHeight : 0)) + 10
    readonly property real lineHeight: badgeBelow ? titleText.implicitHeight : Math.max(titleText.implicitHeight, badgeBox.visible ? badgeBox.implicitHeight : 0)
    KitText {
        id: titleText
        x: 3; y: 4 + (root.lineHeight - implicitHeight) / 2
        width: Math.min(implicitWidth, Math.max(0, root.width - 6))
        role: "kicker"; colour: Theme.textSecondary; text: root.title.toUpperCase(); elide: Text.ElideNone; wrapMode: Text.WordWrap
    }
    Rectangle {
        id: badgeBox
        visible: root.badge.length > 0
        x: root.badgeBelow ? 3 : titleText.x + titleText.implicitWidth + 9
        y: root.badgeBelow ? titleText.y + titleText.height + 4 : 4 + (root.lineHeight - height) / 2
        implicitWidth: badgeText.implicitWidth + 16
        implicitHeight: badgeText.implicitHeight + 4
        width: Math.min(implicitWidth, Math.max(0, root.width - 6))
        height: implicitHeight
        radius: height / 2
        color: Theme.alpha(root.colour, 0.10)
        border.width: 0.8; border.color: Theme.alpha(root.colour, 0.28)
        KitText { id: badgeText; anchors.centerIn: parent; role: "caption"; styleWeight: 800; colour: root.colour; text: root.badge }
    }
    Rectangle {
        readonly property real from: (badgeBox.visible && !root.badgeBelow ? badgeBox.x + badgeBox.width : titleText.x + titleText.width) + 11
        x: from; y: 4 + root.lineHeight / 2
        width: Math.max(0, root.width - 3 - from)
        height: 1; color: Theme.alpha(Theme.hairline, 0.5)
    }
}
