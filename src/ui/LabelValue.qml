import QtQuick
import Tarvolen.Ui

// A caption over a figure that shrinks (never grows) to the width it has.
Column {
    id: root
    property string label
    property string value
    property color valueColour: Theme.textPrimary
    spacing: 3
    KitText { width: root.width; role: "caption"; colour: Theme.textSecondary; text: root.label }
    Item {
        width: root.width
        height: fig.height
        Figure {
            id: fig
            text: root.value; size: 16; colour: root.valueColour
            transformOrigin: Item.TopLeft
            scale: implicitWidth > root.width && root.width > 0 ? root.width / implicitWidth : 1
        }
    }
}
