import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// Who or what brought how much, largest first, with a folded rest row.
// items: [{label, value, valueText, colour, note}]
Column {
    id: root
    property var items: []
    property int maxRows: 5
    property string restLabel: ""
    property bool compactValues: false
    // The minimal density draws no bars; notes still show.
    property bool showBars: !UiDensity.minimal
    property color trackColour: Theme.alpha(Theme.textSecondary, 0.12)
    property string labelRole: "label"
    property string valueRole: "label"
    property string noteRole: "caption"
    readonly property var rows: Kit.rankedRows(items, maxRows, restLabel, compactValues)
    spacing: 14
    Repeater {
        model: root.rows
        Column {
            width: root.width
            RowLayout {
                width: parent.width
                spacing: 10
                KitText { Layout.fillWidth: true; Layout.alignment: Qt.AlignBottom; role: root.labelRole; text: modelData.label; maximumLineCount: 1 }
                KitText { Layout.alignment: Qt.AlignBottom; role: root.valueRole; text: modelData.valueText }
            }
            Item { visible: root.showBars; width: 1; height: 6 }
            Rectangle {
                objectName: "track"
                visible: root.showBars
                width: parent.width; height: 7; radius: 3.5
                color: root.trackColour
                Rectangle {
                    objectName: "fill"
                    width: parent.width * modelData.fraction; height: 7; radius: 3.5
                    visible: width > 0
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.alpha(modelData.colour, 0.75) }
                        GradientStop { position: 1; color: modelData.colour }
                    }
                }
            }
            Item { visible: modelData.note.length > 0; width: 1; height: 5 }
            KitText { visible: modelData.note.length > 0; width: parent.width; role: root.noteRole; colour: Theme.textSecondary; text: modelData.note; maximumLineCount: 1 }
        }
    }
}
