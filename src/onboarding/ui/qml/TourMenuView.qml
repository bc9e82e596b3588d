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
    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            readonly property int columns: TourMath.menuColumns(root.width)
            width: Math.min(820, root.width - 56)
            x: (root.width - width) / 2
            y: Math.max(32, (root.height - implicitHeight) / 2)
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
                                TourChapterCard {
                                    objectName: "tourChapter_" + root.chapters[cell.chapterIndex].id
                                    width: parent.width; height: parent.height
                                    chapter: root.chapters[cell.chapterIndex]
                                    onTapped: root.chapterChosen(cell.chapterIndex)
                                }
                            }
                        }
                        // Cards of a row share the height of the tallest.
                        property real rowHeight: {
                            let h = 0
                            for (let k = first; k < Math.min(first + column.columns, root.chapters.length); ++k)
                                h = Math.max(h, measure.heightFor(root.chapters[k], cellWidth))
                            return h
                        }
                    }
                }
            }
            Item { width: 1; height: 28 }
            TourEntrance {
                width: parent.width; height: closeButton.implicitHeight
                t: root.t; order: root.chapters.length + 1; step: 0.05; maxDelay: 0.6; animated: root.animated
                TourTextButton { id: closeButton; objectName: "tourClose"; anchors.horizontalCenter: parent.horizontalCenter; label: "Закрыть обучение"; onTapped: root.closed() }
            }
        }
    }
    // Measures a card's natural height for a width.
    TourChapterCard {
        id: measure
        visible: false
        function heightFor(ch, w) { chapter = ch; width = w; return implicitHeight }
    }
}
