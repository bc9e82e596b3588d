import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Time

// The focus page: near-black, a breathing ring with the countdown, the status
// line, the length chips before the start and one wide button. It closes
// itself when the focus ends; `finished(minutes)` hands back the credit.
Rectangle {
    id: root
    property alias screenState: st
    property alias orderId: st.orderId
    property alias orderTitle: st.orderTitle
    property alias stageIndex: st.stageIndex
    property alias stageTitle: st.stageTitle
    property alias memberName: st.memberName
    signal finished(int minutes)
    signal closed()

    color: "#07080B"
    focus: true

    FocusModeState {
        id: st
        onFinished: (minutes) => { root.finished(minutes); root.closed() }
        onLeftWithoutResult: root.closed()
    }
    Keys.onBackPressed: (event) => { event.accepted = true; st.backAction() }
    Keys.onEscapePressed: (event) => { event.accepted = true; st.backAction() }

    // 0 → 1 in 2.4 s and back, for the whole life of the page.
    property real breath: 0
    SequentialAnimation on breath {
        running: Motion.active
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 2400; easing.type: Easing.InOutSine }
        NumberAnimation { from: 1; to: 0; duration: 2400; easing.type: Easing.InOutSine }
    }

    // The page is near-black in both themes, so its close button is too.
    Rectangle {
        objectName: "focusClose"
        anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 20
        width: 42; height: 42; radius: 21
        color: closeArea.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
        border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.14)
        Icon { anchors.centerIn: parent; name: "x"; size: 20; colour: "white" }
        TapArea { id: closeArea; name: "Закрыть"; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: st.closeAction() }
    }

    // Top to bottom: the order, the ring (shrinking on a short page), the
    // status, the chips and the button; free space above and below the ring.
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 72; anchors.bottomMargin: 28
        spacing: 0
        Column {
            id: orderBlock
            visible: st.hasOrder
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(root.width - 48, 560)
            spacing: 8
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                role: "kicker"; colour: "#6E59F0"
                text: "ФОКУС НАД ЗАКАЗОМ"
            }
            KitText {
                objectName: "orderLine"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                role: "heading"; colour: "white"
                wrapMode: Text.Wrap; maximumLineCount: 4
                text: st.orderLine
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
        Item {
            id: ringBox
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.maximumHeight: 260
            Layout.minimumHeight: 120
            Layout.preferredWidth: Math.min(260, height)
            Item {
                width: Math.min(ringBox.width, ringBox.height); height: width
                anchors.centerIn: parent
                scale: 0.97 + 0.05 * root.breath
                RadialGlow {
                    anchors.centerIn: parent
                    diameter: parent.width * 1.4
                    colour: "#6E59F0"
                    opacity: 0.1 + 0.1 * root.breath
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(0x6E / 255, 0x59 / 255, 0xF0 / 255, 0.25 + 0.25 * root.breath)
                }
                Figure {
                    objectName: "focusClock"
                    anchors.centerIn: parent
                    text: st.clockText
                    size: 64; weight: 900
                    maxWidth: parent.width * 0.82
                    colour: "white"
                }
            }
        }
        Column {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(root.width - 48, 560)
            Layout.topMargin: 22
            spacing: 8
            Rectangle {
                objectName: "interruptedPill"
                visible: st.interruptedText.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: pillRow.implicitWidth + 24; height: 30; radius: 15
                color: Qt.rgba(0xF5 / 255, 0xA6 / 255, 0x23 / 255, 0.14)
                border.width: 1; border.color: Qt.rgba(0xF5 / 255, 0xA6 / 255, 0x23 / 255, 0.4)
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle { width: 6; height: 6; radius: 3; color: "#F5A623"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: st.interruptedText; color: "#F5A623"
                        font.family: "Inter"; font.pixelSize: 13; font.weight: 600
                    }
                }
            }
            Text {
                objectName: "focusStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: st.statusText
                color: Qt.rgba(1, 1, 1, 0.72)
                font.family: "Inter"; font.pixelSize: 15; font.weight: 500
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 16 }
        Row {
            visible: !st.running
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            spacing: 10
            Repeater {
                model: st.lengths
                Rectangle {
                    objectName: "chip" + modelData
                    readonly property bool chosen: st.minutes === modelData
                    width: chipText.implicitWidth + 32; height: 38; radius: 19
                    color: chosen ? Qt.rgba(0x6E / 255, 0x59 / 255, 0xF0 / 255, 0.22) : Qt.rgba(1, 1, 1, 0.06)
                    border.width: 1
                    border.color: chosen ? "#6E59F0" : Qt.rgba(1, 1, 1, 0.12)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: modelData + " мин"
                        color: parent.chosen ? "#B7ACFF" : Qt.rgba(1, 1, 1, 0.8)
                        font.family: "Inter"; font.pixelSize: 14; font.weight: 600
                    }
                    TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: st.chooseMinutes(modelData) }
                }
            }
        }
        PressScale {
            objectName: "focusAction"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(root.width - 40, 560)
            Layout.preferredHeight: 52
            tappable: true
            onTapped: st.primaryAction()
            Rectangle {
                anchors.fill: parent; radius: 16
                color: st.running ? Qt.rgba(1, 1, 1, 0.08) : "#6E59F0"
                border.width: st.running ? 1 : 0
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }
            Text {
                objectName: "focusActionLabel"
                anchors.centerIn: parent
                text: st.actionLabel; color: "white"
                font.family: "Inter"; font.pixelSize: 15; font.weight: 700
            }
        }
    }
}
