import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// An order draft waiting for the user's decision.
SurfaceCard {
    id: root
    property string client
    property string start
    property string deadline
    property string amount
    property string note
    property string prepay
    readonly property string startText: start.length > 0 ? Fmt.dateTimeLong(start) : ""
    readonly property string deadlineText: deadline.length > 0 ? Fmt.dateTimeLong(deadline) : ""
    radius: 20
    padding: 16
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: root.width - 2 * root.padding
        spacing: 0
        RowLayout {
            id: draftHead
            Layout.fillWidth: true
            spacing: 12
            // The tag goes under the title where beside it the title's words would break.
            readonly property bool tagBelow: column.width < 38 + 12 + draftTitleMetrics.advanceWidth("заказ") * 1.2 + 12 + draftTag.implicitWidth
            FontMetrics { id: draftTitleMetrics; font: draftTitleText.font }
            Rectangle {
                implicitWidth: 38; implicitHeight: 38; radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                Icon { anchors.centerIn: parent; name: "sparkles"; size: 19; colour: "white" }
            }
            // Two lines where the tag leaves no room for one: never cut to «Новый …».
            KitText { id: draftTitleText; objectName: "draftTitle"; Layout.fillWidth: true; role: "heading"; wrapMode: Text.WordWrap; maximumLineCount: 2; text: "Новый заказ" }
            ColorTag { id: draftTag; visible: !draftHead.tagBelow; text: "ЧЕРНОВИК"; colour: ResultColours.amber; dot: true }
        }
        ColorTag { visible: draftHead.tagBelow; Layout.topMargin: 6; Layout.leftMargin: 50; text: "ЧЕРНОВИК"; colour: ResultColours.amber; dot: true }
        KitText {
            objectName: "draftNote"
            visible: root.note.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 6
            role: "caption"
            colour: Theme.textSecondary
            wrapMode: Text.Wrap
            text: root.note
        }
        DialogDivider { Layout.fillWidth: true }
        DraftRow { objectName: "draftClient"; label: "Клиент"; value: root.client.length > 0 ? root.client : "Без клиента" }
        DraftRow { objectName: "draftStart"; visible: root.startText.length > 0; label: "Срок"; value: root.startText }
        DraftRow { objectName: "draftDeadline"; visible: root.deadlineText.length > 0; label: "Сдача"; value: root.deadlineText }
        DraftRow { objectName: "draftPrepay"; visible: root.prepay.length > 0; label: "Предоплата"; value: root.prepay }
        RowLayout {
            objectName: "draftAmount"
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 10
            KitText { Layout.fillWidth: true; role: "label"; colour: Theme.textSecondary; text: "Сумма" }
            Rectangle {
                implicitWidth: sum.implicitWidth + 22
                implicitHeight: sum.implicitHeight + 8
                radius: height / 2
                color: Theme.alpha(ResultColours.green, 0.14)
                border.width: 1; border.color: Theme.alpha(ResultColours.green, 0.32)
                Figure { id: sum; anchors.centerIn: parent; text: root.amount; size: 16; weight: 800; colour: ResultColours.green }
            }
        }
    }

    component DraftRow: RowLayout {
        property string label
        property string value
        Layout.fillWidth: true
        Layout.topMargin: 4; Layout.bottomMargin: 4
        spacing: 10
        KitText { role: "label"; colour: Theme.textSecondary; text: parent.label }
        KitText { Layout.fillWidth: true; horizontalAlignment: Text.AlignRight; role: "body"; maximumLineCount: 1; text: parent.value }
    }
}
