import QtQuick
import Tarvolen.Ui

// One column of the important section: its header with a note and a count
// pill, a line, then sub-headers and row cards that scroll.
SectionCard {
    id: column
    property string icon
    property string title
    property string note
    property int count: 0
    property color accent: "#F5A623"
    // The rows (a RowListModel): each row's `view` is a sub-header ({header: true}),
    // a row card, or a lead ({lead: entry}) drawn by `leadDelegate`.
    property var rows: null
    property bool empty: false
    property string emptyTitle
    property string emptyHint
    // What stands above the rows (the findings' heading of the feed column).
    property Component prelude: null
    // Draws a lead row, with its entry as the Loader's `lead` (the feed column's findings).
    property Component leadDelegate: null
    signal rowTapped(var item)
    padding: 18

    Row {
        id: head
        width: parent.width
        spacing: 9
        Icon { id: headIcon; name: column.icon; size: 18; colour: column.accent; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            id: headTitle
            role: "headingLarge"; text: column.title
            // The title keeps its room; the note gives way first.
            width: Math.min(implicitWidth, head.width - headIcon.width - pillBox.width - 2 * head.spacing)
            elide: Text.ElideRight; maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            width: Math.max(0, head.width - headIcon.width - headTitle.width - noteText.width - pillBox.width - 4 * head.spacing)
            height: 1
        }
        KitText {
            id: noteText
            objectName: "columnNote"
            visible: column.note !== ""
            // Measured apart: reading its own implicitWidth here loops (and can
            // crash) when the column is hidden or shrunk as its section is left.
            width: column.note !== "" ? Math.max(0, Math.min(Math.ceil(noteMetrics.advanceWidth), head.width - headIcon.width - headTitle.width - pillBox.width - 4 * head.spacing)) : 0
            elide: Text.ElideRight; maximumLineCount: 1
            role: "caption"; styleWeight: 600; colour: column.accent; text: column.note
            anchors.verticalCenter: parent.verticalCenter
            TextMetrics { id: noteMetrics; font: noteText.font; text: column.note }
        }
        Rectangle {
            id: pillBox
            objectName: "countPill"
            width: pillText.implicitWidth + 18; height: pillText.implicitHeight + 6
            radius: height / 2
            color: Theme.alpha(column.accent, 0.15)
            anchors.verticalCenter: parent.verticalCenter
            KitText { id: pillText; objectName: "countText"; anchors.centerIn: parent; role: "label"; styleWeight: 700; colour: column.accent; text: String(column.count) }
        }
    }
    Rectangle { id: line; y: head.height + 12; width: parent.width; height: 1; color: Theme.glassEdge }

    ImportantEmptyState {
        visible: column.empty
        objectName: "columnEmpty"
        anchors { top: line.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        compact: true
        icon: column.icon; title: column.emptyTitle; hint: column.emptyHint
    }
    // Rows are made as they scroll into view, none ahead in a buffer: a
    // column of a large business holds hundreds of them.
    ListView {
        id: list
        visible: !column.empty
        anchors { top: line.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 8
        reuseItems: true
        cacheBuffer: 0
        header: Loader {
            width: list.width
            sourceComponent: column.prelude
            active: column.prelude !== null
            visible: active
            // The header's own gap to the first row, as the column's spacing gave it.
            height: active && item ? item.implicitHeight + list.spacing : 0
        }
        footer: Item { width: list.width; height: 4 }
        model: column.rows
        // Each row makes only what its kind draws: a lead, a sub-header or a row card.
        delegate: Item {
            id: entry
            required property var view
            readonly property bool isLead: view.lead !== undefined
            readonly property bool isHeader: view.header === true
            width: list.width
            height: shown.height
            Component {
                id: headerRow
                Item {
                    implicitHeight: headerText.implicitHeight + 8
                    KitText {
                        id: headerText
                        y: 6
                        width: parent.width; elide: Text.ElideRight; maximumLineCount: 1
                        role: "kickerLarge"
                        colour: entry.view.colour === "" ? Theme.alpha(Theme.textSecondary, 0.55)
                              : entry.view.colour === "secondary" ? Theme.textSecondary : entry.view.colour
                        text: entry.view.text
                    }
                }
            }
            Component {
                id: cardRow
                CentreRowCard {
                    item: entry.view
                    onTapped: column.rowTapped(entry.view)
                }
            }
            Loader {
                id: shown
                readonly property var lead: entry.isLead ? entry.view.lead : null
                width: parent.width
                height: item ? item.implicitHeight : 0
                sourceComponent: entry.isLead ? column.leadDelegate : entry.isHeader ? headerRow : cardRow
            }
        }
    }
}
