import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The narrow header: avatar, name, role and badge, the account id row.
SurfaceCard {
    id: card
    required property var hub
    padding: 20
    radius: 26
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.mix(Theme.surface, Theme.accentColor, 0.16) }
        GradientStop { position: 0.5; color: Theme.surface }
    }
    Column {
        width: card.width - 40
        spacing: 16
        RowLayout {
            width: parent.width
            spacing: 16
            InitialsAvatar { visible: card.hub.photo.length === 0; name: card.hub.name.length > 0 ? card.hub.name : "?"; size: 64 }
            Image { visible: card.hub.photo.length > 0; source: visible ? "file://" + card.hub.photo : ""; Layout.preferredWidth: 64; Layout.preferredHeight: 64; fillMode: Image.PreserveAspectCrop }
            Column {
                Layout.fillWidth: true
                spacing: 3
                KitText { role: "title"; styleSize: 23; styleWeight: 800; text: card.hub.displayName; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                KitText { visible: text.length > 0; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.hub.mobileSubtitle; width: parent.width; elide: Text.ElideRight }
                Item { width: 1; height: 5 }
                Flow {
                    width: parent.width
                    spacing: 8
                    ColorTag { text: card.hub.role; colour: Theme.accentColor; dot: true }
                    StatusBadgeChip { visible: card.hub.badgeTitle.length > 0; title: card.hub.badgeTitle; icon: card.hub.badgeIcon.length > 0 ? card.hub.badgeIcon : "trophy" }
                }
            }
        }
        Item {
            visible: card.hub.accountId.length > 0
            width: parent.width
            height: idCol.implicitHeight
            Column {
                id: idCol
                width: parent.width - 23
                spacing: 3
                KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ID АККАУНТА" }
                KitText { role: "caption"; colour: Theme.textSecondary; text: card.hub.accountId; styleSpacing: 0.4; width: parent.width; elide: Text.ElideRight }
            }
            Icon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "copy"; size: 15; colour: Theme.alpha(Theme.textSecondary, 0.55) }
            TapArea { anchors.fill: parent; onActivated: Overlay.showFloatingToast(card.hub.copyAccountId(), false) }
        }
    }
}
