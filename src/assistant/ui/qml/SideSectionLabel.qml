import QtQuick
import Tarvolen.Ui

// A heading of the side column: an accent icon and the text in capitals.
Row {
    property string text
    property string icon
    spacing: 8
    topPadding: 8
    Icon { anchors.verticalCenter: parent.verticalCenter; name: parent.icon; size: 14; colour: Theme.accentBright }
    KitText { anchors.verticalCenter: parent.verticalCenter; role: "kickerLarge"; colour: Theme.textSecondary; text: parent.text.toUpperCase() }
}
