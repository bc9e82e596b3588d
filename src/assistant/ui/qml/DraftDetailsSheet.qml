import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// What the assistant read from the brief, row by row. It only shows:
// confirming stays with the draft card's buttons.
Popup {
    id: sheet
    property var rows: []
    // Opens at 62 % of the height; the handle drags it between 40 % and 92 %.
    property real share: 0.62
    readonly property real hostHeight: parent ? parent.height : 800
    function openWith(list) { rows = list; share = 0.62; open() }

    modal: true
    width: Math.min(560, parent ? parent.width : 560)
    height: hostHeight * share
    x: ((parent ? parent.width : width) - width) / 2
    y: hostHeight - height
    padding: 0
    background: Rectangle { color: "transparent" }
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -24
            radius: 24
            color: Theme.surface
            border.width: 1; border.color: Theme.hairline
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 20; anchors.rightMargin: 20
            anchors.topMargin: 14; anchors.bottomMargin: 24
            spacing: 6
            Item {
                objectName: "sheetHandle"
                Layout.fillWidth: true
                implicitHeight: 14
                Rectangle { anchors.centerIn: parent; width: 40; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.4) }
                DragHandler {
                    target: null
                    yAxis.enabled: true; xAxis.enabled: false
                    property real startShare: 0
                    onActiveChanged: if (active) startShare = sheet.share
                    onTranslationChanged: sheet.share = Math.max(0.4, Math.min(0.92, startShare - translation.y / sheet.hostHeight))
                }
            }
            KitText { role: "title"; text: "Черновик заказа" }
            KitText {
                Layout.fillWidth: true
                role: "label"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Проверьте, что ассистент разобрал. Подтверждение — кнопкой в чате."
            }
            ListView {
                id: list
                objectName: "draftSheetRows"
                Layout.fillWidth: true; Layout.fillHeight: true
                Layout.topMargin: 6
                clip: true
                model: sheet.rows
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "draftSheetRow_" + index
                    width: ListView.view.width
                    spacing: 10
                    KitText {
                        Layout.preferredWidth: 110
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 5; Layout.bottomMargin: 5
                        role: "label"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                        text: modelData.label
                    }
                    KitText {
                        objectName: "value"
                        Layout.fillWidth: true
                        Layout.topMargin: 5; Layout.bottomMargin: 5
                        role: "body"; wrapMode: Text.Wrap
                        text: modelData.value
                    }
                }
            }
        }
    }
}
