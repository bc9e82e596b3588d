import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

RowLayout {
    id: root
    property string text
    property color colour: Theme.textSecondary
    spacing: 8
    Icon { name: "calendar"; size: 16; colour: root.colour }
    KitText { Layout.fillWidth: true; role: "label"; styleWeight: 700; maximumLineCount: 1; elide: Text.ElideRight; colour: root.colour; text: root.text }
    KitText { role: "caption"; colour: Theme.textSecondary; text: "сдача" }
}
