import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// Labelled fields over a requisites form; a field keeps what is typed.
Column {
    id: root
    required property var form
    property var keys: []
    spacing: 10
    Repeater {
        model: root.keys
        Column {
            required property string modelData
            width: root.width
            spacing: 4
            KitText { role: "caption"; colour: Theme.textSecondary; text: root.form.label(modelData) }
            TextField {
                objectName: "field_" + modelData
                width: parent.width
                text: root.form.texts[modelData] || ""
                onTextEdited: root.form.setText(modelData, text)
                color: Theme.textPrimary
                font: TextStyles.font("body")
                wrapMode: modelData === "contract" ? TextInput.Wrap : TextInput.NoWrap
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: parent.activeFocus ? Theme.accentColor : Theme.glassEdge }
            }
        }
    }
}
