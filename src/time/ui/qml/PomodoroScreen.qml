import QtQuick
import Tarvolen.Ui
import Tarvolen.Time

// The pomodoro page of the main window: phase, ring and clock, the order the
// time goes to, the buttons and the count. The host draws the page header.
Item {
    id: root
    property alias screenState: st
    PomodoroScreenState {
        id: st
        onSheetReady: sheet.open()
    }
    readonly property color toneColour: st.tone === "work" ? "#F5A623" : st.tone === "break" ? Theme.accentColor : Theme.textSecondary

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        Column {
            id: column
            y: 24
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(flick.width - 40, 520)
            spacing: 22

            KitText {
                objectName: "phaseLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                role: "kicker"
                colour: st.tone === "work" ? "#F5A623" : Theme.textSecondary
                text: st.phaseLabel
            }

            Item {
                width: 244; height: 244
                anchors.horizontalCenter: parent.horizontalCenter
                PomodoroRingPainter {
                    objectName: "ring"
                    anchors.fill: parent
                    progress: st.progress
                    colour: root.toneColour
                    trackColour: Theme.alpha(Theme.textSecondary, 0.16)
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Figure {
                        objectName: "clock"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: st.clockText
                        size: 58
                        maxWidth: 190
                        colour: !st.running ? Theme.textSecondary : st.tone === "work" ? "#F5A623" : Theme.textPrimary
                    }
                    KitText {
                        objectName: "clockCaption"
                        anchors.horizontalCenter: parent.horizontalCenter
                        role: "caption"; colour: Theme.textSecondary
                        text: st.caption
                    }
                }
            }

            SurfaceCard {
                id: targetCard
                objectName: "targetCard"
                width: parent.width
                tappable: true
                onTapped: st.showTimeTargetSheet()
                Row {
                    id: targetRow
                    width: parent.width
                    spacing: 12
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "briefcase"; size: 20
                        colour: st.hasTarget ? Theme.accentColor : Theme.textSecondary
                    }
                    Column {
                        width: parent.width - 20 - 14 - 2 * parent.spacing
                        spacing: 4
                        KitText { role: "kicker"; colour: Theme.textSecondary; text: "НА ЧТО ПИШЕМ ВРЕМЯ"; width: parent.width }
                        KitText {
                            objectName: "targetLabel"
                            width: parent.width
                            role: "body"; maximumLineCount: 1
                            colour: st.hasTarget ? "#7B6BFF" : Theme.textPrimary
                            text: st.targetLabel
                        }
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"; size: 14
                        colour: Theme.alpha(Theme.textSecondary, 0.55)
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 12
                PomodoroButton {
                    objectName: "startButton"
                    visible: !st.running
                    width: parent.width
                    primary: true
                    icon: "play"; label: "Начать"
                    onTapped: st.start()
                }
                PomodoroButton {
                    objectName: "stopButton"
                    visible: st.running
                    width: st.inBreak ? (parent.width - parent.spacing) / 2 : parent.width
                    icon: "square"; label: "Завершить"
                    onTapped: st.stop()
                }
                PomodoroButton {
                    objectName: "skipButton"
                    visible: st.inBreak
                    width: (parent.width - parent.spacing) / 2
                    icon: "skip-forward"; label: "Пропустить"
                    onTapped: st.skip()
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Repeater {
                    objectName: "dots"
                    model: st.dots
                    Rectangle { width: 8; height: 8; radius: 4; color: "#F5A623"; anchors.verticalCenter: parent.verticalCenter }
                }
                KitText {
                    objectName: "countText"
                    role: "caption"; colour: Theme.textSecondary
                    text: st.countText
                }
            }
        }
    }

    TimeTargetSheet {
        id: sheet
        objectName: "targetSheet"
        screenState: st
    }
}
