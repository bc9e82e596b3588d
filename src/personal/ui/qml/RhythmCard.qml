import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// "Мой ритм": 28 days of worked time with the day's energy under each bar.
Item {
    id: root
    property var vm
    readonly property bool narrow: vm.narrow
    readonly property bool showMore: !narrow || vm.rhythmExpanded
    implicitHeight: narrow ? narrowCard.implicitHeight : wideCard.implicitHeight

    Component {
        id: body
        Column {
            id: col
            spacing: 12
            Item {
                width: parent.width; height: 24
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { name: "activity"; size: 18; colour: "#F5A623" }
                    KitText { role: root.narrow ? "kicker" : "heading"; text: root.narrow ? "МОЙ РИТМ" : "Мой ритм" }
                    KitText { role: "caption"; text: "4 недели"; colour: Theme.alpha(Theme.textSecondary, 0.55); anchors.verticalCenter: parent.verticalCenter }
                }
                Icon { visible: root.narrow; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                       name: root.vm.rhythmExpanded ? "chevron-up" : "chevron-down"; size: 18; colour: Theme.textSecondary }
                TapArea { objectName: "rhythmHeader"; anchors.fill: parent; enabled: root.narrow; onActivated: root.vm.toggleRhythmExpanded() }
            }
            Row {
                width: parent.width
                spacing: 10
                KitText { id: figure; objectName: "rhythmFigure"; role: "display"; text: root.vm.rhythmFigure; colour: "#F5A623" }
                KitText { width: Math.max(0, parent.width - figure.implicitWidth - 10); wrapMode: Text.Wrap; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; role: "caption"; colour: Theme.textSecondary; text: "наработано за 4 недели" }
            }
            KitText {
                objectName: "noMarks"
                visible: !root.vm.hasRhythmPeak
                width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                text: "Отметок работы за 4 недели нет — включи таймер на этапе заказа, и здесь появится ритм."
            }
            Column {
                visible: root.vm.hasRhythmPeak
                width: parent.width
                spacing: 6
                readonly property real gap: root.narrow ? 3 : 4
                readonly property real barWidth: (width - 27 * gap) / 28
                Row {
                    height: root.narrow ? 56 : 92
                    spacing: parent.gap
                    Repeater {
                        model: root.vm.rhythmDays
                        Item {
                            required property var modelData
                            objectName: "rhythmBar"
                            width: parent.parent.barWidth; height: parent.height
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width; height: modelData.height
                                radius: root.narrow ? 2 : 3
                                color: modelData.worked ? Theme.alpha("#F5A623", modelData.opacity) : Theme.alpha(Theme.textSecondary, 0.16)
                            }
                            MouseArea { id: tipArea; anchors.fill: parent; hoverEnabled: !root.narrow }
                            ToolTip.visible: !root.narrow && tipArea.containsMouse
                            ToolTip.text: modelData.tooltip
                        }
                    }
                }
                Row {
                    spacing: parent.gap
                    Repeater {
                        model: root.vm.rhythmDays
                        Item {
                            required property var modelData
                            width: parent.parent.barWidth; height: 8
                            Rectangle {
                                anchors.centerIn: parent
                                width: root.narrow ? 5 : 6; height: width; radius: width / 2
                                color: modelData.energyLevel > 0 ? Theme.alpha("#F5A623", modelData.energyOpacity) : Theme.alpha(Theme.textSecondary, 0.18)
                            }
                        }
                    }
                }
                Item {
                    width: parent.width; height: 18
                    KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.vm.rhythmOldestLabel }
                    KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.vm.rhythmPeakLabel }
                    KitText { anchors.right: parent.right; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "сегодня" }
                }
            }
            Rectangle { visible: root.showMore; width: parent.width; height: 1; color: Theme.hairline }
            Flow {
                objectName: "rhythmStats"
                visible: root.showMore
                width: parent.width
                spacing: 24
                Repeater {
                    model: root.vm.rhythmStats
                    Column {
                        required property var modelData
                        KitText { role: "figure"; text: modelData.value; colour: modelData.amber ? "#F5A623" : Theme.textPrimary }
                        KitText { role: "caption"; colour: Theme.textSecondary; text: modelData.label }
                    }
                }
            }
            Column {
                visible: root.narrow && root.vm.rhythmExpanded && root.vm.hasWorkTime
                width: parent.width
                spacing: 11
                Row {
                    spacing: 8
                    Icon { name: "clock"; size: 16; colour: "#F5A623" }
                    KitText { role: "kicker"; text: "КУДА УХОДИТ ВРЕМЯ" }
                    KitText { role: "caption"; text: "за всё время"; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                }
                Repeater {
                    model: root.vm.orderRows
                    OrderTimeRow { required property var modelData; width: parent.width; share: modelData }
                }
                TimeAdviceBox { visible: !!root.vm.advice.text; width: parent.width; narrow: true; advice: root.vm.advice }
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
