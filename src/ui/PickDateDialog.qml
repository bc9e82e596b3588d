import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The calendar day picker. pickDate(first, preselected, last) opens it; a tap
// on a day in the range answers picked(day at local midnight), Esc or a tap
// outside answers dismissed(). With a confirmText a tap only marks the day,
// and the confirm button answers it; the cancel button dismisses.
Popup {
    id: root
    signal picked(date day)
    signal dismissed()
    property bool answered: false
    property string helpText
    property string cancelText
    property string confirmText
    readonly property bool confirms: confirmText.length > 0

    function pickDate(first, preselected, last) {
        pick.reset(first, preselected, last)
        answered = false
        open()
    }
    function confirm() {
        const at = pick.selectedDay()
        if (!at || isNaN(at.getTime()))
            return
        answered = true
        close()
        picked(at)
    }
    function choose(year, month, day) {
        if (!pick.isSelectable(year, month, day))
            return
        if (confirms) {
            pick.select(year, month, day)
            return
        }
        const at = pick.dayAt(year, month, day)
        answered = true
        close()
        picked(at)
    }
    onClosed: if (!answered) { answered = true; dismissed() }

    DatePickState { id: pick }
    readonly property alias pickState: pick

    // Centred in the item it is declared in (a screen), so it scales with it.
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(340, (parent ? parent.width : 340) - 24)
    height: body.implicitHeight + 36
    padding: 18
    background: DialogPanel {}

    Column {
        id: body
        width: parent.width
        spacing: 10
        KitText {
            objectName: "pickHelp"
            visible: root.helpText.length > 0
            width: parent.width
            role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
            text: root.helpText
        }
        Item {
            width: parent.width; height: 36
            RoundIconButton {
                objectName: "monthBack"
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                diameter: 34; icon: "chevron-left"
                opacity: pick.canGoBack ? 1 : 0.3
                onTapped: if (pick.canGoBack) pick.step(-1)
            }
            KitText {
                objectName: "monthTitle"
                anchors.centerIn: parent
                width: parent.width - 90
                horizontalAlignment: Text.AlignHCenter
                role: "heading"; text: pick.monthTitle
            }
            RoundIconButton {
                objectName: "monthForward"
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                diameter: 34; icon: "chevron-right"
                opacity: pick.canGoForward ? 1 : 0.3
                onTapped: if (pick.canGoForward) pick.step(1)
            }
        }
        Row {
            width: parent.width
            Repeater {
                model: ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"]
                KitText {
                    objectName: "weekday" + index
                    width: body.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.8); text: modelData
                }
            }
        }
        // Blank cells hold their place, so day 1 stands under its weekday
        // (a positioner would close up hidden cells and start every month on Monday).
        Grid {
            id: grid
            objectName: "monthGrid"
            width: parent.width
            height: 6 * 40
            columns: 7
            Repeater {
                model: pick.cellDays
                Item {
                    id: cell
                    required property int index
                    required property int modelData
                    readonly property int cellYear: pick.shownYear
                    readonly property int cellMonth: pick.shownMonth
                    readonly property int cellDay: modelData
                    readonly property bool inMonth: cellDay > 0
                    readonly property bool allowed: inMonth && pick.isSelectable(cellYear, cellMonth, cellDay)
                    readonly property bool chosen: inMonth && !!pick.selected && pick.isSelected(cellYear, cellMonth, cellDay)
                    objectName: inMonth ? "day" + cellDay : ""
                    width: grid.width / 7; height: 40
                    Rectangle {
                        visible: cell.inMonth
                        anchors.centerIn: parent
                        width: 34; height: 34; radius: 17
                        color: cell.chosen ? Theme.accentColor
                                           : dayArea.containsMouse && cell.allowed ? Theme.alpha(Theme.accentColor, 0.16) : "transparent"
                        border.width: cell.inMonth && pick.isToday(cell.cellYear, cell.cellMonth, cell.cellDay) && !cell.chosen ? 1 : 0
                        border.color: Theme.alpha(Theme.accentColor, 0.6)
                    }
                    KitText {
                        visible: cell.inMonth
                        anchors.centerIn: parent
                        role: "label"
                        colour: cell.chosen ? "white" : Theme.textPrimary
                        opacity: cell.allowed ? 1 : 0.3
                        text: cell.cellDay
                    }
                    MouseArea {
                        id: dayArea
                        anchors.fill: parent
                        enabled: cell.allowed
                        hoverEnabled: true
                        cursorShape: cell.allowed ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: root.choose(cell.cellYear, cell.cellMonth, cell.cellDay)
                    }
                }
            }
        }
        Row {
            visible: root.confirms
            anchors.right: parent.right
            spacing: 8
            TextButton { objectName: "pickCancel"; label: root.cancelText || "Отмена"; onTapped: root.close() }
            AccentButton { objectName: "pickConfirm"; label: root.confirmText; onTapped: root.confirm() }
        }
    }
}
