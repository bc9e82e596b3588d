import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// An order the assistant created or found.
ResultCardShell {
    id: root
    property string client
    property string title
    property string amount
    property string status
    property string start
    property string deadline
    property string code
    readonly property string startText: start.length > 0 ? Fmt.dateTimeLong(start) : ""
    readonly property string deadlineText: deadline.length > 0 ? Fmt.dateTimeLong(deadline) : ""
    stripe: "#6E59F0"

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            InitialsAvatar { name: root.client.length > 0 ? root.client : "?"; size: 38 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    objectName: "orderCardClient"
                    Layout.fillWidth: true
                    role: "body"; maximumLineCount: 1
                    text: root.client.length > 0 ? root.client : "Без клиента"
                }
                KitText {
                    visible: root.title.length > 0
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1
                    text: root.title
                }
            }
            ColorTag {
                objectName: "orderCardStatus"
                visible: root.status.length > 0
                text: root.status
                colour: Theme.statusColor(root.status)
                dot: true
            }
        }
        DialogDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 0
                CodeText {
                    id: codeLine
                    objectName: "orderCardCode"
                    visible: root.code.length > 0
                    Layout.fillWidth: true
                    text: root.code
                }
                Item { visible: codeLine.visible && root.startText.length > 0; implicitHeight: 4 }
                IconLine { objectName: "orderCardStart"; visible: root.startText.length > 0; icon: "calendar"; text: root.startText }
                IconLine { objectName: "orderCardDeadline"; visible: root.deadlineText.length > 0; icon: "flag"; text: "Сдача " + root.deadlineText }
            }
            Figure {
                objectName: "orderCardAmount"
                Layout.alignment: Qt.AlignBottom
                text: root.amount
                size: 17; weight: 700
                colour: ResultColours.amount
            }
        }
    }
}
