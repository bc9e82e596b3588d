import QtQuick
import Tarvolen.Ui
import Tarvolen.Reminders

// The signal cards over the whole window, mounted once at the root above the
// shell; drawn at the UI scale, laid out by the window's own width.
Item {
    id: popupLayer
    property real uiScale: Appearance.uiScale
    Item {
        width: popupLayer.width / popupLayer.uiScale
        height: popupLayer.height / popupLayer.uiScale
        scale: popupLayer.uiScale
        transformOrigin: Item.TopLeft
        SignalPopupOverlay {
            objectName: "signalPopups"
            anchors.fill: parent
            wide: popupLayer.width >= 900
            cards: SignalPopups.cards
            onDismiss: (cardId) => SignalPopups.dismiss(cardId)
            onActivate: (cardId) => SignalPopups.activate(cardId)
        }
    }
    Component.onCompleted: SignalPopups.mount()
    Component.onDestruction: SignalPopups.unmount()
}
