import QtQuick
import Tarvolen.Ui

Rectangle {
    property string name
    property real size: 40
    width: size; height: size; radius: size / 2
    color: Theme.alpha(Theme.accentColor, 0.18)
    Text { anchors.centerIn: parent; text: Kit.initials(parent.name); color: Theme.accentColor
           font.family: "Inter"; font.weight: 700; font.pixelSize: Math.round(0.42 * parent.size) }
}
