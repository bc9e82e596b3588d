import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell

// The honest page of a section whose content comes later: its title and the
// note that it is being built. The assistant's page already takes dictated text.
Item {
    id: root
    property string destinationKey
    property string kicker
    property string title
    property bool showHeader: true
    // Only while shown: under a registered screen this page stays hidden, and
    // its input must not take a text meant for that screen.
    readonly property bool isAssistant: destinationKey === "assistant" && visible

    // The assistant's input is the current one while this page shows it.
    function attachInput() {
        if (isAssistant) {
            AssistantInput.attach(assistantInput)
            assistantInput.takePending()
        } else {
            AssistantInput.detach(assistantInput)
        }
    }
    onIsAssistantChanged: attachInput()
    Component.onCompleted: attachInput()
    Component.onDestruction: AssistantInput.detach(assistantInput)

    Column {
        anchors.top: parent.top
        anchors.topMargin: 36
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 720)
        spacing: 14

        KitText {
            visible: root.showHeader
            role: "kickerLarge"; colour: "#7B6BFF"
            text: root.kicker
        }
        KitText {
            visible: root.showHeader
            role: "titleLarge"
            text: root.title
            width: parent.width
        }
        Rectangle {
            width: parent.width
            height: note.implicitHeight + 40
            radius: 20
            color: Theme.glassFill
            border.width: 1; border.color: Theme.glassEdge
            Row {
                id: note
                anchors.left: parent.left; anchors.leftMargin: 20
                anchors.right: parent.right; anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Icon { id: noteIcon; name: "construction"; size: 22; colour: Theme.warningColor; anchors.verticalCenter: parent.verticalCenter }
                // The note wraps inside the card on a narrow page.
                Column {
                    width: note.width - noteIcon.width - note.spacing
                    spacing: 4
                    KitText { role: "labelLarge"; text: "раздел в работе"; width: parent.width }
                    KitText {
                        objectName: "placeholderNote"
                        width: parent.width
                        wrapMode: Text.Wrap
                        role: "caption"; colour: Theme.textSecondary
                        text: "«" + root.title + "» появится в одной из следующих сборок."
                    }
                }
            }
        }
        Rectangle {
            visible: root.isAssistant
            width: parent.width
            height: 120
            radius: 16
            color: Theme.inputFill
            border.width: 1; border.color: Theme.glassEdge
            TextArea {
                id: assistantInput
                objectName: "assistantInput"
                anchors.fill: parent
                anchors.margins: 8
                wrapMode: TextEdit.Wrap
                color: Theme.textPrimary
                placeholderText: "Напиши ассистенту…"
                placeholderTextColor: Theme.textSecondary
                background: null
                font: TextStyles.font("body")
                function takePending() {
                    const t = AssistantInput.takePendingFor(assistantInput)
                    if (t.length > 0) {
                        text = t
                        cursorPosition = text.length
                        forceActiveFocus()
                    }
                }
            }
            Connections {
                target: AssistantInput
                enabled: root.isAssistant
                function onPendingChanged() { if (AssistantInput.hasPending) assistantInput.takePending() }
            }
        }
    }
}
