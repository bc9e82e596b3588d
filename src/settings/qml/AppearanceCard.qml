import QtQuick
import Tarvolen.Ui

// One card of the appearance section: icon and title, then its controls.
SectionCard {
    id: card
    property string icon
    property string title
    property alias trailing: trailingSlot.data
    default property alias body: inner.data
    padding: 20
    implicitHeight: col.implicitHeight + 40
    Column {
        id: col
        width: card.width - 40
        spacing: 12
        Item {
            width: parent.width; height: titleRow.implicitHeight
            Row {
                id: titleRow
                spacing: 9
                Icon { name: card.icon; size: 17; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "headingLarge"; text: card.title }
            }
            Item { id: trailingSlot; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; width: childrenRect.width; height: childrenRect.height }
        }
        Column { id: inner; width: parent.width; spacing: 8 }
    }
}
