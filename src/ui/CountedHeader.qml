import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A small header over a list of findings, with a count badge.
RowLayout {
    id: root
    property int count: 0
    property bool large: false
    property string title
    spacing: 8
    Icon { name: "sparkles"; size: root.large ? 15 : 16; colour: Theme.accentBright }
    KitText { Layout.fillWidth: true; role: root.large ? "kickerLarge" : "kicker"; colour: Theme.textSecondary
              text: root.title; wrapMode: Text.Wrap; maximumLineCount: 2 }
    Rectangle {
        visible: root.count > 0
        implicitWidth: fig.implicitWidth + 16; implicitHeight: fig.implicitHeight + 4
        radius: height / 2
        color: Theme.alpha(Theme.accentColor, 0.16)
        Figure { id: fig; anchors.centerIn: parent; text: String(root.count); colour: Theme.accentBright
                 size: root.large ? TextStyles.enlargedSize(11) : 11 }
    }
}
