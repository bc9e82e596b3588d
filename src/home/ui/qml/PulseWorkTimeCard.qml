import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// "Ритм работы": the month's work time, the hour rate, the billable share,
// the focus depth, four weeks of worked time and where the time goes.
SectionCard {
    id: root
    property var vm
    // Too narrow for one row: the time by order goes under the figures, where its titles fit.
    property bool stacked: false
    readonly property var w: vm.work
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)
    padding: 16

    RowLayout {
        objectName: "workEmpty"
        visible: root.w.full !== true
        anchors.fill: parent
        spacing: 0
        Icon { name: "timer"; size: 18; colour: "#F5A623" }
        Item { implicitWidth: 12 }
        KitText { role: "label"; text: "Время ещё не считается"; elide: Text.ElideNone }
        Item { implicitWidth: 10 }
        KitText { Layout.fillWidth: true; role: "body"; colour: Theme.textSecondary; maximumLineCount: 1
                  text: "запустите таймер в заказе — появится ритм недели и реальная ставка часа" }
    }

    ColumnLayout {
        objectName: "workFull"
        visible: root.w.full === true
        anchors.fill: parent
        spacing: 14
        RowLayout {
            Layout.fillWidth: true; Layout.fillHeight: true
            spacing: 22
            // Up to 430 px: no wider than its figures need, so the time list keeps its titles.
            ColumnLayout {
                Layout.preferredWidth: Math.min(430, stats.implicitWidth + 12); Layout.maximumWidth: 430; Layout.alignment: Qt.AlignTop
                spacing: 12
                RowLayout {
                    spacing: 10
                    KitText { role: "heading"; text: "Ритм работы"; maximumLineCount: 1 }
                    KitText { role: "caption"; colour: root.dim; text: root.w.month || "" }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: stats.implicitHeight * stats.scale
                    Row {
                        id: stats
                        transformOrigin: Item.TopLeft
                        scale: implicitWidth > parent.width && implicitWidth > 0 ? parent.width / implicitWidth : 1
                        spacing: 20
                        Repeater {
                            model: root.w.stats || []
                            PulseStat { objectName: "workStat"; required property var modelData; value: modelData.value; label: modelData.label; tone: modelData.tone }
                        }
                    }
                }
            }
            PulseStat {
                objectName: "focusDepth"
                visible: root.w.hasFocus === true
                Layout.preferredWidth: 96; Layout.alignment: Qt.AlignTop
                value: root.w.focusDepth || ""; label: "глубина фокуса"
            }
            Item { visible: root.stacked; Layout.fillWidth: true }
            ColumnLayout {
                Layout.preferredWidth: 250; Layout.maximumWidth: 250; Layout.fillHeight: true
                spacing: 6
                KitText { role: "caption"; colour: root.dim; text: "Последние 4 недели" }
                WorkRhythmCard {
                    objectName: "rhythmHeat"
                    Layout.fillWidth: true; Layout.fillHeight: true
                    values: root.w.heatValues || []
                    labels: root.w.heatTips || []
                }
                HeatLegend { objectName: "heatLegend"; highLabel: root.w.scale || "" }
            }
            // A fixed preference: the list's own width follows the space it gets, never the reverse.
            Loader {
                active: !root.stacked
                visible: active
                Layout.fillWidth: true; Layout.preferredWidth: 0; Layout.alignment: Qt.AlignTop
                sourceComponent: timeByOrder
            }
        }
        Loader {
            active: root.stacked
            visible: active
            Layout.fillWidth: true; Layout.preferredWidth: 0
            sourceComponent: timeByOrder
        }
    }

    Component {
        id: timeByOrder
        ColumnLayout {
            id: timeCol
            objectName: "timeByOrder"
            spacing: 7
            KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: "Куда уходит время · всего по заказу" }
            KitText { visible: (root.w.orders || []).length === 0; Layout.fillWidth: true; role: "body"; colour: Theme.textSecondary; text: "Учтённого времени по заказам пока нет" }
            Repeater {
                model: root.w.orders || []
                RowLayout {
                    id: orow
                    objectName: "timeOrderRow"
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12
                    // Title and bar share what the figures leave; nothing here reads the row's own width.
                    KitText { Layout.fillWidth: true; Layout.preferredWidth: 0; role: "label"; styleSize: 14; text: orow.modelData.title; maximumLineCount: 1 }
                    Rectangle {
                        Layout.fillWidth: true; Layout.preferredWidth: 0; Layout.maximumWidth: 260
                        implicitHeight: 5; radius: 2.5; color: Theme.glassEdge
                        Rectangle { width: parent.width * orow.modelData.fraction; height: parent.height; radius: 2.5; color: "#7B6BFF" }
                    }
                    Figure { Layout.preferredWidth: 92; text: orow.modelData.duration; size: 15; weight: 800; maxWidth: 92 }
                    KitText { objectName: "timeOrderRate"; Layout.preferredWidth: 92; horizontalAlignment: Text.AlignRight; role: "label"; styleSize: 14; colour: "#F5A623"; text: orow.modelData.rate; maximumLineCount: 1 }
                }
            }
        }
    }
}
