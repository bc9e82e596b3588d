import QtQuick
import Tarvolen.Ui

// Press feedback: the content shrinks to 0.97 while pressed; a completed tap
// inside runs `tapped`. Without `tappable` nothing reacts.
Item {
    id: root
    property bool tappable: false
    // The corner of the focus ring's outline, to follow the button's face.
    property real focusRadius: height / 2
    // What a screen reader calls it; by default the visible text inside.
    // Named once its texts are made and bound: a walk bound while they are
    // made would walk again for each part that appears.
    property bool textsSettled: false
    Component.onCompleted: textsSettled = true
    property string accessibleName: tappable && textsSettled ? KitAccess.nameOf(root) : ""
    readonly property bool pressed: area.pressed && area.containsPress
    signal tapped()

    // Kept while focused: Qt refuses to drop it from the item holding the focus.
    activeFocusOnTab: (tappable && enabled) || activeFocus
    Accessible.role: tappable ? Accessible.Button : Accessible.NoRole
    Accessible.name: accessibleName
    Accessible.description: tappable && textsSettled ? KitAccess.descriptionOf(root) : ""
    // Not a control when it takes no tap (unless its user made it one): no press offered to a screen reader.
    Accessible.ignored: !tappable && Accessible.role === Accessible.NoRole
    Accessible.focusable: tappable
    Accessible.onPressAction: if (tappable) tapped()
    Keys.onPressed: (event) => { if (root.tappable && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) { event.accepted = true; root.tapped() } }

    scale: pressed ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }

    MouseArea {
        id: area
        z: 100
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
    FocusRing { cornerRadius: root.focusRadius }
}
