import QtQuick
import Tarvolen.Ui

// The calm state of a tab or a column: the icon in a soft violet circle, a
// title and a hint, centred. `compact` is the section's smaller form.
Item {
    id: root
    property string icon: "bell"
    property string title
    property string hint
    property bool compact: false
    readonly property color violet: "#6E59F0"
    implicitHeight: col.implicitHeight + 32
    Column {
        id: col
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: root.compact ? 12 : 40; rightMargin: root.compact ? 12 : 40 }
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.compact ? 58 : 72; height: width; radius: width / 2
            color: Theme.alpha(root.violet, 0.10)
            border.width: 1; border.color: Theme.alpha(root.violet, root.compact ? 0.22 : 0.25)
            Icon { anchors.centerIn: parent; name: root.icon; size: root.compact ? 26 : 30; colour: root.violet }
        }
        Item { width: 1; height: root.compact ? 14 : 18 }
        KitText {
            objectName: "emptyTitle"
            width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
            role: root.compact ? "headingLarge" : "title"; text: root.title
        }
        Item { width: 1; height: root.compact ? 6 : 8 }
        KitText {
            width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
            role: "body"; styleSize: root.compact ? 14 : 0; colour: Theme.textSecondary; text: root.hint
        }
    }
}
