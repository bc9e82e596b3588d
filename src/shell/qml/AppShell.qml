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
            // Nothing is built before the shell has its size: a shell made at
            // width 0 would be the narrow one, built in full and thrown away.
            // The layout is read from the width here, not through `layout`,
            // so the first shell made is already the right one.
            sourceComponent: root.width <= 0 || root.height <= 0 ? null
                : componentFor(ShellLayout.choose(root.width, Appearance.uiScale, WindowTray.compactMode))
        }
    }
    // Qt Quick Controls' pop-ups live in the window's overlay, outside the
    // scaled shell; the overlay is scaled alike so dialogs match the screens.
    // Its logical size is the window's divided by the scale, so a pop-up
    // that fits the overlay fits the window. The toolkit sizes the overlay
    // to the window whenever the window's content item changes size; the
    // size signals come after that, so the fit is redone there.
    readonly property Item overlayItem: root.Window.window ? T.Overlay.overlay : null
    readonly property Item windowContent: root.Window.window ? root.Window.window.contentItem : null
    function fitOverlay() {
        if (!overlayItem || !windowContent)
            return
        overlayItem.transformOrigin = Item.TopLeft
        overlayItem.scale = uiScale
        overlayItem.width = windowContent.width / uiScale
        overlayItem.height = windowContent.height / uiScale
        // The toolkit keeps a tooltip inside the window's unscaled size; its
        // far margins make up the difference.
        const tip = T.ToolTip.toolTip
        if (tip) {
            tip.rightMargin = windowContent.width - overlayItem.width + 6
            tip.bottomMargin = windowContent.height - overlayItem.height + 6
        }
    }
    onOverlayItemChanged: fitOverlay()
    onUiScaleChanged: fitOverlay()
    Connections {
        target: root.windowContent
        function onWidthChanged() { root.fitOverlay() }
        function onHeightChanged() { root.fitOverlay() }
    }
    function componentFor(layout) { return layout === "compact" ? compact : layout === "desktop" ? desktop : narrow }
    // The compact window's content comes from the registry; the placeholder
    // stands in where nobody registered one.
    Component {
        id: compact
        Loader {
            objectName: "compactLoader"
            source: Screens.urlFor("compactPanel")
            sourceComponent: Screens.has("compactPanel") ? undefined : placeholder
            onStatusChanged: if (status === Loader.Error) sourceComponent = placeholder
        }
    }
    Component { id: placeholder; CompactPanel {} }
    Component { id: desktop; DesktopShell {} }
    Component { id: narrow; NarrowShell {} }
}
