import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Documents
import Tarvolen.Onboarding

// The documents changed: read them, accept them; nothing else leads on.
Item {
    id: root
    objectName: "legalUpdateNotice"
    signal accepted()
    signal openDocument(string key)
    LegalNoticeState { id: notice; onAccepted: root.accepted() }
    Keys.onReturnPressed: notice.accept()
    Keys.onEnterPressed: notice.accept()

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        SurfaceCard {
            id: card
            objectName: "legalNoticeCard"
            width: Math.min(520, scroll.width - 32)
            height: column.implicitHeight + 48
            x: (scroll.width - width) / 2
            y: Math.max(24, (scroll.contentHeight - height) / 2)
            radius: 20
            padding: 24
            Column {
                id: column
                width: parent.width
                spacing: 0
                KitText { role: "kicker"; colour: "#6E59F0"; text: "ДОКУМЕНТЫ" }
                Item { width: 1; height: 8 }
                KitText { width: parent.width; role: "titleLarge"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: "Условия пользования обновились" }
                Item { width: 1; height: 8 }
                KitText { objectName: "legalNoticeBody"; width: parent.width; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone; text: notice.bodyText }
                Item { width: 1; height: 16 }
                Repeater {
                    model: LegalDocs.documents
                    Column {
                        required property var modelData
                        width: column.width
                        LegalDocumentTile { width: parent.width; documentKey: modelData.key; onOpen: (key) => root.openDocument(key) }
                        Item { width: 1; height: 8 }
                    }
                }
                Item { width: 1; height: 10 }
                PressScale {
                    objectName: "legalAccept"
                    width: parent.width; height: 50
                    tappable: true
                    onTapped: notice.accept()
                    Rectangle { anchors.fill: parent; radius: 14; color: "#6E59F0" }
                    Text { anchors.centerIn: parent; text: "Принимаю"; color: "white"; font.family: "Inter"; font.pixelSize: 15; font.weight: 700 }
                }
            }
        }
    }
}
