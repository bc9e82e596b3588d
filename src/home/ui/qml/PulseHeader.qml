import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// Block 0: the greeting with the scope chip, the date line, the period switch.
Item {
    id: root
    property var vm
    implicitHeight: row.implicitHeight
    RowLayout {
        id: row
        width: parent.width
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                KitText {
                    objectName: "pulseGreeting"
                    Layout.fillWidth: true; Layout.maximumWidth: implicitWidth + 1
                    role: "title"; text: root.vm.header.greeting || ""; maximumLineCount: 2; wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "scopeChip"
                    implicitWidth: chipText.implicitWidth + 16; implicitHeight: chipText.implicitHeight + 6
                    radius: height / 2
                    color: Theme.alpha(Theme.textSecondary, 0.08)
                    border.width: 0.6; border.color: Theme.glassEdge
                    KitText { id: chipText; anchors.centerIn: parent; role: "caption"; colour: Theme.textSecondary; text: root.vm.header.chip || "" }
                }
                Item { Layout.fillWidth: true }
            }
            KitText {
                objectName: "pulseDateLine"
                Layout.fillWidth: true
                role: "body"; colour: Theme.textSecondary; text: root.vm.header.dateLine || ""
                maximumLineCount: 2; wrapMode: Text.Wrap
            }
        }
        SegmentedTabs {
            objectName: "periodTabs"
            Layout.alignment: Qt.AlignTop
            labels: root.vm.periodLabels
            selectedIndex: root.vm.period
            onChanged: (i) => root.vm.period = i
        }
    }
}
