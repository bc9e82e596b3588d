import QtQuick
import Tarvolen.Ui

// The tap target of a bespoke control: a mouse area that is also a button for
// the keyboard (Tab reaches it, Space or Enter runs it, the focus ring shows)
// and for a screen reader (`name`, by default the visible text of the control
// it covers). Handle `activated`, not `clicked`.
MouseArea {
    id: root
    // Named once the control's texts are made and bound (see SectionCard).
    property bool textsSettled: false
    Component.onCompleted: textsSettled = true
    property string name: textsSettled ? KitAccess.nameOf(parent) : ""
    property real focusRadius: parent && parent.radius !== undefined ? parent.radius : 10
    property real focusOutset: 3
    signal activated()
    cursorShape: Qt.PointingHandCursor
    activeFocusOnTab: enabled || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: textsSettled ? KitAccess.descriptionOf(parent) : ""
    Accessible.focusable: true
    Accessible.onPressAction: if (enabled) activated()
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; root.activated() } }
    onClicked: activated()
    FocusRing { cornerRadius: root.focusRadius; outset: root.focusOutset }
}
