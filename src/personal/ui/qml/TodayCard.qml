import QtQuick
import Tarvolen.Ui

// "Сегодня": overdue and today's open items, or the nearest one ahead.
Item {
    id: root
    property var vm
    readonly property bool narrow: vm.narrow
    signal editRequested(real id)
    implicitHeight: narrow ? narrowCard.implicitHeight : wideCard.implicitHeight

    Component {
        id: body
        Column {
            spacing: 10
            Item {
                width: parent.width; height: 24
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { name: "sun"; size: 18; colour: "#F5A623" }
                    KitText { role: root.narrow ? "kicker" : "heading"; text: root.narrow ? "СЕГОДНЯ" : "Сегодня" }
                }
                KitText { objectName: "todayDate"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "caption"
                          text: root.vm.todayDateText; colour: root.narrow ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textSecondary }
            }
            Row {
                visible: root.vm.todayCount > 0
                spacing: 10
                KitText { objectName: "todayFigure"; role: "display"; text: String(root.vm.todayCount)
                          colour: root.vm.todayOverdue > 0 ? "#FF5A6A" : "#F5A623" }
                KitText { objectName: "todaySummary"; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; width: Math.max(0, parent.parent.width - 60)
                          wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.vm.todaySummary }
            }
            Repeater {
                model: root.vm.todayRows
                Item {
                    required property var modelData
                    objectName: "todayRow"
                    width: parent.width
                    height: Math.max(36, rowTitle.implicitHeight + 8)
                    HoverRow { anchors.fill: parent; visible: !root.narrow }
                    TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.editRequested(modelData.id) }
                    DoneToggle { id: toggle; anchors.verticalCenter: parent.verticalCenter; narrow: root.narrow; done: modelData.done; onTapped: root.vm.toggleDone(modelData.id) }
                    KitText {
                        id: rowTitle
                        anchors.left: toggle.right; anchors.leftMargin: 11
                        anchors.right: due.left; anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        role: "label"; text: modelData.title
                        wrapMode: Text.Wrap; maximumLineCount: root.narrow ? 2 : 1; elide: Text.ElideRight
                    }
                    KitText {
                        id: due
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width * 0.4)
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap; maximumLineCount: root.narrow ? 2 : 1; elide: Text.ElideRight
                        role: "caption"; styleWeight: 700; text: modelData.dueText
                        colour: modelData.dueColour ? modelData.dueColour : Theme.textSecondary
                    }
                }
            }
            KitText { objectName: "todayMore"; visible: text !== ""; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.vm.todayMore }
            Column {
                visible: root.vm.todayCount === 0
                width: parent.width
                spacing: 4
                KitText { role: "label"; text: "На сегодня ничего не назначено" }
                KitText { objectName: "todayNearest"; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.vm.todayNearest }
            }
        }
    }
    SectionCard {
        id: wideCard
        visible: !root.narrow
        width: root.width
        padding: 20
        Loader { width: wideCard.width - 40; active: !root.narrow; sourceComponent: body }
    }
    SurfaceCard {
        id: narrowCard
        visible: root.narrow
        width: root.width
        radius: 26
        padding: 17
        Loader { width: narrowCard.width - 34; active: root.narrow; sourceComponent: body }
    }
}
