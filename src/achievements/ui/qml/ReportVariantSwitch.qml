import QtQuick
import Tarvolen.Ui

// "Месяц" or "Всё время".
Rectangle {
    id: root
    property string value: "month"
    signal chosen(string value)
    readonly property var options: [{ key: "month", label: "Месяц" }, { key: "allTime", label: "Всё время" }]
    height: 40
    radius: 20
    color: Theme.surfaceRaised
    border.width: 0.6; border.color: Theme.glassEdge
    Rectangle {
        width: parent.width / 2; height: parent.height; radius: 20
        x: root.value === "allTime" ? parent.width / 2 : 0
        Behavior on x { enabled: Motion.active; NumberAnimation { duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#6457F5" }
            GradientStop { position: 1; color: "#9A5CF6" }
        }
    }
    Row {
        anchors.fill: parent
        Repeater {
            model: root.options
            Item {
                required property var modelData
                objectName: "variant_" + modelData.key
                width: root.width / 2; height: root.height
                Text {
                    anchors.centerIn: parent
                    text: modelData.label
                    color: root.value === modelData.key ? "white" : Theme.textSecondary
                    font.family: "Inter"; font.pixelSize: 14; font.weight: 700; font.letterSpacing: 0.2
                }
                TapArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onActivated: if (root.value !== modelData.key) root.chosen(modelData.key)
                }
            }
        }
    }
}
