import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Time

// The bottom sheet that picks the order the pomodoro writes to. Its rows are
// read before it opens; a tap on one sets the target and closes the sheet.
Popup {
    id: sheet
    property PomodoroScreenState screenState
    modal: true
    padding: 0
    width: parent ? Math.min(parent.width, 640) : 400
    x: parent ? (parent.width - width) / 2 : 0
    height: Math.min(parent ? parent.height * 0.7 : 500, list.contentHeight + 96)
    y: parent ? parent.height - height : 0
    background: RaisedCard {}

    Item {
        id: head
        x: 20; y: 16
        width: parent.width - 40; height: 40
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 44
            role: "heading"; text: "На что пишем время"
        }
        RoundIconButton {
            objectName: "sheetClose"
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            diameter: 34; icon: "x"
            onTapped: sheet.close()
        }
    }
    ListView {
        id: list
        objectName: "sheetList"
        anchors.top: head.bottom; anchors.topMargin: 12
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16
        x: 12; width: parent.width - 24
        clip: true
        spacing: 4
        model: sheet.screenState ? sheet.screenState.sheetRows : []
        footer: KitText {
            visible: sheet.screenState !== null && sheet.screenState.sheetEmpty
            height: visible ? 40 : 0
            x: 14
            verticalAlignment: Text.AlignVCenter
            role: "caption"; colour: Theme.textSecondary
            text: "Активных заказов нет"
        }
        delegate: Rectangle {
            id: row
            objectName: "sheetRow" + index
            required property var modelData
            required property int index
            width: ListView.view.width
            height: 48
            radius: 12
            color: modelData.selected ? Theme.alpha(Theme.accentColor, 0.14) : "transparent"
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                x: 14
                width: parent.width - 28 - (check.visible ? 28 : 0)
                role: "body"; maximumLineCount: 1
                colour: row.modelData.selected ? "#7B6BFF" : Theme.textPrimary
                text: row.modelData.label
            }
            Icon {
                id: check
                visible: row.modelData.selected
                anchors.right: parent.right; anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "check"; size: 18; colour: "#7B6BFF"
            }
            TapArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onActivated: { sheet.screenState.chooseTarget(row.index); sheet.close() }
            }
        }
    }
}
