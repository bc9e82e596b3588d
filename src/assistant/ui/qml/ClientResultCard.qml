import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A client the assistant created or found.
ResultCardShell {
    id: root
    property string name
    property string subtitle
    property string phone
    property string code
    stripe: ResultColours.violet

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            InitialsAvatar { name: root.name.length > 0 ? root.name : "?"; size: 38 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    objectName: "clientCardName"
                    Layout.fillWidth: true
                    role: "body"; wrapMode: Text.WordWrap; maximumLineCount: 2
                    text: root.name.length > 0 ? root.name : "Без имени"
                }
                KitText {
                    visible: root.subtitle.length > 0
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1
                    text: root.subtitle
                }
            }
            Rectangle {
                implicitWidth: pill.implicitWidth + 20
                implicitHeight: pill.implicitHeight + 8
                radius: height / 2
                color: Theme.inputFill
                border.width: 0.8; border.color: Theme.glassEdge
                KitText { id: pill; anchors.centerIn: parent; role: "caption"; colour: Theme.textSecondary; text: "Клиент" }
            }
        }
        DialogDivider { objectName: "clientCardDivider"; visible: root.phone.length > 0 || root.code.length > 0; Layout.fillWidth: true }
        RowLayout {
            visible: root.phone.length > 0 || root.code.length > 0
            Layout.fillWidth: true
            spacing: 10
            IconLine { visible: root.phone.length > 0; icon: "phone"; text: root.phone }
            Item { visible: root.phone.length === 0; Layout.fillWidth: true }
            CodeText { visible: root.code.length > 0; text: root.code; Layout.maximumWidth: implicitWidth }
        }
    }
}
