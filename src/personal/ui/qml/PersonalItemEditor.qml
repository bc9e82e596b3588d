import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The item editor sheet: title, category and due day. It answers true
// (store), false (delete, narrow form) or nothing (dismissed) through `answered`.
Popup {
    id: root
    property var editor: null
    readonly property bool narrow: editor ? editor.narrow : false
    signal answered(var result)
    property bool done: false

    function openFor(e) {
        editor = e
        done = false
        open()
        if (e.isNew)
            titleField.forceActiveFocus()
        titleField.cursorPosition = titleField.text.length
    }
    function answer(result) {
        if (done)
            return
        done = true
        close()
        answered(result)
    }
    onClosed: if (!done) { done = true; answered(undefined) }

    modal: true
    width: narrow ? parent.width : Math.min(520, parent.width - 32)
    x: (parent.width - width) / 2
    y: narrow ? parent.height - height : (parent.height - height) / 2
    padding: 0
    background: Rectangle {
        radius: root.narrow ? 24 : 26
        color: Theme.surface
        border.width: root.narrow ? 0 : 1
        border.color: Theme.glassEdge
        Rectangle { visible: root.narrow; anchors.bottom: parent.bottom; width: parent.width; height: 24; color: Theme.surface }
    }
    contentItem: Column {
        padding: 22
        spacing: 14
        Rectangle { visible: root.narrow; width: 40; height: 4; radius: 2; color: Theme.hairline; anchors.horizontalCenter: parent.horizontalCenter }
        Item {
            width: root.width - 44
            height: 44
            KitText { objectName: "editorHeading"; anchors.verticalCenter: parent.verticalCenter; role: root.narrow ? "title" : "titleLarge"; text: root.editor ? root.editor.heading : "" }
            Item {
                objectName: "editorDelete"
                visible: root.editor ? root.editor.showDelete : false
                anchors.right: parent.right
                width: 44; height: 44
                Icon { anchors.centerIn: parent; name: "trash-2"; size: 19; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                TapArea { anchors.fill: parent; onActivated: root.answer(false) }
            }
        }
        TextField {
            id: titleField
            objectName: "editorTitle"
            width: root.width - 44
            text: root.editor ? root.editor.title : ""
            onTextEdited: if (root.editor) root.editor.title = text
            placeholderText: "Например купить подарок, тренировка"
            placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.55)
            color: Theme.textPrimary
            font.pixelSize: 15
            padding: 14
            background: Rectangle {
                radius: 14
                color: Theme.inputFill
                border.width: titleField.activeFocus ? 1.4 : 1
                border.color: titleField.activeFocus ? "#6E59F0" : Theme.glassEdge
            }
            Keys.onReturnPressed: (event) => { event.accepted = true }
            Keys.onEnterPressed: (event) => { event.accepted = true }
        }
        KitText { role: root.narrow ? "kicker" : "kickerLarge"; colour: Theme.textSecondary; text: "КАТЕГОРИЯ" }
        Row {
            width: root.width - 44
            spacing: 8
            Repeater {
                model: [{ value: "рабочее", label: "Рабочее", colour: "#8B93A1" },
                        { value: "личное", label: "Личное", colour: "#6E59F0" },
                        { value: "бытовое", label: "Бытовое", colour: "#F5A623" }]
                PersonalChip {
                    required property var modelData
                    objectName: "category_" + modelData.value
                    width: (root.width - 44 - 16) / 3
                    maxLabelWidth: width - 40
                    narrow: root.narrow
                    label: modelData.label
                    dot: modelData.colour
                    tone: modelData.colour
                    selected: root.editor ? root.editor.category === modelData.value : false
                    onTapped: root.editor.category = modelData.value
                }
            }
        }
        KitText { role: root.narrow ? "kicker" : "kickerLarge"; colour: Theme.textSecondary; text: "КОГДА" }
        Flow {
            width: root.width - 44
            spacing: 8
            PersonalChip { objectName: "due_none"; narrow: root.narrow; tone: "#F5A623"; label: "Без срока"
                           selected: root.editor ? root.editor.dueChip === "none" : false; onTapped: root.editor.chooseNoDate() }
            PersonalChip { objectName: "due_today"; narrow: root.narrow; tone: "#F5A623"; label: "Сегодня"
                           selected: root.editor ? root.editor.dueChip === "today" : false; onTapped: root.editor.chooseToday() }
            PersonalChip { objectName: "due_tomorrow"; narrow: root.narrow; tone: "#F5A623"; label: "Завтра"
                           selected: root.editor ? root.editor.dueChip === "tomorrow" : false; onTapped: root.editor.chooseTomorrow() }
            PersonalChip { objectName: "due_date"; narrow: root.narrow; tone: "#F5A623"; label: root.editor ? root.editor.dateChipLabel : ""
                           selected: root.editor ? root.editor.dueChip === "date" : false
                           onTapped: picker.pickDate(root.editor.pickerFirst, root.editor.pickerPreselected, root.editor.pickerLast) }
        }
        KitText {
            objectName: "dueHint"
            visible: root.narrow
            width: root.width - 44
            wrapMode: Text.Wrap
            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
            text: root.editor ? root.editor.dueHint : ""
        }
        PressScale {
            objectName: "editorStore"
            width: root.width - 44
            height: 50
            tappable: true
            onTapped: root.answer(true)
            Rectangle {
                anchors.fill: parent; radius: 14; color: "#6E59F0"
                KitText { anchors.centerIn: parent; role: "label"; colour: "white"; text: root.editor ? root.editor.buttonLabel : "" }
            }
        }
    }
    PickDateDialog {
        id: picker
        onPicked: (day) => root.editor.pickDay(day)
    }
}
