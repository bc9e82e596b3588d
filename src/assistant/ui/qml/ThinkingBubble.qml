import QtQuick
import Tarvolen.Ui
import Tarvolen.Assistant

// The assistant's bubble while a message is in work: the dots and, from the
// fifth second on, the seconds waited.
Item {
    id: root
    implicitWidth: row.implicitWidth + 30
    implicitHeight: 42
    ThinkingClock { id: clock }
    BubbleFace {
        anchors.fill: parent
        radius: 20; tail: 7
        borderWidth: 0.6
        borderColor: Theme.hairline
        startColor: Theme.dark ? "#1E1E2A" : Theme.surfaceRaised
        endColor: Theme.dark ? "#14141D" : Theme.surface
    }
    Row {
        id: row
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        TypingDots { anchors.verticalCenter: parent.verticalCenter }
        KitText {
            objectName: "thinkingSeconds"
            visible: clock.label.length > 0
            anchors.verticalCenter: parent.verticalCenter
            role: "caption"; colour: Theme.textSecondary
            text: clock.label
        }
    }
}
