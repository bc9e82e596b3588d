import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.App

// Which phase fills the window; a change of phase (and only that) cross-fades.
Item {
    id: gate
    property alias state: gateState
    AppGateState { id: gateState }

    readonly property int transitionMs: Motion.animationsDisabled ? 0 : 380
    property Item current: null

    function componentFor(phase) {
        switch (phase) {
        case "loading": return boot
        case "intro": return intro
        case "setup": return setup
        case "lock": return lock
        case "legal": return legal
        case "error": return failure
        default: return root
        }
    }
    function show(phase) {
        const old = current
        const next = componentFor(phase).createObject(gate, { opacity: transitionMs > 0 ? 0 : 1, scale: transitionMs > 0 ? 0.965 : 1 })
        next.anchors.fill = gate
        next.objectName = "phase_" + phase
        current = next
        if (transitionMs > 0) {
            fadeIn.target = next
            fadeIn.restart()
        }
        if (old) {
            if (transitionMs > 0) {
                fadeOut.target = old
                fadeOut.restart()
            } else {
                old.destroy()
            }
        }
    }
    Component.onCompleted: show(gateState.phase)
    Connections { target: gateState; function onPhaseChanged() { gate.show(gateState.phase) } }

    ParallelAnimation {
        id: fadeIn
        property Item target
        NumberAnimation { target: fadeIn.target; property: "opacity"; to: 1; duration: gate.transitionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
        NumberAnimation { target: fadeIn.target; property: "scale"; to: 1; duration: gate.transitionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
    }
    SequentialAnimation {
        id: fadeOut
        property Item target
        ParallelAnimation {
            NumberAnimation { target: fadeOut.target; property: "opacity"; to: 0; duration: gate.transitionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 1, 1, 1, 1] }
            NumberAnimation { target: fadeOut.target; property: "scale"; to: 0.965; duration: gate.transitionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 1, 1, 1, 1] }
        }
        ScriptAction { script: if (fadeOut.target) fadeOut.target.destroy() }
    }

    Component { id: boot; BootScreen {} }
    Component { id: intro; IntroPage { onDone: gateState.markIntroSeen() } }
    Component { id: setup; SetupPage { onDone: gateState.setupCompleted() } }
    Component { id: lock; LockPage { onRetry: gateState.retry() } }
    Component { id: legal; LegalPage { onDone: gateState.legalAccepted() } }
    Component { id: failure; StartErrorPage { gate: gateState } }
    Component {
        id: root
        Item {
            AppShell { id: shell; anchors.fill: parent }
            // Presses, drags and wheel turns count as activity; hovering does not.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => { gateState.noteActivity(); wheel.accepted = false }
            }
            TapHandler { gesturePolicy: TapHandler.DragThreshold; grabPermissions: PointerHandler.ApprovesTakeOverByAnything; onPressedChanged: gateState.noteActivity() }
        }
    }
}
