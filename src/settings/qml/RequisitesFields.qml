import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// Labelled fields over a requisites form; a field keeps what is typed. The
// contract is several lines and scrolls inside past `contractLines`.
Column {
    id: root
    required property var form
    property var keys: []
    property bool hints: false
    property int contractLines: 5
    spacing: 10
    Repeater {
        model: root.keys
        Column {
            id: field
            required property string modelData
            readonly property string hint: root.hints ? root.form.hint(modelData) : ""
            readonly property bool multiLine: modelData === "contract"
            width: root.width
            spacing: 4
            KitText { role: "caption"; colour: Theme.textSecondary; text: root.form.label(field.modelData) }
            TextField {
                visible: !field.multiLine
                objectName: field.multiLine ? "" : "field_" + field.modelData
                Accessible.name: root.form.label(field.modelData)
                width: parent.width
                text: root.form.texts[field.modelData] || ""
                onTextEdited: root.form.setText(field.modelData, text)
                color: Theme.textPrimary
                font: TextStyles.font("body")
                selectByMouse: true
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: parent.activeFocus ? Theme.accentColor : Theme.glassEdge }
            }
            ScrollView {
                id: contractScroll
                objectName: field.multiLine ? "contractScroll" : ""
                visible: field.multiLine
                width: parent.width
                readonly property real lineHeight: contract.font.pixelSize * 1.3
                height: visible ? Math.min(contract.lineCount, root.contractLines) * contractMetrics.height
                                  + contract.topPadding + contract.bottomPadding : 0
                clip: true
                TextArea {
                    id: contract
                    objectName: field.multiLine ? "field_contract" : ""
                    Accessible.name: root.form.label(field.modelData)
                    text: field.multiLine ? (root.form.texts.contract || "") : ""
                    onTextChanged: if (field.multiLine && activeFocus) root.form.setText("contract", text)
                    color: Theme.textPrimary
                    font: TextStyles.font("body")
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: contract.activeFocus ? Theme.accentColor : Theme.glassEdge }
                }
                FontMetrics { id: contractMetrics; font: contract.font }
            }
            KitText {
                visible: field.hint.length > 0
                objectName: "hint_" + field.modelData
                width: parent.width
                role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                wrapMode: Text.Wrap; elide: Text.ElideNone
                text: field.hint
            }
        }
    }
}
