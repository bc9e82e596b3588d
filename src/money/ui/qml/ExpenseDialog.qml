import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// A business expense: category, name and amount. An unreadable amount keeps the
// dialog open with the message; the view-model closes it after a save.
Popup {
    id: dlg
    property string heading
    property string text
    property string amountLabel: "Сумма"
    property var categories: []
    property string error
    signal saveRequested(string category, string title, string amount)
    function refuse(message) { error = message }
    modal: true
    anchors.centerIn: parent
    width: Math.min(468, parent ? parent.width - 24 : 468)
    padding: 24
    onOpened: { error = ""; nameField.text = ""; amountField.text = ""; categoryBox.currentIndex = 0 }
    background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: dlg.heading; Layout.fillWidth: true; wrapMode: Text.Wrap }
        KitText { visible: dlg.text !== ""; role: "caption"; colour: Theme.textSecondary; text: dlg.text; Layout.fillWidth: true; wrapMode: Text.Wrap }
        KitComboBox { id: categoryBox; objectName: "categoryBox"; Layout.fillWidth: true; model: dlg.categories }
        LabeledField { id: nameField; objectName: "nameField"; Layout.fillWidth: true; label: "Название"; hint: "например: аренда студии" }
        LabeledField { id: amountField; objectName: "amountField"; Layout.fillWidth: true; label: dlg.amountLabel; inputMethodHints: Qt.ImhDigitsOnly; onTextChanged: dlg.error = "" }
        KitText { objectName: "amountError"; visible: dlg.error !== ""; role: "caption"; colour: "#FF5A6A"; text: dlg.error; Layout.fillWidth: true; wrapMode: Text.Wrap }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            TextButton { label: "Отмена"; onTapped: dlg.close() }
            AccentButton { objectName: "saveButton"; label: "Сохранить"; onTapped: dlg.saveRequested(categoryBox.currentText, nameField.text, amountField.text) }
        }
    }
}
