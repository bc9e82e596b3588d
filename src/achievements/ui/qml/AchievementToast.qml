import QtQuick
import Tarvolen.Ui
import Tarvolen.Achievements

// One unlock toast: confetti from the top, the card rising into the centre,
// leaving upwards after 2.9 s (1.9 s without animations).
Item {
    id: root
    property var achievement: ({})
    signal done()
    // The desktop's one "no animations" switch stands for reduced motion here.
    property bool reduced: false
    property real e: 0      // entrance
    property real c: 0      // entrance through the overshooting curve
    property real xo: 0     // exit
    property real glow: 0
    property real shine: -1
    property bool finishing: false

    function bezier(x1, y1, x2, y2, t) {
        if (t <= 0) return 0
        if (t >= 1) return 1
        // Solve x(u) = t for u, then answer y(u).
        let u = t
        for (let i = 0; i < 8; ++i) {
            const x = 3 * (1 - u) * (1 - u) * u * x1 + 3 * (1 - u) * u * u * x2 + u * u * u - t
            const dx = 3 * (1 - u) * (1 - u) * x1 + 6 * (1 - u) * u * (x2 - x1) + 3 * u * u * (1 - x2)
            if (Math.abs(dx) < 1e-6) break
            u = Math.max(0, Math.min(1, u - x / dx))
        }
        return 3 * (1 - u) * (1 - u) * u * y1 + 3 * (1 - u) * u * u * y2 + u * u * u
    }
    function clamp01(v) { return Math.max(0, Math.min(1, v)) }
    function lineProgress(start, end) { return bezier(0, 0, 0.58, 1, clamp01((e - start) / (end - start))) }

    ConfettiField {
        id: confetti
        objectName: "confetti"
        anchors.fill: parent
        running: Motion.active
    }

    Component.onCompleted: {
        reduced = !Motion.active
        confetti.start()
        if (reduced) {
            e = 1; c = 1
        } else {
            entrance.start()
            shineDelay.start()
            glowLoop.start()
        }
        exitDelay.interval = reduced ? 1900 : 2900
        exitDelay.start()
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: root; property: "e"; from: 0; to: 1; duration: 640 }
        NumberAnimation { target: root; property: "c"; from: 0; to: 1; duration: 640; easing.type: Easing.Bezier; easing.bezierCurve: [0.175, 0.885, 0.32, 1.275, 1, 1] }
    }
    Timer { id: shineDelay; interval: 280; onTriggered: shineAnim.start() }
    NumberAnimation { id: shineAnim; target: root; property: "shine"; from: 0; to: 1; duration: 1100; onFinished: root.shine = -1 }
    SequentialAnimation {
        id: glowLoop
        loops: Animation.Infinite
        running: false
        NumberAnimation { target: root; property: "glow"; from: 0; to: 1; duration: 1000 }
        NumberAnimation { target: root; property: "glow"; from: 1; to: 0; duration: 1000 }
    }
    Timer {
        id: exitDelay
        onTriggered: {
            root.finishing = true
            if (root.reduced) { root.xo = 1; root.done() }
            else exitAnim.start()
        }
    }
    NumberAnimation { id: exitAnim; target: root; property: "xo"; from: 0; to: 1; duration: 320; onFinished: root.done() }

    UnlockToastCard {
        id: card
        objectName: "unlockToastCard"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (1 - root.e) * 22 - root.xo * 16
        maxWidth: root.width - 80
        achievement: root.achievement
        glow: root.glow
        shine: root.reduced ? -1 : root.shine
        entrance: root.e
        iconScale: root.reduced ? 1 : root.bezier(0.175, 0.885, 0.32, 1.275, root.clamp01((root.e - 0.1) / 0.6)) * 0.4 + 0.6
        line1: root.lineProgress(0.35, 0.70)
        line2: root.lineProgress(0.45, 0.80)
        line3: root.lineProgress(0.55, 0.90)
        opacity: root.clamp01(root.e * (1 - root.xo))
        scale: root.reduced ? 1 : (root.c * 0.28 + 0.72) * (1 - root.xo * 0.05)
    }
}
