import QtQuick
import Tarvolen.Ui
import Tarvolen.Mascot

// The cat over every section: one full-window item that takes input only
// over the cat itself, laid out in the kit's scaled units.
Item {
    id: layer
    objectName: "mascotOverlay"
    property real uiScale: Appearance.uiScale
    readonly property alias mascotState: cat
    // Set by the window's owner while something (the screensaver) covers the layer.
    property bool covered: false
    MascotOverlayState { id: cat; onScreen: layer.visible && !layer.covered }

    Item {
        id: scaled
        width: layer.width / layer.uiScale
        height: layer.height / layer.uiScale
        scale: layer.uiScale
        transformOrigin: Item.TopLeft
        onWidthChanged: cat.setWindowSize(width, height)
        onHeightChanged: cat.setWindowSize(width, height)
        Component.onCompleted: { cat.keepClearIn(layer, scaled); cat.setWindowSize(width, height) }

        // Below every modal layer (a dialog's or a menu's barrier): the cat steps
        // out while one is up, and keeps clear of the controls under it at rest.
        // It looks a while after each frame drawn: nothing changes without one.
        readonly property bool modalUp: cat.modalUp

        Item {
            id: column
            objectName: "mascotColumn"
            visible: cat.enabled && cat.placed && cat.looked && !scaled.modalUp && !Overlay.menuOpen
            x: cat.shownX
            y: cat.shownY - cat.hopLift
            width: 104
            height: 124

            MascotSpeechBubble {
                id: bubble
                objectName: "mascotBubble"
                visible: cat.hasLine
                text: cat.line
                // Centred over the figure, kept inside the window.
                x: Math.max(8 - column.x, Math.min(scaled.width - 8 - column.x - width, (column.width - width) / 2))
                y: -height - 8
            }
            MascotPainter {
                id: figure
                objectName: "mascotFigure"
                anchors.fill: parent
                mood: cat.mood
                idlePhase: cat.idlePhase
                reactionPhase: cat.reactionPhase
                blink: cat.blink
                eyeOffset: cat.eyeOffset
                hop: cat.hop
                dark: Theme.dark
                walkWeight: cat.walkWeight
                walkPhase: cat.walkPhase
                direction: cat.direction
            }
            MouseArea {
                id: pointer
                objectName: "mascotPointer"
                anchors.fill: parent
                hoverEnabled: true
                preventStealing: true
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.PointingHandCursor
                onPositionChanged: (mouse) => {
                    if (pressed)
                        cat.pointerMoved(mapToItem(scaled, mouse.x, mouse.y))
                    else
                        cat.hovered(Qt.point(mouse.x, mouse.y))
                }
                // Every press on the cat is the cat's, to drag it or tap it:
                // it keeps off controls itself, and one dragged away frees them.
                onPressed: (mouse) => cat.pointerPressed(mapToItem(scaled, mouse.x, mouse.y))
                onReleased: cat.pointerReleased()
                onCanceled: cat.pointerReleased()
                onExited: cat.hoverLeft()
            }
        }
    }
}
