import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// This week's count against the goal of three, and the streak of such weeks.
PanelCard {
    id: root
    property var rhythm: ({})
    readonly property bool lit: rhythm.highlighted === true
    readonly property color amber: "#F5A623"
    implicitHeight: row.implicitHeight + 32
    RowLayout {
        id: row
        width: root.width - 32
        spacing: 14
        Rectangle {
            Layout.preferredWidth: 46; Layout.preferredHeight: 46; radius: 14
            color: root.lit ? Theme.alpha(root.amber, 0.14) : Theme.surfaceRaised
            border.width: 0.8; border.color: root.lit ? Theme.alpha(root.amber, 0.35) : Theme.glassEdge
            Icon { anchors.centerIn: parent; name: "activity"; size: 22; colour: root.lit ? root.amber : Theme.textSecondary }
        }
        Column {
            Layout.fillWidth: true
            spacing: 5
            KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "РИТМ НЕДЕЛИ" }
            KitText { objectName: "rhythmLine"; width: parent.width; role: "label"; text: root.rhythm.line || ""; wrapMode: Text.Wrap; maximumLineCount: 2 }
            Item { width: 1; height: 3 }
            Rectangle {
                width: parent.width; height: 6; radius: 3
                color: Qt.rgba(1, 1, 1, 0.08)
                Rectangle { height: parent.height; radius: 3; color: root.amber; width: parent.width * (root.rhythm.fraction || 0) }
            }
        }
        Column {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: 3
            Text {
                objectName: "streakFigure"
                anchors.right: parent.right
                text: root.rhythm.currentStreak || 0
                color: (root.rhythm.currentStreak || 0) >= 1 ? (Theme.dark ? root.amber : Theme.ink(root.amber)) : Theme.textSecondary
                font.family: "Inter"; font.pixelSize: 24; font.weight: 800
            }
            KitText { objectName: "streakUnit"; anchors.right: parent.right; role: "caption"; colour: Theme.textSecondary; text: root.rhythm.unit || "" }
        }
    }
}
