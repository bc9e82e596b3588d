import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding

// The tour over the live app: the welcome, the chapter menu, or the dimmed
// window with a hole around the step's control and the step's bubble.
Item {
    id: root
    objectName: "tourOverlay"
    required property TourOverlayState tour
    readonly property bool animated: !Motion.animationsDisabled && Motion.active
    readonly property bool steps: tour.view === "steps"

    // The tour holds the keys while it is shown: Esc closes it, Enter takes
    // the view's main action. Accepting the override keeps the shell's own
    // Esc shortcut from taking the key.
    focus: true
    Component.onCompleted: forceActiveFocus()
    Connections {
        target: root.tour
        function onViewChanged() { root.forceActiveFocus() }
    }
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Escape, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Keys.onEscapePressed: root.tour.close()
    Keys.onReturnPressed: root.tour.primaryAction()
    Keys.onEnterPressed: root.tour.primaryAction()

    // Nothing under the tour takes a press, a wheel turn or a hover.
    MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: (w) => w.accepted = true }

    Item {
        id: stepsLayer
        objectName: "tourStack"
        anchors.fill: parent
        visible: root.steps
        Component.onCompleted: root.tour.stack = stepsLayer
        onWidthChanged: root.tour.remeasure()
        onHeightChanged: root.tour.remeasure()

        // The hole glides from the last rectangle to the new one.
        property rect from: Qt.rect(0, 0, 0, 0)
        property rect to: Qt.rect(0, 0, 0, 0)
        property real g: 1
        readonly property real ge: Kit.ease([0.23, 1, 0.32, 1, 1, 1], g)
        readonly property rect shown: root.tour.transitioning ? Qt.rect(0, 0, 0, 0)
            : g >= 1 ? to
            : Qt.rect(from.x + (to.x - from.x) * ge, from.y + (to.y - from.y) * ge,
                      from.width + (to.width - from.width) * ge, from.height + (to.height - from.height) * ge)
        readonly property bool hasTarget: shown.width > 1 && shown.height > 1
        NumberAnimation on g { id: glide; from: 0; to: 1; duration: 320; running: false }
        property rect measured: root.tour.targetRect
        onMeasuredChanged: {
            if (root.tour.glide && root.animated) {
                from = shown
                to = measured
                glide.restart()
            } else {
                glide.stop()
                g = 1
                to = measured
            }
        }

        // The pulse runs back and forth while the steps show (and motion is on).
        property real pulseRaw: 0
        SequentialAnimation on pulseRaw {
            running: root.steps && root.animated
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 1; duration: 1100 }
            NumberAnimation { from: 1; to: 0; duration: 1100 }
        }
        TourSpotlightPainter {
            objectName: "tourSpotlight"
            anchors.fill: parent
            hole: stepsLayer.hasTarget ? stepsLayer.shown : Qt.rect(0, 0, 0, 0)
            pulse: Kit.ease([0.42, 0, 0.58, 1, 1, 1], stepsLayer.pulseRaw)
            scrimColour: Qt.rgba(0, 0, 0, 0.76)
        }

        readonly property var place: TourMath.placeBubble(width, height, root.tour.transitioning ? Qt.rect(0, 0, 0, 0) : shown)
        TourStepBubble {
            id: bubble
            width: stepsLayer.place.width
            maxHeight: stepsLayer.place.tallest
            x: stepsLayer.place.centred ? (stepsLayer.width - width) / 2 : stepsLayer.place.left
            // Kept inside the window when its least height outgrows the room it was placed in.
            y: Math.max(12, Math.min(stepsLayer.height - height - 12,
                 stepsLayer.place.centred ? Math.max(24, (stepsLayer.height - height) / 2)
               : stepsLayer.place.top >= 0 ? stepsLayer.place.top
               : stepsLayer.height - stepsLayer.place.bottom - height))
            step: root.tour.step
            stepIndex: root.tour.stepIndex
            stepCount: root.tour.stepCount
            isLast: root.tour.isLast
            onNext: root.tour.next()
            onBack: root.tour.back()
            onSkip: root.tour.skip()
        }
    }

    // The welcome fades out when the steps begin, and takes no input then.
    TourWelcomeView {
        anchors.fill: parent
        subtitle: root.tour.subtitle
        features: root.tour.features
        enabled: root.tour.view === "welcome"
        visible: opacity > 0
        opacity: root.tour.view === "welcome" ? 1 : 0
        Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 380; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 1, 1, 1, 1] } }
        onStarted: root.tour.start()
        onSkipped: root.tour.close()
    }

    // Made anew on every visit, so its entrance plays and its count is fresh.
    Loader {
        anchors.fill: parent
        active: root.tour.view === "menu"
        sourceComponent: TourMenuView {
            chapters: root.tour.chapters
            text: root.tour.menuText
            onChapterChosen: (index) => root.tour.openChapter(index)
            onClosed: root.tour.close()
        }
    }
}
