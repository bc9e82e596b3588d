import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Clients

// The client edit form: five fields and the save. It closes with `done(true)`
// once the row is stored; a refused or failed save keeps it open.
Item {
    id: root
    property var client: ({})
    property alias state: editor
    signal done(bool saved)
    // The height it may take (a dialog's inside): past it the fields scroll
    // and the title and the buttons stay in sight.
    property real maxHeight: Number.POSITIVE_INFINITY
    implicitHeight: form.implicitHeight

    ClientEditorState {
        id: editor
        objectName: "editorState"
        client: root.client
        onSaved: root.done(true)
    }
    function save() {
        editor.name = nameField.text
        editor.phone = phoneField.text
        editor.email = emailField.text
        editor.company = companyField.text
        editor.notes = notesField.text
        editor.save()
    }

    ColumnLayout {
        id: form
        width: root.width
        spacing: 12
        KitText { id: title; objectName: "editorTitle"; Layout.fillWidth: true; wrapMode: Text.Wrap; role: "heading"; text: "Редактирование клиента" }
        Flickable {
            id: fieldsView
            objectName: "editorFields"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(0, Math.min(fields.implicitHeight, root.maxHeight - title.implicitHeight - buttons.implicitHeight - 2 * form.spacing))
            contentHeight: fields.implicitHeight
            clip: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: fieldsView.contentHeight > fieldsView.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            ColumnLayout {
                id: fields
                width: fieldsView.width
                spacing: 12
        // The marks show what makes a client complete; only the name is enforced.
        LabeledField { id: nameField; objectName: "nameField"; Layout.fillWidth: true; label: "ФИО"; hint: "Имя человека или название компании"; required: true; text: editor.name }
        LabeledField { id: phoneField; objectName: "phoneField"; Layout.fillWidth: true; label: "Телефон"; hint: "+7…"; required: true; inputMethodHints: Qt.ImhDialableCharactersOnly; text: editor.phone }
        LabeledField { id: emailField; objectName: "emailField"; Layout.fillWidth: true; label: "Email"; hint: "name@example.ru"; required: true; inputMethodHints: Qt.ImhEmailCharactersOnly; text: editor.email }
        LabeledField { id: companyField; objectName: "companyField"; Layout.fillWidth: true; label: "Компания"; hint: "Необязательно"; text: editor.company }
        LabeledField { id: notesField; objectName: "notesField"; Layout.fillWidth: true; label: "Краткая справка"; hint: "Кто это, что за проект"; required: true; maxLines: 3; text: editor.notes }
            }
        }
        RowLayout {
            id: buttons
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TextButton { objectName: "cancelButton"; label: "Отмена"; enabled: !editor.saving; onTapped: root.done(false) }
            AccentButton {
                objectName: "saveButton"
                label: editor.saving ? "Сохраняем…" : "Сохранить"
                enabled: !editor.saving
                opacity: editor.saving ? 0.6 : 1
                onTapped: root.save()
            }
        }
    }
}
