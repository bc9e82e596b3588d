import QtQuick
import Tarvolen.Ui

// An amount that counts up from 0 to its value in 950 ms; a new value starts
// the count again from 0. One line, cut with an ellipsis.
KitText {
    id: root
    property real amount: 0
    property real shown: 0
    text: Fmt.money(shown)
    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: Text.NoWrap

    NumberAnimation {
        id: count
        target: root; property: "shown"
        duration: 950
        easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
    }
    function restart() {
        count.stop()
        if (amount === 0 || !Motion.active) {
            shown = amount
            return
        }
        shown = 0
        count.from = 0
        count.to = amount
        count.start()
    }
    onAmountChanged: restart()
    Component.onCompleted: restart()
}
