import QtQuick
import Tarvolen.Ui

// One item: a card of the desktop grid or a row of the narrow list.
Item {
    id: root
    property var task: ({})
    property bool narrow: false
    signal toggle()
    signal open()
    signal remove()
    readonly property color dueColour: task.done ? Theme.alpha(Theme.textSecondary, 0.55)
                                     : (task.dueColour ? task.dueColour : Theme.textSecondary)
    implicitHeight: narrow ? narrowCard.implicitHeight : wideCard.implicitHeight
    // The role's own face with a strike through it (a font sub-property would drop the face).
    function struck(f) {
        return Qt.font({ family: f.family, pixelSize: f.pixelSize, weight: f.weight, letterSpacing: f.letterSpacing,
                         strikeout: !!root.task.done })
    }

    SectionCard {
        id: wideCard
        visible: !root.narrow
        width: root.width
        padding: 15
        tappable: true
        onTapped: root.open()
        Column {
            width: wideCard.width - 30
            spacing: 10
            Row {
                width: parent.width
                spacing: 10
                DoneToggle { id: wideToggle; done: !!root.task.done; onTapped: root.toggle() }
                KitText {
                    objectName: "taskTitle"
                    width: parent.width - wideToggle.width - 20 - 25
                    text: root.task.title || ""
                    wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
                    styleSize: 14
                    font: root.struck(TextStyles.font(role, styleSize, styleWeight, styleSpacing))
                    colour: root.task.done ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textPrimary
                }
                Item {
                    width: 25; height: 22
                    Icon { anchors.centerIn: parent; name: "trash-2"; size: 15; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                    TapArea { objectName: "taskDelete"; name: "Удалить"; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.remove() }
                }
            }
            Item {
                width: parent.width
                height: 18
                Row {
                    id: kind
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { name: root.task.typeIcon || "sticky-note"; size: 13; colour: root.task.categoryColour || Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    KitText { role: "caption"; styleWeight: 700; text: root.task.categoryLabel || ""; colour: root.task.categoryColour || Theme.textSecondary }
                }
                KitText {
                    objectName: "taskDue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - kind.width - 10)
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    role: "caption"
                    text: root.task.dueText || ""
                    colour: root.dueColour
                }
            }
        }
    }

    // Under the card, so the done mark keeps its own taps.
    TapArea { visible: root.narrow; anchors.fill: narrowCard; onActivated: root.open() }
    PanelCard {
        id: narrowCard
        visible: root.narrow
        width: root.width
        Row {
            width: narrowCard.width - 32
            spacing: 6
            DoneToggle { id: narrowToggle; narrow: true; done: !!root.task.done; onTapped: root.toggle() }
            Column {
                width: parent.width - narrowToggle.width - 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                KitText {
                    objectName: "taskTitle"
                    width: parent.width
                    role: "label"
                    text: root.task.title || ""
                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                    font: root.struck(TextStyles.font(role, styleSize, styleWeight, styleSpacing))
                    colour: root.task.done ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textPrimary
                }
                Row {
                    width: parent.width
                    spacing: 5
                    Icon { name: root.task.typeIcon || "sticky-note"; size: 13; colour: root.task.categoryColour || Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    KitText {
                        objectName: "taskDue"
                        width: parent.width - 18
                        elide: Text.ElideRight
                        role: "caption"
                        textFormat: Text.StyledText
                        text: "<b><font color='" + (root.task.categoryColour || "#8B93A1") + "'>" + (root.task.categoryLabel || "") + "</font></b>"
                              + (root.task.dueText ? " · <font color='" + root.dueColour + "'>" + root.task.dueText + "</font>" : "")
                    }
                }
            }
        }
    }
}
