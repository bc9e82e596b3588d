import QtQuick
import Tarvolen.Ui

// The panel of dialogs, the context menu and floating pop-ups.
Item {
    id: root
    default property alias content: inner.data
    property real radius: 26
    property real padding: 0
    property real fillOpacity: 0.95
    property real shadowOpacity: Theme.dark ? 0.55 : 0.18
    property real shadowOffset: 22
    property real shadowBlur: 44
    property real shadowSpread: -10
    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    SoftShadow { colour: Theme.alpha("black", root.shadowOpacity); offsetY: root.shadowOffset; blur: root.shadowBlur; spreadPx: root.shadowSpread; radius: root.radius }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        border.width: 1; border.color: Theme.glassEdge
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? Theme.alpha("#1C1C27", root.fillOpacity) : "#FFFFFF" }
            GradientStop { position: 1; color: Theme.dark ? Theme.alpha("#101017", root.fillOpacity) : "#F4F4F8" }
        }
    }
    Item { id: inner; anchors.fill: parent; anchors.margins: root.padding }
}
