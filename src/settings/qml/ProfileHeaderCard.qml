import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Settings

// Who the user is, with the four status chips that lead to their sections.
SectionCard {
    id: card
    required property var hub
    signal chipChosen(string key)
    padding: 0
    implicitHeight: col.implicitHeight + 34

    Column {
        id: col
        x: 24; y: 18
        width: card.width - 44
        spacing: 14
        RowLayout {
            width: parent.width
            spacing: 0
            Item {
                Layout.preferredWidth: 60; Layout.preferredHeight: 60
                Rectangle {
                    anchors.fill: parent; radius: 30
                    visible: card.hub.photo.length === 0
                    color: Theme.alpha(Theme.accentColor, 0.16)
                    border.width: 1.2; border.color: Theme.alpha(Theme.accentColor, 0.5)
                    KitText { anchors.centerIn: parent; role: "displayLarge"; styleSize: 22; colour: Theme.accentBright; text: card.hub.initials }
                }
                Image {
                    anchors.fill: parent
                    visible: card.hub.photo.length > 0
                    source: card.hub.photo.length > 0 ? "file://" + card.hub.photo : ""
                    fillMode: Image.PreserveAspectCrop
                    layer.enabled: false
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 4
                KitText { objectName: "headerName"; role: "displayLarge"; text: card.hub.displayName; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
                KitText { objectName: "headerSubtitle"; role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.hub.subtitle; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
            }
            Flow {
                Layout.leftMargin: 14
                Layout.maximumWidth: 320
                spacing: 8
                ProfileChip { icon: "user-round"; text: card.hub.role }
                ProfileChip { visible: card.hub.badgeTitle.length > 0; icon: card.hub.badgeIcon.length > 0 ? card.hub.badgeIcon : "trophy"; text: card.hub.badgeTitle }
            }
            Rectangle {
                objectName: "accountIdBlock"
                visible: card.hub.accountId.length > 0
                Layout.leftMargin: 12
                implicitWidth: idCol.implicitWidth + 30
                implicitHeight: idCol.implicitHeight + 22
                radius: 14
                color: idArea.containsMouse ? Theme.mix(Theme.inputFill, Theme.accentColor, 0.08) : Theme.inputFill
                Column {
                    id: idCol
                    x: 16; y: 11
                    spacing: 5
                    KitText { role: "kickerLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ID АККАУНТА" }
                    Row {
                        spacing: 8
                        KitText { role: "figure"; styleSize: 13; text: card.hub.accountId; styleSpacing: 0.6 }
                        Icon { name: "copy"; size: 14; colour: Theme.alpha(Theme.textSecondary, 0.55); anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                TapArea {
                    id: idArea
                    anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor
                    onActivated: Overlay.toastIfMounted(card, card.hub.copyAccountId())
                }
            }
        }
        Flow {
            objectName: "statusChips"
            width: parent.width
            spacing: 8
            Repeater {
                model: card.hub.statusChips
                Rectangle {
                    required property var modelData
                    objectName: "chip_" + modelData.key
                    implicitWidth: chipRow.implicitWidth + 24
                    implicitHeight: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: chipArea.containsMouse ? Theme.mix(Theme.inputFill, Theme.accentColor, 0.08) : Theme.inputFill
                    readonly property color valueColour: modelData.tone === "success" ? Theme.successColor
                        : modelData.tone === "accent" ? Theme.accentColor
                        : modelData.tone === "danger" ? Theme.dangerColor
                        : modelData.tone === "warning" ? Theme.warningColor
                        : Theme.alpha(Theme.textSecondary, 0.55)
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 0
                        Icon { name: modelData.icon; size: 13; colour: Theme.alpha(Theme.textSecondary, 0.55); anchors.verticalCenter: parent.verticalCenter }
                        Item { width: 7; height: 1 }
                        KitText { role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.title + " · " }
                        KitText { objectName: "chipValue"; role: "captionLarge"; colour: parent.parent.valueColour; text: modelData.value }
                    }
                    TapArea { id: chipArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: card.chipChosen(modelData.key) }
                }
            }
        }
        KitText {
            objectName: "headerError"
            visible: card.hub.errorText.length > 0
            role: "caption"; colour: Theme.dangerColor
            text: card.hub.errorText
        }
    }
}
