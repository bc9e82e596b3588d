import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Time

// The order card's "Работа над заказом": timer, stage, totals per stage and
// the hour rate; manual hours and focus mode while no session of this order runs.
SurfaceCard {
    id: root
    objectName: "orderTimeSection"
    property alias orderId: vm.orderId
    property alias order: vm.order
    property alias state: vm
    readonly property color runningInk: Theme.warningInk
    // The sheet and the dialog stand over the whole window, not the card.
    readonly property Item windowOverlay: T.Overlay.overlay
    implicitHeight: body.implicitHeight + 2 * padding

    OrderTimeState { id: vm }

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            KitText { role: "heading"; text: "Работа над заказом"; Layout.fillWidth: !vm.running; elide: Text.ElideRight }
            Rectangle { objectName: "runningDot"; visible: vm.running; width: 8; height: 8; radius: 4; color: Theme.warningColor }
            KitText { visible: vm.running; role: "label"; styleWeight: 600; colour: root.runningInk; text: "идёт"; Layout.fillWidth: true }
            PillChip {
                objectName: "addHours"
                visible: !vm.running
                label: "+ Часы"; tight: true
                onTapped: hoursDialog.openFresh()
            }
        }

        // The stage the time goes to.
        Item {
            objectName: "stageRow"
            Layout.fillWidth: true
            implicitHeight: stageLine.implicitHeight + 8
            RowLayout {
                id: stageLine
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 6
                KitText { role: "label"; colour: Theme.textSecondary; text: vm.running ? "Этап:" : "Над чем:"; Layout.alignment: Qt.AlignTop }
                KitText {
                    objectName: "stageLabel"
                    Layout.fillWidth: true
                    role: "label"; styleWeight: 600
                    colour: vm.running ? Theme.textPrimary : Theme.accentBright
                    text: vm.stageLabel
                    wrapMode: Text.Wrap; maximumLineCount: vm.running ? 2 : 1; elide: Text.ElideRight
                }
                Icon { visible: !vm.running; name: "chevron-down"; size: 16; colour: Theme.accentBright }
            }
            TapArea {
                anchors.fill: parent
                enabled: !vm.running
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onActivated: stageSheet.openFor(vm.stageOptions())
            }
        }

        Figure {
            objectName: "figure"
            text: vm.figureText
            size: 36; weight: 800
            colour: vm.running ? root.runningInk : Theme.textPrimary
            maxWidth: body.width
        }
        KitText { objectName: "figureCaption"; role: "caption"; colour: Theme.textSecondary; text: vm.figureCaption }
        KitText {
            objectName: "rateLine"
            visible: vm.rateText !== ""
            Layout.fillWidth: true; wrapMode: Text.Wrap
            role: "label"; colour: Theme.successInk; text: vm.rateText
        }

        PressScale {
            id: toggleButton
            objectName: "toggleButton"
            Layout.fillWidth: true
            implicitHeight: 48
            tappable: !vm.busy
            opacity: vm.busy ? 0.7 : 1
            onTapped: vm.toggle()
            Rectangle { anchors.fill: parent; radius: height / 2; color: vm.running ? Theme.dangerColor : Theme.accentColor }
            Row {
                anchors.centerIn: parent
                spacing: 8
                Icon { name: vm.running ? "square" : "play"; size: 18; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "toggleLabel"
                    text: vm.running ? "Стоп" : "Начать работу"; color: "white"
                    font.family: "Inter"; font.pixelSize: 15; font.weight: 700
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        PressScale {
            objectName: "focusLink"
            visible: !vm.running
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: focusRow.implicitWidth + 16
            implicitHeight: focusRow.implicitHeight + 10
            tappable: true
            onTapped: Screens.openPage("focusMode", vm.focusPageProperties())
            Row {
                id: focusRow
                anchors.centerIn: parent
                spacing: 6
                Icon { name: "target"; size: 16; colour: Theme.accentBright; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "label"; styleWeight: 600; colour: Theme.accentBright; text: "Уйти в фокус-режим" }
            }
        }

        ColumnLayout {
            objectName: "byStage"
            visible: vm.showStageTotals
            Layout.fillWidth: true
            spacing: 6
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.hairline }
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "По этапам" }
            Repeater {
                model: vm.stageTotals
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "stageTotal_" + index
                    Layout.fillWidth: true
                    KitText { Layout.fillWidth: true; role: "label"; text: modelData.label; elide: Text.ElideRight; maximumLineCount: 1 }
                    KitText { role: "label"; styleWeight: 600; text: modelData.value }
                }
            }
        }
    }

    TimerStageSheet {
        id: stageSheet
        objectName: "stageSheet"
        parent: root.windowOverlay
        onChosen: (row) => vm.chooseStage(row)
    }

    ManualHoursDialog {
        id: hoursDialog
        objectName: "hoursDialog"
        parent: root.windowOverlay
        section: vm
        dayPicker: dayPicker
    }

    PickDateDialog {
        id: dayPicker
        objectName: "dayPicker"
        parent: root.windowOverlay
    }
}
