import QtQuick
import Tarvolen.Ui

// A section card that grows with its column of content.
SectionCard {
    id: card
    default property alias body: col.data
    property alias spacing: col.spacing
    property string caption
    implicitHeight: col.implicitHeight + 2 * padding
    Column {
        id: col
        width: parent.width
        spacing: 10
        KitText { visible: card.caption !== ""; role: "kicker"; colour: Theme.textSecondary; text: card.caption; width: parent.width; elide: Text.ElideRight }
    }
}
