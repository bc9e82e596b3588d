import QtQuick
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Time

// The idle screensaver over the whole window. It is a pop-up of the window's
// own overlay with the highest z there, so the snack bars, dialogs and menus
// the user left open stay under it; it absorbs every pointer event while it
// is shown. Once armed, a press, a movement or a wheel turn asks to wake.
Item {
    id: root
    property bool active: false
    signal wake()
    readonly property alias overlayState: st
    readonly property bool reduced: Motion.reducedMotion || !Motion.active
    // What the user sees: the pop-up open, the fade over.
    readonly property bool showing: popup.opened

    ScreensaverOverlayState {
        id: st
        active: root.active
        // Under the desktop's lock its clock and tagline wait.
        onScreen: Motion.onScreen
        onWake: root.wake()
    }

    T.Popup {
        id: popup
        objectName: "screensaverPopup"
        parent: T.Overlay.overlay
        x: 0; y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        z: 100000
        modal: true
        dim: false
        // The focus stays where the user left it; the gate keeps the waking key from it.
        focus: false
        closePolicy: T.Popup.NoAutoClose
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.reduced ? 0 : 950; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1] }
            NumberAnimation { property: "scale"; from: root.reduced ? 1 : 0.98; to: 1; duration: root.reduced ? 0 : 950; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1] }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: root.reduced ? 0 : 320; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0.0, 1.0, 1.0, 1, 1] }
        }
        background: Rectangle {
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.backgroundTop }
                GradientStop { position: 1; color: Theme.backgroundBottom }
            }
        }
        contentItem: Item {
            objectName: "screensaver"
            RadialGlow {
                anchors.centerIn: parent
                diameter: Math.max(parent.width, parent.height) * 0.9
                colour: Theme.alpha(Theme.backgroundBottom, 0.9)
            }
            Column {
                anchors.centerIn: parent
                spacing: 14
                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: root.reduced ? stillMark : breathingMark
                }
                KitText {
                    objectName: "screensaverClock"
                    anchors.horizontalCenter: parent.horizontalCenter
                    role: "figure"; styleSize: 88; styleWeight: 600
                    text: st.clockText
                }
                KitText {
                    objectName: "screensaverDate"
                    anchors.horizontalCenter: parent.horizontalCenter
                    role: "title"; colour: Theme.textSecondary
                    text: st.dateText
                }
                RotatingTagline {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 340; large: true; rotating: !root.reduced
                    line: st.tagline
                }
                Item { width: 1; height: 10 }
                KitText {
                    objectName: "screensaverHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7)
                    text: "Двиньте мышью, чтобы вернуться"
                }
            }
            MouseArea {
                objectName: "screensaverWake"
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onPressed: st.wakeGesture()
                onPositionChanged: (mouse) => st.pointerAt(mouse.x, mouse.y)
                onWheel: st.wakeGesture()
            }
        }
    }
    Component { id: breathingMark; BreathingBrandMark { size: 76; glowColour: "#6E59F0"; frameMs: 100 } }
    Component { id: stillMark; Item { width: 2.1 * 76; height: width; BrandMark { anchors.centerIn: parent; size: 76 } } }

    function sync() {
        if (active && !popup.visible)
            popup.open()
        else if (!active && popup.visible)
            popup.close()
    }
    onActiveChanged: sync()
    Component.onCompleted: sync()
}
