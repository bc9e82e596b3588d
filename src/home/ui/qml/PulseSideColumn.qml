import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// Beside the blocks on a wide area: the tax to set aside, the chats with
// unread messages, what is new, and the dictation of a new order.
ColumnLayout {
    id: root
    property var vm
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)
    readonly property var t: vm.tax
    readonly property var m: vm.messages
    readonly property var n: vm.whatsNew
    spacing: 0

    StaggeredEntrance {
        index: 3
        Layout.fillWidth: true
        implicitHeight: taxCard.implicitHeight
        SectionCard {
            id: taxCard
            objectName: "pulseTaxCard"
            width: parent.width
            implicitHeight: taxCol.implicitHeight + 2 * padding
            tappable: true
            onTapped: root.vm.openFinance()
            ColumnLayout {
                id: taxCol
                width: parent.width
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    KitText { Layout.fillWidth: true; role: "kicker"; colour: root.dim; text: "НАЛОГ" }
                    KitText { objectName: "taxRegime"; role: "caption"; colour: Theme.textSecondary; text: root.t.regime || "" }
                    Icon { name: "landmark"; size: 13; colour: root.dim }
                }
                Figure { objectName: "taxAmount"; text: root.t.amount || ""; size: 25; maxWidth: taxCol.width }
                KitText { role: "caption"; colour: root.dim; text: "отложить с полученного" }
                ColumnLayout {
                    objectName: "regimeLimit"
                    visible: !!(root.t.limit && root.t.limit.shown === true)
                    Layout.fillWidth: true; Layout.topMargin: 10
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.t.limit ? (root.t.limit.label || "") : "" }
                        KitText { objectName: "limitPercent"; role: "caption"; styleWeight: 700
                                  colour: root.t.limit && root.t.limit.dimmed ? root.dim : Tones.of(root.t.limit ? root.t.limit.tone : "")
                                  text: root.t.limit ? (root.t.limit.percent || "") : "" }
                    }
                    Rectangle {
                        Layout.fillWidth: true; implicitHeight: 4; radius: 2
                        color: Theme.dark ? Theme.alpha("white", 0.06) : Theme.alpha("black", 0.06)
                        Rectangle { objectName: "limitFill"; height: 4; radius: 2; width: parent.width * (root.t.limit ? (root.t.limit.fill || 0) : 0)
                                    color: Tones.of(root.t.limit ? root.t.limit.tone : "") }
                    }
                }
                RowLayout {
                    objectName: "nextTaxPayment"
                    visible: !!(root.t.payment && root.t.payment.shown === true)
                    Layout.fillWidth: true; Layout.topMargin: 9
                    KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: root.t.payment ? (root.t.payment.title || "") : ""; maximumLineCount: 1 }
                    KitText { objectName: "nextTaxWhen"; role: "caption"; styleWeight: 700; colour: Tones.of(root.t.payment ? root.t.payment.tone : ""); text: root.t.payment ? (root.t.payment.when || "") : "" }
                }
            }
        }
    }
    Item { implicitHeight: 16 }
    StaggeredEntrance {
        index: 4
        Layout.fillWidth: true
        implicitHeight: msgCard.implicitHeight
        SectionCard {
            id: msgCard
            objectName: "pulseMessagesCard"
            width: parent.width
            implicitHeight: msgCol.implicitHeight + 2 * padding
            tappable: true
            onTapped: root.vm.openMessages()
            ColumnLayout {
                id: msgCol
                width: parent.width
                spacing: 10
                KitText { objectName: "messagesOverline"; role: "kicker"; colour: root.dim; text: root.m.overline || "" }
                RowLayout {
                    visible: root.m.empty === true
                    spacing: 8
                    Icon { name: "message-circle"; size: 14; colour: root.dim }
                    KitText { objectName: "noChats"; role: "caption"; colour: Theme.textSecondary; text: "Переписок пока нет" }
                }
                Repeater {
                    model: root.m.rows || []
                    RowLayout {
                        id: chat
                        objectName: "chatPreviewRow"
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            width: 30; height: 30; radius: 10
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: "#6457F5" }
                                GradientStop { position: 1; color: "#9A5CF6" }
                            }
                            KitText { objectName: "chatAvatar"; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: "white"; text: chat.modelData.avatar }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            KitText { Layout.fillWidth: true; role: "label"; text: chat.modelData.title; maximumLineCount: 1 }
                            KitText { visible: text.length > 0; Layout.fillWidth: true; role: "caption"; colour: root.dim; text: chat.modelData.preview; maximumLineCount: 1 }
                        }
                        Rectangle { visible: chat.modelData.unread > 0; width: 7; height: 7; radius: 3.5; color: "#7B6BFF" }
                    }
                }
            }
        }
    }
    Item { implicitHeight: 16 }
    StaggeredEntrance {
        index: 5
        visible: root.n.shown === true
        Layout.fillWidth: true
        implicitHeight: newsCard.implicitHeight + 16
        SectionCard {
            id: newsCard
            objectName: "pulseWhatsNewCard"
            width: parent.width
            implicitHeight: newsCol.implicitHeight + 2 * padding
            tappable: true
            onTapped: root.vm.openNews()
            ColumnLayout {
                id: newsCol
                width: parent.width
                spacing: 8
                KitText { role: "kicker"; colour: root.dim; text: "ЧТО НОВОГО" }
                RowLayout {
                    visible: root.n.banner === "notice"
                    Layout.fillWidth: true
                    spacing: 8
                    Icon { name: root.n.noticeIcon || "info"; size: 16; colour: Tones.of(root.n.noticeTone || "accent"); Layout.alignment: Qt.AlignTop }
                    KitText { Layout.fillWidth: true; role: "body"; text: root.n.noticeText || ""; wrapMode: Text.Wrap; maximumLineCount: 3 }
                }
                RowLayout {
                    visible: root.n.banner === "update"
                    Layout.fillWidth: true
                    spacing: 8
                    Icon { name: "download"; size: 16; colour: "#7B6BFF"; Layout.alignment: Qt.AlignTop }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        KitText { Layout.fillWidth: true; role: "body"; text: root.n.version || ""; wrapMode: Text.Wrap; maximumLineCount: 2 }
                        KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: "нажмите — поставим сами"; wrapMode: Text.Wrap; maximumLineCount: 2 }
                    }
                }
                Rectangle { visible: root.n.banner !== "" && (root.n.news || []).length > 0; Layout.fillWidth: true; Layout.topMargin: 4; implicitHeight: 0.6; color: Theme.glassEdge }
                Repeater {
                    model: root.n.news || []
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 10
                        KitText { Layout.fillWidth: true; Layout.alignment: Qt.AlignTop; role: "caption"; colour: Theme.textSecondary; text: parent.modelData.title; wrapMode: Text.Wrap; maximumLineCount: 2 }
                        KitText { Layout.alignment: Qt.AlignTop; role: "caption"; colour: root.dim; text: parent.modelData.date }
                    }
                }
            }
        }
    }
    Item { Layout.fillHeight: true }
    StaggeredEntrance {
        index: 6
        Layout.fillWidth: true
        implicitHeight: assistantCard.implicitHeight
        SectionCard {
            id: assistantCard
            objectName: "pulseAssistantBox"
            width: parent.width
            implicitHeight: aCol.implicitHeight + 2 * padding
            tappable: true
            onTapped: root.vm.newOrder()
            ColumnLayout {
                id: aCol
                width: parent.width
                spacing: 8
                KitText { role: "kicker"; colour: root.dim; text: "АССИСТЕНТ" }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: boxRow.implicitHeight + 20
                    radius: 11
                    color: Theme.alpha("white", 0.02)
                    border.width: 1; border.color: Theme.glassEdge
                    RowLayout {
                        id: boxRow
                        anchors.fill: parent; anchors.margins: 10
                        spacing: 8
                        KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2
                                  text: "Вставьте бриф — соберу заказ, клиента и этапы" }
                        Icon { name: "wand-sparkles"; size: 16; colour: "#7B6BFF" }
                    }
                }
            }
        }
    }
    Item { implicitHeight: 20 }
}
