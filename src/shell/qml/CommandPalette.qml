import QtQuick
import Tarvolen.Ui
import QtQuick.Controls.Basic
// The kit has an Overlay of its own; the popup overlay is named through C.
import QtQuick.Templates as C
import Tarvolen.Shell

// The search-and-jump box near the top of the window.
Popup {
    id: popup
    required property DesktopShellState shell
    readonly property PaletteModel model: shell.palette
    parent: C.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: (parent.width - width) / 2
    y: parent.height * 0.11
    width: Math.min(640, parent.width - 40)
    padding: 0
    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.active ? 320 : 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
        NumberAnimation { property: "y"; from: popup.parent.height * 0.11 - 14; to: popup.parent.height * 0.11; duration: Motion.active ? 320 : 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: Motion.active ? 200 : 0 } }
    onOpened: field.forceActiveFocus()
    Connections {
        target: popup.model
        function onActivated() { popup.close() }
    }
    onClosed: shell.paletteClosed()

    background: Rectangle {
        radius: 22
        color: Theme.surfaceRaised
        border.width: 1; border.color: Theme.glassEdge
    }

    contentItem: Column {
        Accessible.role: Accessible.Dialog
        Accessible.name: "Командное меню"
        Item {
            width: parent.width; height: 56
            Icon { id: searchIcon; x: 18; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; colour: Theme.textSecondary }
            TextField {
                id: field
                objectName: "paletteField"
                anchors.left: searchIcon.right; anchors.leftMargin: 12
                anchors.right: esc.left; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                background: null
                color: Theme.textPrimary
                font: TextStyles.font("bodyLarge", 16)
                placeholderText: "Куда перейти или что сделать?"
                placeholderTextColor: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.55)
                text: popup.model.query
                onTextEdited: popup.model.query = text
                onAccepted: popup.model.runSelected()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Down) { popup.model.moveSelection(1); event.accepted = true }
                    else if (event.key === Qt.Key_Up) { popup.model.moveSelection(-1); event.accepted = true }
                    else if (event.key === Qt.Key_Escape) { popup.close(); event.accepted = true }
                }
            }
            KeyCap { id: esc; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: "esc" }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.glassEdge }
        Item {
            width: parent.width
            // Sized from the rows (46 px) and a header per group (about 34 px), so the
            // list never measures itself.
            height: popup.model.count === 0 ? empty.implicitHeight + 80
                  : Math.min(popup.model.count * 46 + popup.model.groupCount * 34 + 16, (popup.parent ? popup.parent.height : 800) * 0.62)
            KitText {
                id: empty
                visible: popup.model.count === 0
                anchors.centerIn: parent
                role: "bodyLarge"; colour: Theme.textSecondary; text: "Ничего не нашлось"
            }
            ListView {
                id: list
                objectName: "paletteList"
                visible: popup.model.count > 0
                anchors.fill: parent
                anchors.topMargin: 8; anchors.bottomMargin: 8
                clip: true
                model: popup.model
                currentIndex: popup.model.selectedIndex
                highlightMoveDuration: 140
                preferredHighlightBegin: height / 2 - 22
                preferredHighlightEnd: height / 2 + 22
                highlightRangeMode: ListView.ApplyRange
                section.property: "group"
                section.delegate: KitText {
                    required property string section
                    leftPadding: 20; topPadding: 10; bottomPadding: 6
                    role: "kickerLarge"; colour: Theme.textSecondary
                    text: section.toUpperCase()
                }
                delegate: Item {
                    id: row
                    required property int index
                    required property string label
                    required property string hint
                    required property bool hasHint
                    required property string icon
                    required property bool selected
                    width: ListView.view.width
                    height: 46
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 10; anchors.rightMargin: 10; anchors.topMargin: 1; anchors.bottomMargin: 1
                        radius: 14
                        color: row.selected ? Qt.rgba(0.431, 0.349, 0.941, 0.16) : "transparent"
                        Icon { id: rowIcon; x: 12; anchors.verticalCenter: parent.verticalCenter; name: row.icon; size: 18; colour: row.selected ? "#7B6BFF" : Theme.textSecondary }
                        KitText {
                            id: rowLabel
                            anchors.left: rowIcon.right; anchors.leftMargin: 13
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.hasHint ? (parent.width - 43 - 24) / 2 : parent.width - 43 - 12
                            role: "labelLarge"; text: row.label
                        }
                        KitText {
                            visible: row.hasHint
                            anchors.right: parent.right; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: (parent.width - 43 - 24) / 2
                            horizontalAlignment: Text.AlignRight
                            role: "captionLarge"
                            colour: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.55)
                            text: row.hint
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: popup.model.selectedIndex = row.index
                        onClicked: { popup.close(); popup.model.runAt(row.index) }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.glassEdge }
        Item {
            width: parent.width; height: 40
            Row {
                anchors.left: parent.left; anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 18
                Repeater {
                    model: [["↑↓", "листать"], ["↵", "выбрать"], ["esc", "закрыть"]]
                    Row {
                        required property var modelData
                        spacing: 6
                        Rectangle {
                            radius: 5; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge
                            implicitWidth: capText.implicitWidth + 12; implicitHeight: capText.implicitHeight + 2
                            KitText { id: capText; anchors.centerIn: parent; role: "captionLarge"; styleSize: 11; colour: Theme.textSecondary; text: modelData[0] }
                        }
                        KitText { role: "captionLarge"; colour: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.55); text: modelData[1] }
                    }
                }
            }
            KitText {
                anchors.right: parent.right; anchors.rightMargin: 18; anchors.verticalCenter: parent.verticalCenter
                role: "kickerLarge"; colour: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.55)
                text: "ТАРВОЛЕН"
            }
        }
    }
}
