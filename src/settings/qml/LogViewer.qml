import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "Журнал отладки": the in-memory log as one selectable text.
Item {
    id: root
    objectName: "logViewer"
    property alias viewer: log
    property bool canGoBack: false
    signal back()
    LogViewerState { id: log; objectName: "logState" }

    PageHeader {
        id: header
        width: parent.width
        title: "Журнал отладки"
        canGoBack: root.canGoBack
        onBack: root.back()
        RoundIconButton { objectName: "shareLog"; icon: "send"; tooltip: "Отправить"; onTapped: log.shareLogFile() }
        RoundIconButton { objectName: "clearLog"; icon: "eraser"; tooltip: "Очистить"; onTapped: confirm.open() }
    }
    KitText {
        objectName: "emptyNote"
        visible: log.empty
        anchors.centerIn: parent
        role: "body"; colour: Theme.textSecondary
        text: "Журнал пуст"
    }
    Flickable {
        id: flick
        objectName: "logScroll"
        visible: !log.empty
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 32
        ScrollBar.vertical: ScrollBar {}
        TextEdit {
            id: body
            objectName: "logText"
            x: 16; y: 8
            width: flick.width - 32
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            textFormat: TextEdit.PlainText
            font.family: "monospace"; font.pixelSize: 11
            color: Theme.textSecondary
            text: log.text
        }
        function toEnd() { contentY = Math.max(0, contentHeight - height) }
        onContentHeightChanged: toEnd()
        Component.onCompleted: Qt.callLater(toEnd)
    }

    Popup {
        id: confirm
        objectName: "clearConfirm"
        modal: true
        x: (root.width - width) / 2; y: (root.height - height) / 3
        width: Math.min(420, root.width - 32)
        padding: 22
        background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }
        contentItem: Column {
            spacing: 12
            KitText { role: "heading"; text: "Очистить журнал?" }
            KitText { role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Все записи будут удалены. Это не влияет на данные." }
            Row {
                anchors.right: parent.right
                spacing: 10
                TextButton {
                    objectName: "clearCancel"
                    framed: false
                    label: "Отмена"; colour: Theme.textSecondary
                    onTapped: confirm.close()
                }
                AccentButton {
                    objectName: "clearConfirmButton"
                    label: "Очистить"
                    onTapped: { confirm.close(); log.clearLog() }
                }
            }
        }
    }
}
