import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders

// "Оплата по заказу": how much of the order's open remainder came in. It
// writes nothing itself; the three answers go to whoever shows it.
SurfaceCard {
    id: root
    property string title
    property real rest: 0
    property real income: 0
    signal paidFull()
    signal partial(real amount)
    signal later()

    readonly property OrderPaymentPromptState promptState: OrderPaymentPromptState {
        rest: root.rest
        income: root.income
    }

    padding: 0
    radius: 20
    implicitWidth: 340
    implicitHeight: body.implicitHeight + 26

    function submit() {
        if (!promptState.canSubmit)
            return
        root.partial(promptState.effectiveAmount)
    }

    // The warning stripe along the left edge.
    Item {
        width: 3; height: root.height; clip: true
        Rectangle { width: root.radius * 2; height: parent.height; radius: root.radius; color: Theme.warningColor }
    }

    ColumnLayout {
        id: body
        x: 17; y: 13
        width: root.width - x - 14
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 11
            IconBadge { icon: "wallet"; colour: Theme.warningColor; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { role: "label"; colour: Theme.textSecondary; text: "Оплата по заказу" }
                KitText {
                    objectName: "paymentPromptTitle"
                    Layout.fillWidth: true
                    role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 2
                    text: root.title
                }
            }
        }
        DialogDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            KitText { Layout.fillWidth: true; Layout.alignment: Qt.AlignBaseline; role: "body"; colour: Theme.textSecondary; text: "Не закрыто" }
            KitText {
                objectName: "paymentPromptRest"
                Layout.alignment: Qt.AlignBaseline
                role: "figure"; styleSize: 22; styleWeight: 800
                text: root.promptState.restText
            }
        }
        KitText {
            visible: text.length > 0
            Layout.topMargin: 4
            Layout.fillWidth: true
            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
            text: root.promptState.incomeLine
        }

        // Choice step.
        ColumnLayout {
            visible: !root.promptState.enteringAmount
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 8
            DialogButton {
                objectName: "paidFullButton"
                Layout.fillWidth: true
                primary: true
                label: "Оплачен целиком"
                onTapped: root.paidFull()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DialogButton {
                    objectName: "partButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Часть суммы…"
                    onTapped: {
                        root.promptState.enteringAmount = true
                        amountField.forceActiveFocus()
                    }
                }
                DialogButton {
                    objectName: "laterButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Позже"
                    onTapped: root.later()
                }
            }
        }

        // Amount step.
        ColumnLayout {
            visible: root.promptState.enteringAmount
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 14
                color: Theme.inputFill
                border.width: 1; border.color: Theme.glassEdge
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14
                    spacing: 8
                    TextInput {
                        id: amountField
                        objectName: "amountField"
                        Layout.fillWidth: true
                        clip: true
                        color: Theme.textPrimary
                        font: TextStyles.font("figure", 20, 800, NaN)
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        selectByMouse: true
                        text: root.promptState.amountText
                        onTextEdited: root.promptState.amountText = text
                        onAccepted: root.submit()
                        KitText {
                            visible: amountField.text.length === 0
                            anchors.verticalCenter: parent.verticalCenter
                            role: "body"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                            text: "Сколько пришло"
                        }
                    }
                    KitText { role: "figure"; styleSize: 18; styleWeight: 700; colour: Theme.textSecondary; text: "₽" }
                }
            }
            KitText {
                objectName: "amountHint"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 2; Layout.topMargin: 6
                role: "caption"; wrapMode: Text.Wrap
                colour: root.promptState.hintWarns ? Theme.warningColor : Theme.textSecondary
                text: root.promptState.hint
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                DialogButton {
                    objectName: "submitPartButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    primary: true
                    enabled: root.promptState.canSubmit
                    opacity: enabled ? 1 : 0.45
                    label: "Записать"
                    onTapped: root.submit()
                }
                DialogButton {
                    objectName: "backButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Назад"
                    onTapped: root.promptState.enteringAmount = false
                }
            }
        }
    }
}
