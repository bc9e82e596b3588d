import QtQuick
import Tarvolen.Ui

// The standard card of a section: rounded, soft gradient, edge that lights up
// under the pointer when the card is tappable.
Item {
    id: root
    default property alias content: inner.data
    property real padding: 18
    property Gradient gradient: null
    property bool highlighted: false
    property bool tappable: false
    readonly property bool hovered: tappable && area.containsMouse
    signal tapped()
    // What a screen reader calls a tappable card; by default the visible text inside.
    // Named once its texts are made and bound: a walk bound while they are
    // made would walk again for each part that appears.
    property bool textsSettled: false
    Component.onCompleted: textsSettled = true
    property string accessibleName: tappable && textsSettled ? KitAccess.nameOf(inner) : ""
    activeFocusOnTab: (tappable && enabled) || activeFocus
    Accessible.role: tappable ? Accessible.Button : Accessible.NoRole
    Accessible.name: accessibleName
    Accessible.description: tappable && textsSettled ? KitAccess.descriptionOf(inner) : ""
    // Not a control when it takes no tap (unless its user made it one): no press offered to a screen reader.
    Accessible.ignored: !tappable && Accessible.role === Accessible.NoRole
    Accessible.focusable: tappable
    Accessible.onPressAction: if (tappable) tapped()
    Keys.onPressed: (event) => { if (root.tappable && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) { event.accepted = true; root.tapped() } }
    FocusRing { cornerRadius: 20 }

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    Behavior on padding { NumberAnimation { duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }

    SoftShadow { colour: Theme.alpha("black", Theme.dark ? 0.28 : 0.06); radius: 20 }
    Rectangle {
        anchors.fill: parent
        radius: 20
        gradient: root.gradient ? root.gradient : defaultGradient
        border.width: 1
        border.color: root.highlighted ? Theme.alpha(Theme.accentBright, 0.55)
                    : root.hovered ? Theme.alpha(Theme.accentBright, 0.34) : Theme.glassEdge
        Behavior on border.color { ColorAnimation { duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    }
    Gradient {
        id: defaultGradient
        GradientStop { position: 0; color: Theme.dark ? Theme.alpha("#1E1E2A", 0.94) : "#FFFFFF" }
        GradientStop { position: 1; color: Theme.dark ? Theme.alpha("#101018", 0.94) : "#F3F3F8" }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.tappable
        hoverEnabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
