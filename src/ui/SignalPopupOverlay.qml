import QtQuick
import Tarvolen.Ui

// The column of signal cards, newest first, at the top right (wide) or bottom.
Item {
    id: root
    property var cards: []
    signal dismiss(var card)
    readonly property bool wide: width >= 900
    Column {
        spacing: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.left: root.wide ? undefined : parent.left
        anchors.leftMargin: 16
        y: root.wide ? 84 : root.height - height - 16
        Repeater {
            model: root.cards
            SignalPopupView { signal_: modelData; wide: root.wide; anchors.right: parent.right; onClose: root.dismiss(modelData) }
        }
    }
}
