import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Documents
import Tarvolen.Onboarding

// The setup phase: the profile form on a stack of its own, where a legal
// document opens over it and goes back.
GateBackdrop {
    id: phase
    signal done()
    readonly property alias stack: stack
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: SetupScreen {
            objectName: "gateSetupScreen"
            focus: true
            onDone: phase.done()
            onSnack: (text) => Overlay.showUndoSnackBar(text, null, 4000, "")
            onOpenDocument: (key) => stack.push(viewer, { documentKey: key })
        }
    }
    Component {
        id: viewer
        LegalDocumentScreen { embedded: false; canGoBack: true; onBack: stack.pop() }
    }
    OverlayLayer { anchors.fill: parent; z: 10 }
}
