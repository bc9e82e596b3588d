import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Time

// The compact always-on-top window's whole content: the pomodoro beside the
// program the tracker saw last, and the choice of the order that gets the time.
Rectangle {
    id: root
    objectName: "pomodoroPanel"
    property alias panelState: st
    PomodoroPanelState { id: st }
    readonly property color accent: st.workTone ? "#F5A623" : "#6E59F0"
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.dark ? "#14141C" : "#FFFFFF" }
        GradientStop { position: 1; color: Theme.dark ? "#0A0A0F" : "#F2F2F7" }
    }
    border.width: 0.8; border.color: Theme.glassEdge

    component PanelIconButton: Rectangle {
        id: b
        property string icon
        property string tooltip
        signal tapped()
        width: 26; height: 26; radius: 13
        color: area.containsMouse ? Theme.alpha(Theme.textPrimary, 0.08) : "transparent"
        scale: area.pressed ? 0.97 : 1
        Icon { anchors.centerIn: parent; name: b.icon; size: 15; colour: Theme.textSecondary }
        TapArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: b.tapped() }
        ToolTip.visible: area.containsMouse; ToolTip.text: b.tooltip; ToolTip.delay: 500
    }

    // Progress strip
    Rectangle {
        id: track
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 2
        color: Theme.alpha(root.accent, 0.14)
        Rectangle {
            objectName: "progressFill"
            height: parent.height
            width: parent.width * Math.max(0, Math.min(1, st.progress))
            color: root.accent
            Behavior on width { enabled: Motion.active; NumberAnimation { duration: 220; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] } }
            Rectangle { anchors.fill: parent; anchors.margins: -2; radius: 3; color: Theme.alpha(root.accent, 0.55); opacity: 0.5; z: -1 }
        }
    }

    Item {
        id: inner
        anchors { fill: parent; topMargin: 10; leftMargin: 14; rightMargin: 10; bottomMargin: 10 }

        // Header: pressing anywhere on it and dragging moves the window.
        Item {
            id: header
            objectName: "panelHeader"
            width: parent.width; height: 26
            MouseArea { anchors.fill: parent; onPressed: st.startWindowDrag() }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Icon { name: "timer"; size: 14; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    objectName: "panelPhase"
                    anchors.verticalCenter: parent.verticalCenter
                    role: "kicker"; maximumLineCount: 1
                    width: header.width - 20 - 34
                    colour: st.workTone ? "#F5A623" : Theme.textSecondary
                    text: st.phaseLabel
                }
            }
            PanelIconButton {
                objectName: "expandButton"
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                icon: "maximize-2"; tooltip: "Развернуть"
                onTapped: st.exitCompactMode()
            }
        }

        // The timer
        Column {
            id: timerView
            visible: !st.pickerOpen
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: controls.top; topMargin: 2 }
            Item {
                id: timeRow
                width: parent.width
                height: timerView.height - (targetLine.visible ? targetLine.height : 0)
                Figure {
                    objectName: "panelClock"
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                    text: st.clockText
                    size: 34
                    maxWidth: timeRow.width - count.width - 8
                    colour: st.clockTone === "idle" ? Theme.textSecondary : st.clockTone === "work" ? "#F5A623" : Theme.textPrimary
                }
                Item {
                    id: count
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    width: st.dots > 0 ? dotsRow.width : countText.visible ? countText.implicitWidth : 0
                    height: 20
                    Row {
                        id: dotsRow
                        objectName: "panelDots"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Repeater {
                            model: st.dots
                            Rectangle { width: 6; height: 6; radius: 3; color: "#F5A623" }
                        }
                    }
                    KitText {
                        id: countText
                        objectName: "panelCount"
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1
                        text: st.countText
                    }
                }
            }
            Item {
                id: targetLine
                objectName: "targetLine"
                visible: st.showsTargetLine(root.height)
                width: parent.width; height: 22
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon { name: st.hasTarget ? "briefcase" : "coffee"; size: 14; colour: st.hasTarget ? "#7B6BFF" : Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    KitText {
                        objectName: "targetText"
                        width: targetLine.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"; maximumLineCount: 1; elide: Text.ElideRight
                        colour: st.hasTarget ? "#7B6BFF" : Theme.textSecondary
                        text: st.targetLabel
                    }
                }
                TapArea { id: targetArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: st.openTimeTargetPicker() }
                ToolTip.visible: targetArea.containsMouse; ToolTip.text: "На что писать время"; ToolTip.delay: 500
            }
        }

        // The order choice
        Item {
            id: picker
            objectName: "timeTargetPicker"
            visible: st.pickerOpen
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; topMargin: 4 }
            Item {
                id: pickerHead
                width: parent.width; height: 26
                KitText { anchors.verticalCenter: parent.verticalCenter; role: "kicker"; colour: Theme.textSecondary; text: "НА ЧТО ПИШЕМ ВРЕМЯ" }
                PanelIconButton {
                    objectName: "pickerCancel"
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    icon: "x"; tooltip: "Отмена"
                    onTapped: st.closeTimeTargetPicker()
                }
            }
            BusyIndicator {
                objectName: "pickerSpinner"
                visible: st.pickerLoading; running: visible
                width: 28; height: 28
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: pickerHead.bottom; anchors.topMargin: 12
            }
            ListView {
                id: rows
                objectName: "pickerList"
                visible: !st.pickerLoading
                anchors { left: parent.left; right: parent.right; top: pickerHead.bottom; bottom: parent.bottom; topMargin: 4 }
                clip: true
                spacing: 2
                model: st.pickerRows
                footer: Item {
                    width: rows.width
                    height: st.pickerEmpty ? emptyText.implicitHeight + 10 : 0
                    KitText {
                        id: emptyText
                        objectName: "pickerEmpty"
                        y: 6
                        visible: st.pickerEmpty
                        role: "caption"; colour: Theme.textSecondary
                        text: "Активных заказов нет"
                    }
                }
                delegate: Rectangle {
                    objectName: "pickerRow" + index
                    width: rows.width; height: 30; radius: 8
                    color: modelData.selected ? Theme.alpha("#6E59F0", 0.16) : "transparent"
                    scale: rowArea.pressed ? 0.97 : 1
                    KitText {
                        anchors { left: parent.left; leftMargin: 10; right: check.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                        role: "body"; maximumLineCount: 1; elide: Text.ElideRight
                        colour: modelData.selected ? "#7B6BFF" : Theme.textPrimary
                        text: modelData.label
                    }
                    Icon { id: check; visible: modelData.selected; name: "check"; size: 14; colour: "#7B6BFF"
                           anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter } }
                    TapArea { id: rowArea; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: st.chooseTimeTarget(index) }
                }
            }
        }

        // Controls
        Item {
            id: controls
            visible: !st.pickerOpen
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 32
            Row {
                id: buttons
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "panelMain"
                    property string tooltip: st.running ? "Завершить" : "Начать"
                    width: 32; height: 32; radius: 16
                    color: Theme.alpha("#6E59F0", 0.16)
                    border.width: 1; border.color: Theme.alpha("#6E59F0", 0.55)
                    scale: mainArea.pressed ? 0.97 : 1
                    Icon { anchors.centerIn: parent; name: st.running ? "square" : "play"; size: 15; colour: "#7B6BFF" }
                    TapArea { id: mainArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor
                                onActivated: st.running ? st.stop() : st.start() }
                    ToolTip.visible: mainArea.containsMouse; ToolTip.text: tooltip; ToolTip.delay: 500
                }
                PanelIconButton {
                    objectName: "panelSkip"
                    visible: st.inBreak
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "skip-forward"; tooltip: "Пропустить перерыв"
                    onTapped: st.skip()
                }
            }
            Row {
                objectName: "activity"
                visible: st.activityApp.length > 0
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle { width: 5; height: 5; radius: 2.5; color: Theme.alpha("#23C98C", 0.9); anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    objectName: "activityApp"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, controls.width - buttons.width - 24)
                    role: "caption"; maximumLineCount: 1; elide: Text.ElideRight
                    colour: Theme.textSecondary
                    text: st.activityApp
                }
            }
        }
    }
}
