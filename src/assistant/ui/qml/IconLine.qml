import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A small icon and one line of caption text after it.
RowLayout {
    property string icon
    property string text
    Layout.fillWidth: true
    spacing: 6
    Icon { name: parent.icon; size: 13; colour: Theme.textSecondary }
    KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1; text: parent.text }
}
