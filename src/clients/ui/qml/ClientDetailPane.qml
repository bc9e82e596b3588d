import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// The selected client beside the grid: header, money, orders and contacts.
// It only shows the map the clients screen made for it.
SectionCard {
    id: root
    property var pane: ({})
    signal open()
    padding: 0

    Flickable {
        id: flick
        width: root.width; height: root.height
        contentHeight: col.implicitHeight + 36
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: col
            x: 18; y: 18
            width: flick.width - 36
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                LetterAvatar { name: root.pane.initials === "?" ? "?" : (root.pane.name || ""); size: 54 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KitText { objectName: "paneName"; Layout.fillWidth: true; role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 4; text: root.pane.name || "" }
                    KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2; text: root.pane.subtitle || "" }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    objectName: "openDossier"
                    Layout.fillWidth: true; Layout.preferredHeight: 40; radius: 12
                    color: "#6E59F0"
                    scale: openTap.pressed ? 0.97 : 1
                    Row {
                        anchors.centerIn: parent; spacing: 8
                        Icon { name: "folder-open"; size: 16; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                        KitText { role: "label"; colour: "white"; text: "Открыть досье" }
                    }
                    TapHandler { id: openTap; onTapped: root.open() }
                }
                Rectangle {
                    visible: root.pane.complete === false
                    Layout.preferredHeight: 40; Layout.preferredWidth: need.implicitWidth + 24; radius: 12
                    color: Theme.alpha(Theme.warningColor, 0.16)
                    KitText { id: need; anchors.centerIn: parent; role: "label"; colour: Theme.warningColor; text: "Нужны данные" }
                }
            }

            KitText { role: "kicker"; colour: Theme.textSecondary; text: "ДЕНЬГИ" }
            MoneyLine { label: "Признано"; caption: "наш гонорар по его заказам"; amount: root.pane.recognisedText || ""; colour: Theme.textPrimary }
            MoneyLine { label: "Получено"; caption: "фактически на счету"; amount: root.pane.receivedText || ""; colour: Theme.successColor }
            MoneyLine {
                label: "Должен"; caption: root.pane.owesCaption || ""; amount: root.pane.owesText || ""
                colour: root.pane.owesPositive ? Theme.warningColor : Theme.textSecondary
            }
            ColumnLayout {
                visible: root.pane.hasBar === true
                Layout.fillWidth: true
                spacing: 6
                Rectangle {
                    Layout.fillWidth: true; height: 8; radius: 4; color: Theme.alpha(Theme.textSecondary, 0.14)
                    Rectangle {
                        height: parent.height; radius: 4
                        width: parent.width * (root.pane.fraction || 0)
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#23C98C" }
                            GradientStop { position: 1; color: "#3FE0A5" }
                        }
                    }
                }
                KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.pane.shareText || "" }
            }
            KitText {
                objectName: "paneFeeMissing"
                visible: root.pane.feeMissing === true
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                text: "В части заказов гонорар не выделен — доходом считается вся сумма клиента"
            }

            KitText { role: "kicker"; colour: Theme.textSecondary; text: root.pane.ordersHeader || "ЗАКАЗЫ" }
            KitText {
                visible: (root.pane.orders || []).length === 0
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary
                text: "Заказов пока нет. Вставьте бриф в ассистента — он соберёт заказ на этого клиента"
            }
            Repeater {
                model: root.pane.orders || []
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle { visible: index > 0; Layout.fillWidth: true; height: 1; color: Theme.hairline }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle { Layout.alignment: Qt.AlignTop; Layout.topMargin: 5; width: 8; height: 8; radius: 4; color: modelData.dot }
                        ColumnLayout {
                            Layout.fillWidth: true; spacing: 2
                            KitText { Layout.fillWidth: true; role: "label"; wrapMode: Text.Wrap; maximumLineCount: 4; text: modelData.title }
                            KitText { role: "caption"; colour: Theme.textSecondary; text: modelData.status }
                        }
                        KitText { role: "label"; styleSize: 14; text: modelData.incomeText }
                    }
                }
            }

            KitText { role: "kicker"; colour: Theme.textSecondary; text: "КОНТАКТЫ" }
            ContactLine { icon: "phone"; value: root.pane.phone || "" }
            ContactLine { icon: "mail"; value: root.pane.email || "" }
            KitText {
                visible: !(root.pane.phone) && !(root.pane.email)
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary
                text: "Ни телефона, ни почты — по такому клиенту не написать"
            }
        }
    }

    component MoneyLine: RowLayout {
        id: line
        property string label
        property string caption
        property string amount
        property color colour
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true; spacing: 0
            KitText { role: "label"; text: label }
            KitText { role: "caption"; colour: Theme.textSecondary; text: caption }
        }
        Item { Layout.fillWidth: true }
        Figure { text: line.amount; size: 17; colour: line.colour }
    }
    component ContactLine: RowLayout {
        property string icon
        property string value
        visible: value !== ""
        Layout.fillWidth: true
        spacing: 10
        Icon { name: icon; size: 16; colour: Theme.textSecondary }
        TextEdit {
            Layout.fillWidth: true; readOnly: true; selectByMouse: true; wrapMode: TextEdit.Wrap
            text: value; color: Theme.textPrimary; font: TextStyles.font("label", 0, 0)
        }
    }
}
