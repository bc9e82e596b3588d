import QtQuick
import Tarvolen.Ui

// "Заряд" and "Фокус": today's energy check-in and the focus minutes with a start.
Item {
    id: root
    property var vm
    readonly property bool narrow: vm.narrow
    readonly property var words: ["низкая", "средняя", "высокая"]
    implicitHeight: narrow ? narrowCard.implicitHeight : wideCard.implicitHeight

    Component {
        id: body
        Column {
            spacing: 12
            Item {
                width: parent.width; height: 24
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { name: "battery-charging"; size: 18; colour: "#F5A623" }
                    KitText { objectName: "energyHeading"; role: root.narrow ? "label" : "heading"; text: root.narrow ? root.vm.energyTitle : "Заряд" }
                    Icon { visible: root.narrow && root.vm.energyLevel > 0; name: "pencil"; size: 14; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                }
                Item {
                    objectName: "energyEdit"
                    visible: !root.narrow && !root.vm.energyAsking
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    width: 28; height: 28
                    Icon { anchors.centerIn: parent; name: "pencil"; size: 15; colour: Theme.textSecondary }
                    TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.vm.editEnergy() }
                }
            }
            KitText { objectName: "energyQuestion"; visible: !root.narrow; role: "label"; colour: Theme.textSecondary; text: root.vm.energyTitle }
            Row {
                width: parent.width
                spacing: root.narrow ? 6 : 7
                Repeater {
                    model: 3
                    Item {
                        id: seg
                        required property int index
                        readonly property int level: index + 1
                        objectName: "energySegment" + level
                        width: (parent.width - 2 * parent.spacing) / 3
                        height: 10 + 6 + word.implicitHeight
                        Rectangle {
                            objectName: "energyBar"
                            width: parent.width; height: 10; radius: 5
                            color: seg.level <= root.vm.energyLevel ? Theme.alpha("#F5A623", [0.6, 0.8, 1.0][seg.index])
                                                                    : Theme.alpha(Theme.textSecondary, 0.14)
                            Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
                        }
                        KitText {
                            id: word
                            y: 16; width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap; maximumLineCount: 2
                            role: "caption"; text: root.words[seg.index]
                            colour: seg.level === root.vm.energyLevel ? "#F5A623" : Theme.textSecondary
                        }
                        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.vm.setTodayEnergy(root.words[seg.index]) }
                    }
                }
            }
            KitText { objectName: "energyAdvice"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.vm.energyAdvice }
            Rectangle { visible: !root.narrow; width: parent.width; height: 1; color: Theme.hairline }
            Item {
                width: parent.width
                height: Math.max(44, focusText.implicitHeight)
                Rectangle {
                    id: focusBox
                    visible: !root.narrow
                    width: root.narrow ? 0 : 40; height: 40; radius: 14
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.alpha("#6E59F0", 0.12)
                    Icon { anchors.centerIn: parent; name: "target"; size: 20; colour: "#6E59F0" }
                }
                Column {
                    id: focusText
                    anchors.left: focusBox.right; anchors.leftMargin: root.narrow ? 0 : 12
                    anchors.right: startButton.left; anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    KitText { role: "label"; styleWeight: 700; text: "Фокус" }
                    KitText { objectName: "focusLine"; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; role: "caption"; colour: Theme.textSecondary; text: root.vm.focusLine }
                }
                AccentButton {
                    id: startButton
                    objectName: "focusStart"
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    icon: "target"; label: "Начать"; colour: "#6E59F0"
                    onTapped: root.vm.startFocus()
                }
            }
        }
    }
    SectionCard {
        id: wideCard
        visible: !root.narrow
        width: root.width
        padding: 20
        Loader { width: wideCard.width - 40; active: !root.narrow; sourceComponent: body }
    }
    SurfaceCard {
        id: narrowCard
        visible: root.narrow
        width: root.width
        radius: 26
        padding: 17
        Loader { width: narrowCard.width - 34; active: root.narrow; sourceComponent: body }
    }
}
