import QtQuick
import Tarvolen.Ui

// A compact row of tab pills.
Rectangle {
    id: root
    property var labels: []
    property int selectedIndex: 0
    signal changed(int index)
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 12
    color: Theme.alpha("white", 0.02)
    border.width: 1; border.color: Theme.glassEdge
    Row {
        id: row
        x: 3; y: 3
        Repeater {
            model: root.labels
            TabPill { label: modelData; selected: index === root.selectedIndex; onTapped: root.changed(index) }
        }
    }
}
