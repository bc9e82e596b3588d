import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders

// The payment dialog: received or expected, amount, day, kind and note.
// The card state supplies the defaults and does the save; a refused amount
// comes back as `error` and the dialog stays open.
Popup {
    id: root
    property var cardState
    property var defaults: ({})
    property bool received: true
    property date day: new Date()
    property string kind: ""
    property string error: ""
    readonly property bool editing: (defaults.paymentId || 0) !== 0
    signal deleteRequested(var view, double paymentId)
    modal: true
    padding: 22
    background: DialogPanel { }

    property var editView: ({})
    function openFor(payment, view) {
        editView = view || {}
        defaults = cardState.paymentEditorDefaults(payment)
        received = defaults.received
        day = defaults.date
        kind = defaults.kind
        amount.text = defaults.amountText
        note.text = defaults.note
        error = ""
        open()
    }
    function chooseReceived(r) {
        received = r
        if (r)
            day = defaults.paidAt && !isNaN(defaults.paidAt.getTime()) ? defaults.paidAt : new Date()
        else
            day = defaults.plannedAt && !isNaN(defaults.plannedAt.getTime()) ? defaults.plannedAt : defaults.weekAhead
    }
    // A received payment cannot be dated after today; an expected one can.
    function pickDay() {
        const r = cardState.pickerRange(received ? "received" : "planned")
        dayDialog.pickDate(r.first, day, r.last)
    }
    function save() {
        error = ""
        cardState.paymentSave(defaults.paymentId || 0, amount.text, received, day, kind, note.text)
    }
    onOpened: amount.forceActiveFocus()

    // Picked days count from midnight.
    PickDateDialog {
        id: dayDialog
        objectName: "paymentDayPicker"
        onPicked: (d) => root.day = d
    }

    contentItem: ColumnLayout {
        spacing: 12
        KitText { objectName: "editorTitle"; role: "heading"; text: root.defaults.title || "" }
        Row {
            spacing: 8
            PillChip { objectName: "chipReceived"; label: "Получен"; selected: root.received; onTapped: root.chooseReceived(true) }
            PillChip { objectName: "chipExpected"; label: "Ждём к дате"; selected: !root.received; onTapped: root.chooseReceived(false) }
        }
        ColumnLayout {
            Layout.fillWidth: true; spacing: 4
            KitText { role: "caption"; colour: Theme.textSecondary; text: "Сумма" }
            TextField {
                id: amount
                objectName: "amountField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                placeholderText: root.defaults.hint || ""
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 44 }
                onAccepted: root.save()
            }
            KitText { visible: (root.defaults.hint || "") !== ""; role: "caption"; colour: Theme.accentBright; text: root.defaults.hint || "" }
        }
        HoverRow {
            objectName: "dayLine"
            Layout.fillWidth: true; implicitHeight: 40; tappable: true
            onTapped: root.pickDay()
            RowLayout {
                anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                spacing: 8
                Icon { name: "calendar"; size: 16; colour: Theme.textSecondary }
                KitText {
                    objectName: "dayText"
                    Layout.fillWidth: true; role: "label"
                    text: (root.received ? "Получен: " : "Ждём к: ") + (root.cardState ? root.cardState.dayText(root.day) : "")
                }
                Icon { name: "chevron-right"; size: 14; colour: Theme.textSecondary }
            }
        }
        KitText { role: "kicker"; colour: Theme.textSecondary; text: "ВИД ПЛАТЕЖА" }
        Flow {
            Layout.fillWidth: true; spacing: 6
            Repeater {
                objectName: "kindChips"
                model: [ { k: "prepay", l: "Предоплата" }, { k: "milestone", l: "Этап" }, { k: "payment", l: "Платёж" }, { k: "final", l: "Остаток" } ]
                // Once a kind is chosen there is no way back to "not chosen".
                delegate: PillChip {
                    required property var modelData
                    objectName: "kind_" + modelData.k
                    label: modelData.l; tight: true; selected: root.kind === modelData.k
                    onTapped: root.kind = modelData.k
                }
            }
        }
        KitText {
            objectName: "kindHint"
            visible: root.kind === ""
            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
            text: "Не выбран — определим по сумме"
        }
        KitText { role: "caption"; colour: Theme.textSecondary; text: "Комментарий" }
        TextField {
            id: note
            objectName: "noteField"
            Layout.fillWidth: true
            placeholderText: "наличными, на карту…"
            placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
            color: Theme.textPrimary
            font: TextStyles.font("body", 0, 0)
            background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 40 }
        }
        KitText { objectName: "editorError"; visible: root.error !== ""; Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.dangerColor; text: root.error }
        RowLayout {
            Layout.fillWidth: true
            TextButton {
                objectName: "editorDelete"
                visible: root.editing; label: "Удалить"; colour: Theme.dangerColor; framed: false
                onTapped: root.deleteRequested(root.editView, root.defaults.paymentId)
            }
            Item { Layout.fillWidth: true }
            TextButton { objectName: "editorCancel"; label: "Отмена"; onTapped: root.close() }
            AccentButton { objectName: "editorSave"; label: "Сохранить"; onTapped: root.save() }
        }
    }
}
