import QtQuick
import Tarvolen.Ui
import Tarvolen.Updates

// The newer release with its download: the button, then the bar, then
// "Устанавливаю…" while the system installs it.
SurfaceCard {
    id: root
    required property NewsScreenState screen
    objectName: "updateCard"
    padding: 18
    // A tinted card draws its edge in the tint: the violet border.
    tint: Qt.rgba(0.43, 0.35, 0.94, 0.38)
    Column {
        width: parent.width
        spacing: 10
        KitText { role: "kicker"; colour: "#7B6BFF"; text: "ДОСТУПНО ОБНОВЛЕНИЕ" }
        KitText { objectName: "offerTitle"; role: "title"; text: root.screen.offer.title ?? ""; width: parent.width; wrapMode: Text.Wrap }
        KitText { role: "caption"; colour: Theme.textSecondary; text: root.screen.offer.line ?? "" }
        KitText {
            visible: (root.screen.offer.notes ?? "").length > 0
            width: parent.width; wrapMode: Text.Wrap
            colour: Theme.textSecondary; text: root.screen.offer.notes ?? ""
        }
        KitText {
            visible: !root.screen.downloading
            width: parent.width; wrapMode: Text.Wrap
            role: "caption"; colour: Theme.textSecondary
            text: "Система попросит пароль администратора"
        }
        Row {
            visible: !root.screen.downloading
            spacing: 10
            AccentButton { objectName: "downloadButton"; icon: "download"; label: "Скачать обновление"; onTapped: root.screen.install() }
            TextButton { objectName: "laterButton"; visible: !(root.screen.offer.mandatory ?? false); label: "Позже"; framed: false; onTapped: root.screen.later() }
        }
        Row {
            objectName: "progressRow"
            visible: root.screen.downloading && !root.screen.installing
            width: parent.width
            spacing: 10
            Rectangle {
                id: track
                width: parent.width - percent.width - 10; height: 6; radius: 3
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.glassEdge
                Rectangle { objectName: "progressFill"; width: track.width * root.screen.barFraction; height: parent.height; radius: 3; color: "#6E59F0" }
            }
            KitText { id: percent; objectName: "progressPercent"; role: "label"; text: root.screen.percentText }
        }
        KitText { objectName: "installingText"; visible: root.screen.installing; role: "label"; text: root.screen.installingText }
        KitText {
            objectName: "installError"
            visible: root.screen.installError.length > 0
            width: parent.width; wrapMode: Text.Wrap
            colour: "#FF5A6A"; text: root.screen.installError
        }
    }
}
