import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// The new code, shown once: closing without copying or sharing loses it.
Popup {
    id: dialog
    property string code
    property string note
    signal copyRequested(string code)
    signal shareRequested(string code)
    modal: true
    focus: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Nothing of the code stays behind the closed dialog.
    onClosed: code = ""
    background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }

    contentItem: Column {
        width: dialog.availableWidth
        spacing: 0
        KitText { role: "heading"; text: "Код приглашения"; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 14 }
        Rectangle {
            width: parent.width
            height: codeText.implicitHeight + 28
            radius: 16
            color: Theme.alpha(Theme.accentColor, 0.14)
            border.width: 1; border.color: Theme.alpha(Theme.accentColor, 0.35)
            KitText {
                id: codeText
                objectName: "inviteCode"
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                role: "title"; styleWeight: 700; styleSpacing: 2
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                text: dialog.code
            }
        }
        Item { width: 1; height: 12 }
        KitText { objectName: "inviteNote"; role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: dialog.note }
        Item { width: 1; height: 20 }
        // On one line at the right where both fit; on a narrow window they wrap.
        Flow {
            anchors.right: parent.right
            width: Math.min(parent.width, shareButton.width + copyButton.width + spacing)
            spacing: 10
            OutlineActionButton { id: shareButton; objectName: "shareButton"; icon: "share-2"; label: "Поделиться"; onTapped: dialog.shareRequested(dialog.code) }
            AccentButton { id: copyButton; objectName: "copyButton"; icon: "copy"; label: "Копировать"
                           onTapped: { const c = dialog.code; dialog.close(); dialog.copyRequested(c) } }
        }
    }
}
