import QtQuick
import Tarvolen.Ui
import Tarvolen.Documents

// A document as a row: its icon, title and section count; a tap opens it.
SectionCard {
    id: root
    property string documentKey: "privacy"
    signal open(string key)
    readonly property var doc: LegalDocs.document(documentKey)
    objectName: "legalTile_" + documentKey
    tappable: true
    padding: 14
    implicitHeight: Math.max(40, texts.implicitHeight) + 28
    onTapped: root.open(root.documentKey)
    Row {
        width: parent.width
        spacing: 12
        IconBadge { id: badge; icon: "file-text"; anchors.verticalCenter: parent.verticalCenter }
        Column {
            id: texts
            width: parent.width - badge.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText { width: parent.width; role: "label"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: root.doc.title || "" }
            KitText { objectName: "tileLine"; width: parent.width; role: "caption"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                      colour: Theme.alpha(Theme.textSecondary, 0.55); text: LegalDocs.tileLine(root.documentKey) }
        }
        Icon { name: "chevron-right"; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
    }
}
