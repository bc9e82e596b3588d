import QtQuick
import Tarvolen.Ui

// The frame of a result card: a coloured stripe along the left edge, then
// the content with 14 by 13 px of padding. Tappable only when told.
SurfaceCard {
    id: root
    property color stripe: "#6E59F0"
    default property alias body: holder.data
    padding: 0
    radius: 20
    implicitHeight: holder.childrenRect.height + 26
    implicitWidth: 320

    // The stripe follows the card's rounded left edge.
    Item {
        width: 3
        height: root.height
        clip: true
        Rectangle { width: root.radius * 2; height: parent.height; radius: root.radius; color: root.stripe }
    }
    Item {
        id: holder
        x: 3 + 14
        y: 13
        width: root.width - x - 14
        height: childrenRect.height
    }
}
