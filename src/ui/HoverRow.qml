import QtQuick
import Tarvolen.Ui

// A row with a soft hover background; `hovered` is there for the row's own content.
Rectangle {
    id: root
    default property alias content: inner.data
    property bool tappable: false
    readonly property bool hovered: area.containsMouse
    signal tapped()
    // The name a screen reader gives a tappable row: its main text, by default all its visible text.
    // Named once its texts are made and bound: a walk bound while they are
    // made would walk again for each part that appears.
    property bool textsSettled: false
    Component.onCompleted: textsSettled = true
    property string accessibleName: tappable && textsSettled ? KitAccess.nameOf(inner) : ""
    // Kept while focused: Qt refuses to drop it from the item holding the focus.
    activeFocusOnTab: (tappable && enabled) || activeFocus
    Accessible.role: tappable ? Accessible.Button : Accessible.NoRole
    Accessible.name: accessibleName
    Accessible.description: tappable && textsSettled ? KitAccess.descriptionOf(inner) : ""
    // Not a control when it takes no tap (unless its user made it one): no press offered to a screen reader.
    Accessible.ignored: !tappable && Accessible.role === Accessible.NoRole
    Accessible.focusable: tappable
    Accessible.onPressAction: if (tappable) tapped()
    Keys.onPressed: (event) => { if (root.tappable && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) { event.accepted = true; root.tapped() } }
    FocusRing { }
    radius: 14
    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height
    color: hovered ? (Theme.dark ? Theme.alpha("white", 0.04) : Theme.alpha("black", 0.03)) : "transparent"
    Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    Item { id: inner; anchors.fill: parent }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        // An untappable row only shows hover: its clicks go on to what lies under it.
        acceptedButtons: root.tappable ? Qt.LeftButton : Qt.NoButton
        onClicked: if (root.tappable) root.tapped()
    }
}
