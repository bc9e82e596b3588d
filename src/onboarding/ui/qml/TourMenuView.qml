import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding

// The chapter menu: heading, the grid of chapters, "Закрыть обучение".
Item {
    id: root
    objectName: "tourMenu"
    property var chapters: []
    property string text
    readonly property bool animated: !Motion.animationsDisabled && Motion.active
    signal chapterChosen(int index)
    signal closed()

    property real t: animated ? 0 : 1
    NumberAnimation on t { id: entrance; from: 0; to: 1; duration: 320; running: false }
    Component.onCompleted: if (animated) entrance.start()

    TourBackdrop { anchors.fill: parent; glow: 0.16; glowMid: 0.03; glowRadius: 0.95 }
    // The heading and grid are centred with "Закрыть обучение" when they
    // fit; else they scroll above it, and it stays at the window's foot.
    readonly property real groupHeight: column.implicitHeight + 28 + closeBar.height
    readonly property bool fits: groupHeight + 64 <= height
    readonly property real groupTop: fits ? Math.max(32, (height - groupHeight) / 2) : 32
    Flickable {
        id: scroller
        objectName: "tourMenuScroll"
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        height: root.fits ? root.height : Math.max(0, closeBar.y - 12)
        contentWidth: width
        contentHeight: root.fits ? height : column.y + column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            readonly property int columns: TourMath.menuColumns(root.width)
            width: Math.min(820, root.width - 56)
            x: (root.width - width) / 2
            y: root.groupTop
            TourEntrance {
                width: parent.width; height: heading.implicitHeight
                t: root.t; order: 0; step: 0.05; maxDelay: 0.6; animated: root.animated
                Column {
                    id: heading
                    width: parent.width
                    KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "label"; styleWeight: 800; styleSpacing: 2; colour: "#7B6BFF"; text: "ОБУЧЕНИЕ" }
                    Item { width: 1; height: 12 }
                    KitText {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                        role: "title"; styleSize: 38; styleWeight: 800; styleSpacing: -1.2; colour: "#F4F4F8"
                        text: "С чего зайдём?"
                    }
                    Item { width: 1; height: 12 }
                    KitText {
                        objectName: "tourMenuText"
                        width: Math.min(540, parent.width); anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                        role: "body"; styleSize: 15.5; colour: "#B4B4C4"
                        lineHeightMode: Text.ProportionalHeight; lineHeight: 1.25
                        text: root.text
                    }
                }
            }
            Item { width: 1; height: 28 }
            Column {
                id: grid
                objectName: "tourGrid"
                width: parent.width
                spacing: 14
                Repeater {
                    model: Math.ceil(root.chapters.length / column.columns)
                    Row {
                        id: gridRow
                        required property int index
                        readonly property int first: index * column.columns
                        readonly property real cellWidth: (grid.width - (column.columns - 1) * 14) / column.columns
                        spacing: 14
                        height: childrenRect.height
                        Repeater {
                            id: cells
                            model: Math.min(column.columns, root.chapters.length - gridRow.first)
                            TourEntrance {
                                id: cell
                                required property int index
                                readonly property int chapterIndex: gridRow.first + index
                                width: gridRow.cellWidth
                                height: gridRow.rowHeight
                                t: root.t; order: chapterIndex + 1; step: 0.05; maxDelay: 0.6; animated: root.animated
                                readonly property real natural: card.implicitHeight
                                TourChapterCard {
                                    id: card
                                    objectName: "tourChapter_" + root.chapters[cell.chapterIndex].id
                                    width: parent.width; height: parent.height
                                    chapter: root.chapters[cell.chapterIndex]
                                    onTapped: root.chapterChosen(cell.chapterIndex)
                                }
                            }
                        }
                        // Cards of a row share the height of the tallest, as laid
                        // out at the row's own width (a card's text wraps there).
                        property real rowHeight: {
                            let h = 0
                            for (let k = 0; k < cells.count; ++k) {
                                const c = cells.itemAt(k)
                                if (c)
                                    h = Math.max(h, c.natural)
                            }
                            return h
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "tourMenuFade"
        visible: !root.fits && !scroller.atYEnd
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: scroller.bottom
        height: 48
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0) }
            GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.92) }
        }
    }
    TourEntrance {
        id: closeBar
        width: column.width; x: column.x
        height: closeButton.implicitHeight
        y: root.fits ? root.groupTop + column.implicitHeight + 28 : root.height - height - 16
        t: root.t; order: root.chapters.length + 1; step: 0.05; maxDelay: 0.6; animated: root.animated
        TourTextButton { id: closeButton; objectName: "tourClose"; anchors.horizontalCenter: parent.horizontalCenter; label: "Закрыть обучение"; onTapped: root.closed() }
    }
}
