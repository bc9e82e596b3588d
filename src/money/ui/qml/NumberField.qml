import QtQuick
import Tarvolen.Ui

// A number field of the wizard; an unreadable text shows the refusal under it.
Column {
    id: f
    property var field: ({})
    property string error
    signal edited(string key, string text)
    spacing: 4
    LabeledField { id: input; objectName: "field_" + f.field.key; width: parent.width; label: f.field.label || ""; hint: f.field.hint || ""
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        property bool ready: false
        Component.onCompleted: { text = f.field.initial || ""; ready = true }
        onTextChanged: if (ready) f.edited(f.field.key, text) }
    KitText { objectName: "fieldError"; visible: f.error !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: "#FF5A6A"; text: f.error }
}
