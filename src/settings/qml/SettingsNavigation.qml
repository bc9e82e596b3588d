import QtQuick
import Tarvolen.Ui

// Every settings section in its titled group, then the trash.
SectionCard {
    id: nav
    // A row was tapped, the current one included.
    signal chosen(string key)
    required property var hub
    padding: 0
    implicitHeight: col.implicitHeight + 22

    component NavRow: Rectangle {
        id: row
        required property var section
        readonly property bool selected: nav.hub.section === section.key
        readonly property color highlight: section.destructive ? Theme.dangerColor : Theme.accentColor
        objectName: "nav_" + section.key
        width: parent.width
        height: inner.implicitHeight + 16
        radius: 14
        color: selected ? Theme.alpha(highlight, 0.12) : (area.containsMouse ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent")
        Row {
            id: inner
            x: 12; y: 8
            width: row.width - 24
            spacing: 12
            Icon { name: row.section.icon; size: 18; colour: row.selected ? row.highlight : Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: parent.width - 30
                spacing: 1
                KitText { role: "labelLarge"; text: row.section.label; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
                KitText {
                    objectName: "subtitle"
                    visible: row.selected
                    role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                    text: row.section.subtitle; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1
                }
            }
        }
        TapArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: { nav.hub.selectSection(row.section.key); nav.chosen(row.section.key) } }
    }

    Column {
        id: col
        x: 8; y: 12
        width: nav.width - 16
        spacing: 2
        Repeater {
            model: nav.hub.groups
            Column {
                required property var modelData
                required property int index
                width: col.width
                spacing: 2
                Item { width: 1; height: index === 0 ? 2 : 12 }
                KitText { x: 14; role: "kickerLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.title; bottomPadding: 5 }
                Repeater {
                    model: modelData.rows
                    NavRow { required property var modelData; section: modelData }
                }
            }
        }
        Item {
            width: col.width; height: 25
            Rectangle { x: 10; y: 14; width: parent.width - 20; height: 1; color: Theme.hairline }
        }
        NavRow { section: nav.hub.trash }
    }
}
