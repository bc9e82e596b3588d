import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A selectable tile of the scheme wizard.
PressScale {
    id: t
    property string title
    property string shortText
    property string description
    property string third
    property bool selected: false
    tappable: true
    implicitHeight: col.implicitHeight + 20
    Rectangle { anchors.fill: parent; radius: 14; color: t.selected ? Theme.alpha("#6E59F0", 0.14) : Theme.inputFill
        border.width: t.selected ? 1.2 : 0.6; border.color: t.selected ? "#6E59F0" : Theme.glassEdge }
    Column { id: col; x: 12; y: 10; width: parent.width - 24; spacing: 3
        RowLayout { width: parent.width
            KitText { Layout.fillWidth: true; role: "label"; colour: t.selected ? "#7B6BFF" : Theme.textPrimary; text: t.title; elide: Text.ElideRight }
            KitText { visible: t.shortText !== ""; role: "label"; styleSize: 13; styleWeight: 700; colour: t.selected ? "#7B6BFF" : Theme.textSecondary; text: t.shortText }
            Icon { visible: t.selected; name: "check"; size: 16; colour: "#7B6BFF" } }
        KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: t.description }
        KitText { visible: t.third !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: t.third } }
}
