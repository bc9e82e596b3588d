import QtQuick
import Tarvolen.Ui
import Tarvolen.Mascot

// Every mood at reaction phase 0, 0.5 and 1 on one page, for looking at.
Rectangle {
    id: sheet
    width: 1280; height: 800
    color: Theme.dark ? "#101016" : "#F4F5F7"
    readonly property var moods: ["idle", "watch", "think", "cheer", "angry", "sleep", "fix", "glue",
                                  "snoop", "nag", "drag", "silly", "shades", "gun", "party", "troll"]
    Grid {
        anchors.centerIn: parent
        columns: 4
        spacing: 14
        Repeater {
            model: sheet.moods.length
            Column {
                required property int index
                spacing: 2
                Row {
                    spacing: 0
                    Repeater {
                        model: [0, 0.5, 1]
                        MascotPainter {
                            required property real modelData
                            width: 96; height: 114
                            mood: index
                            reactionPhase: modelData
                            idlePhase: 0.25
                            dark: Theme.dark
                        }
                    }
                }
                KitText { role: "caption"; colour: Theme.textSecondary; text: sheet.moods[index]; anchors.horizontalCenter: parent.horizontalCenter }
            }
        }
    }
}
