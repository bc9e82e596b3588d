import QtQuick
import Tarvolen.Ui

// The gate phases' backdrop as the user chose it: code rain, stars or nothing,
// with a vignette under the content.
Item {
    id: root
    default property alias content: inner.data
    readonly property int skin: Appearance.loginBackdrop
    readonly property bool animatedSkin: skin !== Appearance.plain
    Loader {
        anchors.fill: parent
        active: root.animatedSkin
        sourceComponent: root.skin === Appearance.starfield ? starfield : rain
    }
    Component { id: rain; CodeRainBackdrop { } }
    Component { id: starfield; StarfieldBackdrop { } }
    RadialGlow {
        objectName: "vignette"
        visible: root.animatedSkin
        readonly property real r: 0.85 * Math.min(root.width, root.height)
        diameter: 2 * r
        x: root.width / 2 - r; y: root.height / 2 - r
        colour: Theme.alpha(Theme.backgroundBottom, Theme.dark ? 0.55 : 0.45)
    }
    Item { id: inner; anchors.fill: parent }
}
