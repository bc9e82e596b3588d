import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui
import Tarvolen.Assistant

// The assistant's bubble while a message is in work: the dots and, from the
// fifth second on, the seconds waited.
Item {
    id: root
    implicitWidth: row.implicitWidth + 30
    implicitHeight: 42
    ThinkingClock { id: clock }
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: 0.6
            strokeColor: Theme.hairline
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.width; y2: root.height
                GradientStop { position: 0; color: Theme.dark ? "#1E1E2A" : Theme.surfaceRaised }
                GradientStop { position: 1; color: Theme.dark ? "#14141D" : Theme.surface }
            }
            PathSvg { path: AssistantKit.bubblePath(root.width, root.height, 20, 7, false) }
        }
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
