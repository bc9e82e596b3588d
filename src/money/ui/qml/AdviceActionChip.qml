import QtQuick
import Tarvolen.Ui

// One action of an advice card: red for a danger action, accent for the
// card's first action, quiet otherwise; a ghost chip has no fill.
Rectangle {
    id: root
    property string label
    property bool primary: false
    property bool danger: false
    property bool ghost: false
    property bool desktop: false
    readonly property bool hovered: hover.hovered
    readonly property color tone: danger ? "#FF5A6A" : primary ? Theme.accentBright : Theme.textSecondary
    signal tapped()

    implicitWidth: text.implicitWidth + 2 * (desktop ? 12 : 14)
    implicitHeight: Math.max(desktop ? 28 : 40, text.implicitHeight + 2 * (desktop ? 6 : 9))
    radius: height / 2
    color: ghost ? "transparent" : Theme.alpha(primary && !danger ? "#6E59F0" : tone, hovered ? 0.22 : 0.13)
    border.width: 1
    border.color: ghost ? Theme.glassEdge : Theme.alpha(tone, hovered ? 0.60 : 0.40)
    Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    Behavior on border.color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    KitText {
        id: text
        anchors.centerIn: parent
        role: root.desktop ? "captionLarge" : "caption"
        colour: root.ghost ? Theme.textSecondary : root.tone
        text: root.label
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    // Tab, Space or Enter and a screen reader run it as the tap does.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.tapped()
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    FocusRing { }
    TapHandler { onTapped: root.tapped() }
}
