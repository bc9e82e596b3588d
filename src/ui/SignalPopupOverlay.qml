import QtQuick
import Tarvolen.Ui

// The column of signal cards, newest first: at the top right from a window
// width of 900 px, else full width at the bottom. `cards` is a list model
// whose role `card` holds {id, title, body, kind, loud, hasAction}.
Item {
    id: root
    property var cards: null
    property bool wide: width >= 900
    signal dismiss(int cardId)
    signal activate(int cardId)
    Column {
        id: column
        objectName: "signalColumn"
        spacing: 10
        // Plain bindings, not anchors: the window may cross 900 px while cards show.
        width: root.wide ? 380 : root.width - 32
        x: root.width - 16 - width
        y: root.wide ? 84 : root.height - height - 16
        Repeater {
            model: root.cards
            SignalPopupView {
                required property var card
                objectName: "signalCard_" + card.id
                signal_: card
                wide: root.wide
                width: column.width
                onClose: root.dismiss(card.id)
                onActivated: root.activate(card.id)
            }
        }
    }
}
