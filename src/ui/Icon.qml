import QtQuick
import Tarvolen.Ui

// A Lucide glyph by name.
Text {
    property string name
    property real size: 20
    property color colour: Theme.textPrimary
    text: Icons.glyph(name)
    font.family: IconFont.family
    font.pixelSize: Math.round(size)
    color: Theme.dark ? colour : Theme.ink(colour)
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
