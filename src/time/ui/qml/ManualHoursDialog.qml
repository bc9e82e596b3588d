import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Time

// "Вписать часы": hours and minutes for a chosen day, onto the chosen stage.
Popup {
    id: dialog
    required property OrderTimeState section
    property date day: new Date()
    property string error: ""
    // The kit's calendar picker, from the section that holds this dialog.
    property var dayPicker: null

    function openFresh() {
        hoursField.text = ""
        minutesField.text = ""
        error = ""
        day = section.today()
        open()
        hoursField.forceActiveFocus()
    }
    function submit() {
        error = section.submitManualHours(hoursField.text, minutesField.text, day)
        if (error === "")
            close()
    }
    function save() { submit() }
    // From 1 January 2020 to today.
    function pickDay() { if (dayPicker) dayPicker.pickDate(new Date(2020, 0, 1), day, section.today()) }
    Connections {
        target: dialog.dayPicker
        function onPicked(picked) { dialog.day = picked }
    }

    modal: true
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    x: ((parent ? parent.width : width) - width) / 2
    y: Math.max(24, ((parent ? parent.height : height) - height) / 3)
    padding: 22
    background: DialogPanel { radius: 20 }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: "Вписать часы" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            component NumberField: TextField {
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 44 }
                onAccepted: dialog.save()
            }
            NumberField { id: hoursField; objectName: "hoursField"; placeholderText: "Часы" }
            NumberField { id: minutesField; objectName: "minutesField"; placeholderText: "Минуты" }
        }
        HoverRow {
            objectName: "dayRow"
            Layout.fillWidth: true; implicitHeight: 40; tappable: true
            onTapped: dialog.pickDay()
            RowLayout {
                anchors.fill: parent; anchors.leftMargin: 4; anchors.rightMargin: 4
                spacing: 8
                Icon { name: "calendar"; size: 16; colour: Theme.textSecondary }
                KitText { objectName: "dayText"; Layout.fillWidth: true; role: "label"; text: dialog.section.dayRowText(dialog.day) }
                Icon { name: "chevron-right"; size: 14; colour: Theme.textSecondary }
            }
        }
        KitText {
            objectName: "stageCaption"
            Layout.fillWidth: true; wrapMode: Text.Wrap
            role: "caption"; colour: Theme.textSecondary; text: dialog.section.manualCaption
        }
        KitText {
            objectName: "hoursError"
            visible: dialog.error !== ""
            Layout.fillWidth: true; wrapMode: Text.Wrap
            role: "caption"; colour: Theme.dangerColor; text: dialog.error
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TextButton { objectName: "hoursCancel"; label: "Отмена"; onTapped: dialog.close() }
            AccentButton { objectName: "hoursSave"; label: "Записать"; onTapped: dialog.save() }
        }
    }
}
