import QtQuick
import Tarvolen.Ui
import Tarvolen.App

// The loading phase: emblem, word-mark, status line, one tagline and the rows
// that say what is true about the start.
Item {
    id: screen
    BootStatus { id: status }
    // The rows fade in from 0.3 of the entrance on, so while it runs they are
    // built once the first frame with the emblem and word-mark is out (the
    // gate says when) and stay off the path to it.
    property bool contentOut: true
    readonly property bool rowsBuilt: contentOut || Motion.animationsDisabled
    // Played once from the window's first frame on.
    EntranceClock { id: clock; duration: 1100; enabled: !Motion.animationsDisabled }
    readonly property real entrance: Motion.animationsDisabled ? 1 : clock.progress
    property real pulse: 0
    readonly property real d: Math.min(1, entrance / 0.3)
    // Drawn from the first frame, unseen (under half a colour step) until the
    // entrance starts: the renderer builds what the emblem and the word-mark
    // need with that frame, not on the first frame that shows them.
    readonly property real shown: Math.max(0.002, d)
    NumberAnimation on pulse { running: Motion.active; from: 0; to: 1; duration: 2600; loops: Animation.Infinite }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 0
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96; height: 96
            opacity: screen.shown
            Rectangle {
                anchors.centerIn: parent
                width: 96 * (1 + 0.06 * Math.sin(screen.pulse * Math.PI * 2)); height: width; radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: status.servicesDone ? Theme.successColor : Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.5)
            }
            Rectangle {
                anchors.centerIn: parent
                width: 72; height: 72; radius: 22
                gradient: Gradient { GradientStop { position: 0; color: "#6457F5" } GradientStop { position: 1; color: "#9A5CF6" } }
                KitText { anchors.centerIn: parent; role: "display"; colour: "white"; text: "Т" }
            }
        }
        Item { width: 1; height: 32 }
        Column {
            width: parent.width
            opacity: screen.shown
            spacing: 0
            KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "display"; styleSpacing: 2; text: "ТАРВОЛЕН" }
            Item { width: 1; height: 10 }
            KitText {
                objectName: "bootStatusLine"
                anchors.horizontalCenter: parent.horizontalCenter
                role: "kicker"
                colour: status.servicesDone ? Theme.successColor : Theme.accentBright
                text: status.servicesDone ? "СИСТЕМА ГОТОВА" : "ЗАЩИЩЁННЫЙ ЗАПУСК"
                Behavior on colour { ColorAnimation { duration: 220 } }
            }
            Item { width: 1; height: 16 }
            KitText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300; horizontalAlignment: Text.AlignHCenter
                role: "caption"; colour: Theme.textSecondary
                text: status.tagline
            }
        }
        Item { width: 1; height: 32 }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 360)
            Repeater {
                model: screen.rowsBuilt ? status.rows : []
                Item {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property real t: Math.max(0, Math.min(1, (screen.entrance - (0.3 + 0.06 * index)) / 0.1))
                    objectName: "bootRow_" + index
                    property string statusText: modelData.status
                    width: parent.width; height: 32
                    opacity: t
                    transform: Translate { y: (1 - row.t) * 10 }
                    Icon { id: rowIcon; anchors.verticalCenter: parent.verticalCenter; name: row.modelData.icon; size: 18; colour: row.t >= 1 ? Theme.accentBright : Theme.textSecondary }
                    KitText {
                        anchors.left: rowIcon.right; anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        role: "label"; styleSize: 15; styleWeight: Font.DemiBold
                        text: row.modelData.label
                    }
                    KitText {
                        anchors.right: check.left; anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"; styleSize: 13
                        colour: row.modelData.ok ? Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.55) : Theme.dangerColor
                        text: row.modelData.status
                    }
                    Icon {
                        id: check
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.ok ? "check" : "x"; size: 18
                        colour: row.modelData.ok ? Theme.successColor : Theme.dangerColor
                        opacity: row.t >= 1 && (status.servicesDone || !row.modelData.ok) ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 220 } }
                    }
                }
            }
            // Why the desktop is about to ask for a keyring, or why the base stays unencrypted.
            KitText {
                objectName: "bootNotice"
                visible: text.length > 0 && screen.rowsBuilt
                topPadding: 14
                width: parent.width
                role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; elide: Text.ElideNone
                horizontalAlignment: Text.AlignHCenter
                text: status.notice
            }
        }
    }
}
