import QtQuick

// Its two cards side by side (3 : 2, 16 px apart) from 900 px of width, else stacked.
Item {
    id: root
    readonly property bool sideBySide: width >= 900
    readonly property Item firstCard: children.length > 0 ? children[0] : null
    readonly property Item secondCard: children.length > 1 ? children[1] : null
    readonly property real firstWidth: sideBySide ? (width - 16) * 3 / 5 : width
    readonly property real secondWidth: sideBySide ? (width - 16) * 2 / 5 : width
    implicitHeight: !firstCard || !secondCard ? 0
                  : sideBySide ? Math.max(firstCard.implicitHeight, secondCard.implicitHeight)
                               : firstCard.implicitHeight + 16 + secondCard.implicitHeight
    Binding { target: root.firstCard; property: "width"; value: root.firstWidth; when: !!root.firstCard }
    Binding { target: root.secondCard; property: "width"; value: root.secondWidth; when: !!root.secondCard }
    Binding { target: root.secondCard; property: "x"; value: root.sideBySide ? root.firstWidth + 16 : 0; when: !!root.secondCard }
    Binding { target: root.secondCard; property: "y"; when: !!root.secondCard && !!root.firstCard
              value: root.sideBySide ? 0 : root.firstCard.implicitHeight + 16 }
}
