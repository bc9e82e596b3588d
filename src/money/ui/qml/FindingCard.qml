import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// One advisor finding with its one-step fixes and "Скрыть"; shared by the
// wide reconciliation tab and the narrow check page.
SectionCard {
    id: card
    property var finding: ({})
    property var actions: null // the state that runs the actions
    readonly property color levelColour: finding.level === "alert" ? "#FF5A6A" : finding.level === "warn" ? "#F5A623" : "#6E59F0"
    implicitHeight: col.implicitHeight + 2 * padding
    padding: 16
    Column {
        id: col
        width: parent.width; spacing: 8
        Row {
            width: parent.width; spacing: 8
            Rectangle { width: 8; height: 8; radius: 4; color: card.levelColour; anchors.verticalCenter: parent.verticalCenter }
            KitText { width: parent.width - 16; role: "label"; text: card.finding.title || ""; wrapMode: Text.Wrap }
        }
        KitText { visible: (card.finding.body || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: card.finding.body || "" }
        TextField {
            id: feeInput
            objectName: "feeInput"
            readonly property var action: (card.finding.actions || []).find(a => a.id === "input_fee")
            visible: action !== undefined
            width: Math.min(parent.width, 260)
            placeholderText: action ? action.inputHint : ""
            font: TextStyles.font("body")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }
        Flow {
            width: parent.width; spacing: 8
            Repeater {
                model: card.finding.actions || []
                PillChip {
                    required property var modelData
                    objectName: "action_" + modelData.id
                    label: modelData.label
                    danger: modelData.destructive
                    tight: true
                    onTapped: card.actions.runAction(card.finding.index, modelData.id, modelData.id === "input_fee" ? feeInput.text : "")
                }
            }
            PillChip { objectName: "action_hide"; label: "Скрыть"; plain: true; tight: true; onTapped: card.actions.hide(card.finding.index) }
        }
    }
}
