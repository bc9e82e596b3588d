import QtQuick
import Tarvolen.Ui
import Tarvolen.Reminders

// The signal cards over the whole window, mounted once at the root above the
// shell; drawn at the UI scale, laid out by the window's own width.
Item {
    id: layer
    property real uiScale: Appearance.uiScale
    Item {
        width: layer.width / layer.uiScale
        height: layer.height / layer.uiScale
        scale: layer.uiScale
        transformOrigin: Item.TopLeft
        SignalPopupOverlay {
            objectName: "signalPopups"
            anchors.fill: parent
            wide: layer.width >= 900
            cards: SignalPopups.cards
            onDismiss: (cardId) => SignalPopups.dismiss(cardId)
            onActivate: (cardId) => SignalPopups.activate(cardId)
        }
    }
    Component.onCompleted: SignalPopups.mount()
    Component.onDestruction: SignalPopups.unmount()
}
