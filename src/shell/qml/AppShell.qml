import QtQuick
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Shell

// Picks the layout on every resize: the compact panel, the desktop shell from
// 900 UI-scaled pixels on, else the narrow shell. The UI scale applies to both
// shells, never to the compact panel.
Item {
    id: root
    readonly property real uiScale: WindowTray.compactMode ? 1 : Appearance.uiScale
    readonly property string layout: ShellLayout.choose(width, Appearance.uiScale, WindowTray.compactMode)
    readonly property Item shell: loader.item

    // The host also carries the kit's overlay (toasts, snack bars, context
    // menu) above whichever shell is shown, at the same scale.
    UiScaleHost {
        anchors.fill: parent
        uiScale: root.uiScale
        Loader {
            id: loader
            objectName: "layoutLoader"
            anchors.fill: parent
            sourceComponent: root.layout === "compact" ? compact : root.layout === "desktop" ? desktop : narrow
        }
    }
    // Qt Quick Controls' pop-ups live in the window's overlay, outside the
    // scaled shell; the overlay is scaled alike so dialogs match the screens.
    // (Read again once the shell is in a window: the overlay is the window's.)
    readonly property Item overlayItem: root.Window.window ? T.Overlay.overlay : null
    Binding { target: root.overlayItem; when: root.overlayItem !== null; property: "transformOrigin"; value: Item.TopLeft }
    Binding { target: root.overlayItem; when: root.overlayItem !== null; property: "scale"; value: root.uiScale }
    Component { id: compact; CompactPanel {} }
    Component { id: desktop; DesktopShell {} }
    Component { id: narrow; NarrowShell {} }
}
