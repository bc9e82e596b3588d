import QtQuick
import Tarvolen.Ui

// A 38 px tile tinted with a colour, its icon in the middle.
Rectangle {
    property string icon
    property color colour: Theme.accentColor
    width: 38; height: 38; radius: 11
    color: Theme.alpha(colour, 0.16)
    Icon { anchors.centerIn: parent; name: parent.icon; size: 19; colour: parent.colour }
}
