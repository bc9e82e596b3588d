import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Home
import Tarvolen.Shell

// "Сейчас важно": the most urgent item, up to six pieces of advice and a
// one-line question box.
Item {
    id: root
    objectName: "nowImportantPage"
    property alias state: vm
    // Inside a desktop side panel the shell names the page; the header keeps to its actions.
    property bool embedded: false
    NowImportantState {
        id: vm
        onOrderCardRequested: (order) => Screens.openPage("orderCard", { order: order })
        onAnswered: if (Motion.active) toTop.restart(); else list.contentY = 0
    }
    Connections {
        target: Screens
        function onPageClosed(key) { if (key === "orderCard") vm.orderCardClosed() }
    }
    NumberAnimation { id: toTop; target: list; property: "contentY"; to: 0; duration: 220
                      easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1] }

    PageHeader {
        id: header
        objectName: "nowHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Сейчас важно"
        eyebrow: vm.eyebrow
        embedded: root.embedded
        canGoBack: !root.embedded
        onBack: Screens.closePage()
    }
    BusyIndicator { anchors.centerIn: parent; running: vm.loading && Motion.active; visible: vm.loading }

    Flickable {
        id: list
        objectName: "nowList"
        visible: !vm.loading
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top; margins: 16; bottomMargin: 10 }
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        PullRefreshIndicator { flickable: list; refreshing: vm.refreshing; onRefresh: vm.refresh() }
        Column {
            id: column
            width: list.width
            spacing: 0
            SurfaceCard {
                id: answerCard
                objectName: "answerCard"
                visible: vm.answerShown
                width: parent.width
                tint: Theme.alpha("#6E59F0", 0.45)
                ColumnLayout {
                    width: answerCard.width - 2 * answerCard.padding
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        KitText { objectName: "askedLine"; Layout.fillWidth: true; role: "kicker"; colour: "#6E59F0"; maximumLineCount: 1
                                  text: "ВЫ СПРОСИЛИ · " + vm.question }
                        RoundIconButton { objectName: "closeAnswer"; visible: !vm.asking; diameter: 28; icon: "x"; tooltip: "Закрыть"; onTapped: vm.closeAnswer() }
                    }
                    RowLayout {
                        visible: vm.asking
                        spacing: 10
                        BusyIndicator { implicitWidth: 14; implicitHeight: 14; running: vm.asking && Motion.active }
                        KitText { objectName: "countingText"; role: "body"; colour: Theme.textSecondary; text: "Считаю…" }
                    }
                    KitText { objectName: "answerText"; visible: !vm.asking; Layout.fillWidth: true; role: "body"; text: vm.answer; wrapMode: Text.Wrap }
                }
            }
            Item { visible: vm.answerShown; width: 1; height: 12 }
            StaggeredEntrance {
                index: 0; width: parent.width; implicitHeight: radarCard.implicitHeight
                SurfaceCard {
                    id: radarCard
                    objectName: "radarCard"
                    readonly property var r: vm.radar
                    readonly property bool empty: r.empty !== false
                    width: parent.width
                    tappable: !empty
                    tint: !empty && r.border ? Theme.alpha(r.colour, 0.55) : "transparent"
                    onTapped: vm.openRadarOrder()
                    RowLayout {
                        visible: radarCard.empty
                        width: radarCard.width - 2 * radarCard.padding
                        spacing: 16
                        ToneIconTile { side: 44; icon: "radar"; colour: "#23C98C" }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            KitText { objectName: "radarCalm"; Layout.fillWidth: true; role: "title"; text: "На радаре чисто" }
                            KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Ничего не горит — спокойно занимайся делом." }
                        }
                    }
                    ColumnLayout {
                        visible: !radarCard.empty
                        width: radarCard.width - 2 * radarCard.padding
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            ToneIconTile { side: 40; icon: "flame"; colour: radarCard.r.colour || "#6E59F0" }
                            KitText { objectName: "radarPhrase"; Layout.fillWidth: true; role: "label"; styleWeight: 700; colour: radarCard.r.colour || "#6E59F0"; text: radarCard.r.phrase || ""; maximumLineCount: 1 }
                            KitText { objectName: "radarUrgent"; visible: text.length > 0; role: "label"; styleWeight: 700; colour: radarCard.r.colour || "#6E59F0"; text: radarCard.r.urgent || "" }
                        }
                        KitText { objectName: "radarLabel"; Layout.fillWidth: true; Layout.topMargin: 14; role: "title"; text: radarCard.r.label || ""; wrapMode: Text.Wrap; maximumLineCount: 3 }
                        KitText { objectName: "radarNextStep"; visible: text.length > 0; Layout.fillWidth: true; Layout.topMargin: 8; role: "body"; colour: Theme.textSecondary
                                  text: radarCard.r.nextStep || ""; wrapMode: Text.Wrap; maximumLineCount: 3 }
                        RowLayout {
                            Layout.topMargin: 14
                            spacing: 4
                            KitText { objectName: "openOrderLink"; role: "label"; colour: "#6E59F0"; text: "открыть заказ" }
                            Icon { name: "arrow-up-right"; size: 14; colour: "#6E59F0" }
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
            Repeater {
                model: vm.advice
                Item {
                    id: adviceEntry
                    required property var modelData
                    required property int index
                    width: column.width
                    implicitHeight: adviceCard.implicitHeight + 10
                    StaggeredEntrance {
                    index: adviceEntry.index + 1
                    anchors.fill: parent
                    SurfaceCard {
                        id: adviceCard
                        objectName: "adviceCard"
                        width: parent.width
                        RowLayout {
                            width: adviceCard.width - 2 * adviceCard.padding
                            spacing: 12
                            ToneIconTile { side: 38; icon: adviceEntry.modelData.icon; colour: adviceEntry.modelData.tone; Layout.alignment: Qt.AlignTop }
                            KitText { objectName: "adviceText"; Layout.fillWidth: true; role: "body"; text: adviceEntry.modelData.text; wrapMode: Text.Wrap; elide: Text.ElideNone }
                        }
                    }
                    }
                }
            }
        }
    }

    Rectangle {
        id: bar
        objectName: "questionBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        height: 52
        radius: 999
        color: Theme.inputFill
        border.width: 1; border.color: Theme.glassEdge
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 16; anchors.rightMargin: 6
            spacing: 0
            Icon { name: "sparkles"; size: 18; colour: "#6E59F0" }
            Item { implicitWidth: 10 }
            TextField {
                id: field
                objectName: "questionField"
                Accessible.name: placeholderText
                Layout.fillWidth: true
                placeholderText: "Спроси одной строкой…"
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.55)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: null
                onAccepted: root.submit()
            }
            Item { implicitWidth: 8 }
            PressScale {
                objectName: "askButton"
                accessibleName: "Отправить"
                implicitWidth: 40; implicitHeight: 40
                tappable: true
                onTapped: root.submit()
                Rectangle { anchors.fill: parent; radius: 20; color: "#6E59F0" }
                Icon { anchors.centerIn: parent; name: "send"; size: 17; colour: "white" }
            }
        }
    }
    function submit() {
        if (vm.ask(field.text)) {
            field.clear()
            field.focus = false
        }
    }
}
