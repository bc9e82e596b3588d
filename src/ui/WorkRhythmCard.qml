import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A heat map of whole weeks, Monday first, with the weekday initials under
// it: `values` one per day, `labels` the tooltip of each day (none when empty).
Item {
    id: root
    property var values: []
    property var labels: []
    readonly property var opacities: Kit.rhythmOpacities(values || [])
    readonly property int rows: Math.floor(opacities.length / 7)
    readonly property real gap: 5
    readonly property real labelRow: 18

    visible: rows > 0
    implicitWidth: rows > 0 ? 7 * 26 + 6 * gap : 0
    implicitHeight: rows > 0 ? rows * 22 + (rows - 1) * gap + gap + labelRow : 0

    Item {
        id: grid
        width: parent.width
        height: Math.max(0, parent.height - root.labelRow - root.gap)
        Repeater {
            model: root.rows * 7
            Rectangle {
                id: cell
                objectName: "rhythmCell" + index
                readonly property string tip: root.labels && root.labels[index] ? String(root.labels[index]) : ""
                readonly property int week: Math.floor(index / 7)
                readonly property int weekday: index % 7
                width: (grid.width - 6 * root.gap) / 7
                height: (grid.height - (root.rows - 1) * root.gap) / root.rows
                x: weekday * (width + root.gap)
                y: week * (height + root.gap)
                radius: 5
                color: Theme.alpha(Theme.accentColor, root.opacities[index])
                readonly property bool tipShown: hover.hovered && tip.length > 0
                HoverHandler { id: hover; enabled: cell.tip.length > 0 }
                ToolTip.visible: tipShown
                ToolTip.delay: 220
                ToolTip.text: tip
            }
        }
    }
    Row {
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.labelRow
        Repeater {
            model: ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"]
            Item {
                width: (root.width + root.gap) / 7
                height: root.labelRow
                KitText {
                    // Centred under its column (the column is narrower by one gap).
                    x: (parent.width - root.gap - width) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                    text: modelData
                }
            }
        }
    }
}
