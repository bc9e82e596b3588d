import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "Опасная зона": the wipe of the business data behind the typed word.
PanelCard {
    id: card
    objectName: "dangerZone"
    property alias zone: zoneState
    property alias dialog: wipeDialog
    DangerZoneState { id: zoneState; objectName: "zoneState" }
    padding: 18
    tint: Theme.alpha(Theme.dangerColor, 0.35)
    Column {
        width: parent.width
        spacing: 6
        KitText { role: "kicker"; colour: Theme.dangerColor; text: "ОПАСНАЯ ЗОНА" }
        KitText { role: "heading"; text: "Начать с чистого листа" }
        KitText {
            role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap
            text: "Удалит все заказы, клиентов, платежи, расходы, учёт времени и чаты — на этом устройстве и в облаке. Профиль, реквизиты, налоговая схема и ключ аккаунта останутся."
        }
        KitText {
            objectName: "blockedNote"
            visible: zoneState.blockedText.length > 0
            role: "caption"; colour: Theme.warningColor; width: parent.width; wrapMode: Text.Wrap
            text: zoneState.blockedText
        }
        Item { width: 1; height: 6 }
        Rectangle {
            objectName: "wipeAllButton"
            width: parent.width; height: 46; radius: 14
            color: wipeArea.containsMouse ? Theme.alpha(Theme.dangerColor, 0.08) : "transparent"
            border.width: 1; border.color: Theme.alpha(Theme.dangerColor, 0.5)
            opacity: zoneState.blockedText.length > 0 || zoneState.busy ? 0.5 : 1
            Row {
                anchors.centerIn: parent
                spacing: 8
                Icon { name: "trash-2"; size: 17; colour: Theme.dangerColor; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "labelLarge"; colour: Theme.dangerColor; text: "Стереть все данные дела" }
            }
            TapArea {
                id: wipeArea
                anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor
                onActivated: {
                    if (zoneState.blockedText.length > 0) { Overlay.showFloatingToast(zoneState.blockedText, false); return }
                    if (!zoneState.busy) wipeDialog.open()
                }
            }
        }
    }
    WipeConfirmDialog {
        id: wipeDialog
        zone: zoneState
        onAnswered: (yes) => { if (yes) zoneState.wipe() }
    }
    Connections {
        target: zoneState
        function onWipeFinished(snack) { if (snack.length > 0) Overlay.showUndoSnackBar(snack, null, 4000, "") }
    }
}
