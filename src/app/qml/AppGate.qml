import QtQuick
import Tarvolen.Ui
import Tarvolen.App

// Which phase fills the window; a change of phase (and only that) cross-fades.
// Only the boot screen is compiled with the window: every other phase is a
// file of its own, compiled off the GUI thread once the boot screen's content
// is out (preload) or when the gate first needs it.
Item {
    id: gate
    property alias state: gateState
    AppGateState { id: gateState }

    readonly property int transitionMs: Motion.animationsDisabled ? 0 : 380
    property Item current: null
    readonly property var pageFiles: ({
        intro: "IntroPhase.qml",
        setup: "SetupPhase.qml",
        lock: "LockPhase.qml",
        legal: "LegalPhase.qml",
        error: "StartErrorPage.qml",
        root: "ShellPhase.qml"
    })
    property var pages: ({})
    // A phase whose file is still compiling; shown as soon as it is ready.
    property string waitingFor: ""

    function pageKey(phase) { return pageFiles[phase] !== undefined ? phase : "root" }
    function pageComponent(key) {
        let c = pages[key]
        if (!c) {
            c = Qt.createComponent(Qt.resolvedUrl(pageFiles[key]), Component.Asynchronous)
            pages[key] = c
            c.statusChanged.connect(function() {
                if (!gate)
                    return // the gate went while the file was compiling
                if (c.status === Component.Error)
                    console.error("AppGate: " + c.errorString())
                if (c.status !== Component.Loading && gate.waitingFor !== "" && gate.pageKey(gate.waitingFor) === key)
                    gate.show(gate.waitingFor)
            })
        }
        return c
    }
    // Set by the window once its first frame is out.
    property bool firstFrameOut: false
    // Set once the boot screen's content has been drawn; a page needed before
    // that is compiled when it is asked for.
    property bool preloadNow: false
    onPreloadNowChanged: if (preloadNow) preload()
    function preload() {
        for (const key in pageFiles)
            pageComponent(key)
    }
    function wire(key, page) {
        switch (key) {
        case "intro": page.done.connect(() => gateState.markIntroSeen()); break
        case "setup": page.done.connect(() => gateState.setupCompleted()); break
        case "lock": page.unlocked.connect(() => gateState.unlock()); break
        case "legal": page.done.connect(() => gateState.legalAccepted()); break
        }
    }
    function show(phase) {
        let component = boot
        let key = "loading"
        if (phase !== "loading") {
            key = pageKey(phase)
            component = pageComponent(key)
            if (component.status === Component.Loading) {
                waitingFor = phase
                return
            }
        }
        waitingFor = ""
        if (component.status === Component.Error && key !== "error") {
            // A needed page that cannot be built goes to the error page
            // (when that page is the broken one, the boot screen stays).
            gateState.pageFailed(component.errorString())
            return
        }
        if (component.status !== Component.Ready)
            return
        const old = current
        // Made at the gate's size, so what the page builds inside (the shell's
        // layout) is chosen for the real window, not for width 0.
        const props = { opacity: transitionMs > 0 ? 0 : 1, scale: transitionMs > 0 ? 0.965 : 1,
                        width: gate.width, height: gate.height }
        if (key === "error" || key === "root")
            props[key === "error" ? "gate" : "gateState"] = gateState
        const next = component.createObject(gate, props)
        if (!next)
            return
        wire(key, next)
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

    Component { id: boot; BootScreen { contentOut: gate.preloadNow } }
}
