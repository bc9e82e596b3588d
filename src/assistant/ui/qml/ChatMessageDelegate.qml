import QtQuick
import Tarvolen.Ui

// One row of the conversation: a result card when its payload makes one,
// else a bubble of its text.
Item {
    id: root
    required property string text
    required property bool fromUser
    required property string cardKind
    required property var card
    required property bool tappable
    required property var openId
    required property int index
    // The newest rows (the list runs from the bottom) are what the user reads: the cat keeps off them.
    readonly property bool beingRead: index < 3
    property real listWidth: 400
    signal openOrder(var id)
    signal openClient(var id)
    width: listWidth
    implicitHeight: loader.item ? loader.item.implicitHeight + (cardKind.length > 0 ? 8 : 0) : 0

    Loader {
        id: loader
        readonly property bool mascotKeepsOff: root.beingRead && root.cardKind.length > 0
        y: root.cardKind.length > 0 ? 4 : 0
        width: root.cardKind.length > 0 ? Math.min(root.listWidth * 0.9, 480) : root.listWidth
        sourceComponent: root.cardKind === "order" ? orderCard
                       : root.cardKind === "client" ? clientCard
                       : root.cardKind === "expense" ? expenseCard : bubble
    }
    Component {
        id: bubble
        AssistantTextBubble { text: root.text; fromUser: root.fromUser; listWidth: root.listWidth; beingRead: root.beingRead && !root.fromUser }
    }
    Component {
        id: orderCard
        OrderResultCard {
            objectName: "orderResultCard"
            client: root.card.client; title: root.card.title; amount: root.card.amount; status: root.card.status
            start: root.card.start; deadline: root.card.deadline; code: root.card.code
            tappable: root.tappable
            onTapped: root.openOrder(root.openId)
        }
    }
    Component {
        id: clientCard
        ClientResultCard {
            objectName: "clientResultCard"
            name: root.card.name; subtitle: root.card.subtitle; phone: root.card.phone; code: root.card.code
            tappable: root.tappable
            onTapped: root.openClient(root.openId)
        }
    }
    Component {
        id: expenseCard
        ExpenseResultCard {
            objectName: "expenseResultCard"
            orderTitle: root.card.taskTitle; lines: root.card.lines; total: root.card.total
            profit: root.card.profit; profitPositive: root.card.profitPositive
            tappable: root.tappable
            onTapped: root.openOrder(root.openId)
        }
    }
}
