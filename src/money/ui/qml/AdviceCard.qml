import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// One advisor finding: its level, title, explanation and one-tap fixes, with
// the quick entry of the order's fee. Every host that lists findings shows
// this card; the host picks the sizing, whether the actions show and what
// opening a finding means (its `actions` state runs them).
Rectangle {
    id: card
    property var finding: ({})
    property var actions: null   // a FindingActionsBase: runAction(index, id, input), hide(index)
    property bool desktop: false
    property bool titleOnly: false
    property bool canOpen: false // the host opens a finding's order
    property bool busy: false    // a fee is being saved
    readonly property var allActions: finding.actions || []
    readonly property var feeActions: allActions.filter(a => a.id === "input_fee")
    readonly property var chipActions: allActions.filter(a => a.id !== "input_fee")
    readonly property color levelColour: finding.level === "alert" ? "#FF5A6A" : finding.level === "warn" ? "#F5A623" : Theme.textSecondary
    readonly property string levelIcon: finding.level === "alert" ? "octagon-alert" : finding.level === "warn" ? "triangle-alert" : "lightbulb"

    function enterFee(action, text) {
        if (busy || !actions)
            return
        busy = true
        actions.runAction(finding.index, action.id, text)
    }

    implicitHeight: col.implicitHeight + 2 * pad
    readonly property real pad: desktop ? 14 : 12
    radius: 14
    color: Theme.inputFill
    border.width: 1; border.color: Theme.glassEdge

    Connections {
        target: card.actions
        ignoreUnknownSignals: true
        function onActionFinished(index, actionId) {
            if (index === card.finding.index && actionId === "input_fee")
                card.busy = false
        }
    }

    Icon {
        id: icon
        objectName: "levelIcon"
        x: card.pad; y: card.pad + 1
        name: card.levelIcon; size: card.desktop ? 17 : 16; colour: card.levelColour
    }
    Column {
        id: col
        x: icon.x + icon.width + 10; y: card.pad
        width: card.width - x - card.pad
        spacing: 8
        KitText {
            objectName: "adviceTitle"
            width: parent.width
            role: card.desktop ? "labelLarge" : "label"
            text: card.finding.title || ""
            wrapMode: Text.Wrap
            maximumLineCount: card.titleOnly ? 2 : 3
        }
        KitText {
            objectName: "adviceDetail"
            visible: !card.titleOnly && (card.finding.body || "") !== ""
            width: parent.width
            role: card.desktop ? "captionLarge" : "caption"
            colour: Theme.textSecondary
            wrapMode: Text.Wrap
            lineHeightMode: Text.ProportionalHeight; lineHeight: 1.42
            // A title-only card lays out no body it never shows.
            text: card.titleOnly ? "" : (card.finding.body || "")
        }
        Repeater {
            model: card.titleOnly ? [] : card.feeActions
            // The chip goes under the field when a narrow column has no room beside it.
            Flow {
                id: feeRow
                required property var modelData
                width: col.width
                spacing: 8
                TextField {
                    id: feeInput
                    objectName: "feeInput"
                    Accessible.name: placeholderText
                    width: Math.min(card.desktop ? 190 : 150, col.width)
                    height: card.desktop ? 32 : 40
                    topPadding: 4; bottomPadding: 4; leftPadding: 12; rightPadding: 12
                    enabled: !card.busy
                    placeholderText: feeRow.modelData.inputHint || ""
                    placeholderTextColor: Theme.textSecondary
                    color: Theme.textPrimary
                    font: TextStyles.font("figure", card.desktop ? 14 : 13, 700)
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    background: Rectangle {
                        radius: 10
                        color: Theme.alpha(Theme.textPrimary, 0.04)
                        border.width: 1
                        border.color: feeInput.activeFocus ? Theme.alpha(Theme.accentColor, 0.6) : Theme.glassEdge
                    }
                    onAccepted: card.enterFee(feeRow.modelData, text)
                }
                AdviceActionChip {
                    id: feeChip
                    objectName: "action_input_fee"
                    label: feeRow.modelData.label
                    primary: true
                    desktop: card.desktop
                    opacity: card.busy ? 0.5 : 1
                    onTapped: card.enterFee(feeRow.modelData, feeInput.text)
                }
            }
        }
        Flow {
            objectName: "adviceChips"
            visible: !card.titleOnly && (card.allActions.length > 0 || card.canOpen)
            width: parent.width
            spacing: 8
            Repeater {
                model: card.titleOnly ? [] : card.chipActions
                AdviceActionChip {
                    required property var modelData
                    objectName: "action_" + modelData.id
                    label: modelData.label
                    danger: modelData.destructive === true
                    primary: card.allActions.length > 0 && card.allActions[0].id === modelData.id && !modelData.destructive
                    desktop: card.desktop
                    onTapped: if (card.actions) card.actions.runAction(card.finding.index, modelData.id, "")
                }
            }
            AdviceActionChip {
                objectName: "action_hide"
                label: "Скрыть"; ghost: true; desktop: card.desktop
                onTapped: if (card.actions) card.actions.hide(card.finding.index)
            }
        }
    }
}
