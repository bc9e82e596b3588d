import QtQuick
import Tarvolen.Ui

// A number field of the wizard, its hint under the box; an unreadable text shows the refusal under it.
Column {
    id: f
    property var field: ({})
    property string error
    signal edited(string key, string text)
    spacing: 4
    LabeledField { id: input; objectName: "field_" + f.field.key; width: parent.width; label: f.field.label || ""; hint: "0"
        bottomPadding: 0
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        textSize: 17; textWeight: 700
        property bool ready: false
        Component.onCompleted: { text = f.field.initial || ""; ready = true }
        onTextChanged: if (ready) f.edited(f.field.key, text) }
    // The field's hint stands under the box, whole; the box itself shows "0" while empty.
    KitText { objectName: "fieldHint"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: f.field.hint || "" }
    KitText { objectName: "fieldError"; visible: f.error !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: "#FF5A6A"; text: f.error }
}
