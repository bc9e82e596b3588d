import QtQuick
import Tarvolen.Ui

// "Боевые шаблоны заказов": the pill that opens the six ready briefs.
PressScale {
    id: root
    property bool large: false
    property bool wide: false // a row across the column with a chevron
    tappable: true
    implicitWidth: wide ? 300 : content.implicitWidth + 32
    implicitHeight: Math.max(large ? 40 : 38, content.implicitHeight + 18)
    Rectangle {
        anchors.fill: parent
        radius: root.wide ? 14 : height / 2
        color: Theme.alpha("#6E59F0", 0.12)
        border.width: 1; border.color: Theme.alpha("#6E59F0", 0.45)
    }
    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: root.wide ? 14 : (root.width - implicitWidth) / 2
        spacing: 8
        Icon { anchors.verticalCenter: parent.verticalCenter; name: "layout-template"; size: 16; colour: Theme.accentBright }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            width: root.wide ? root.width - 28 - 16 - 16 - 24 : implicitWidth
            role: root.large ? "captionLarge" : "label"; colour: Theme.accentBright
            text: "Боевые шаблоны заказов"
        }
        Icon { visible: root.wide; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 16; colour: Theme.accentBright }
    }
}
