import QtQuick
import Tarvolen.Ui

// One soft shadow behind a rounded box: colour, vertical offset, blur and spread.
ShadowGlow {
    property real offsetY: 14
    property real blur: 26
    property real spreadPx: -14
    property real radius: 20
    property color colour: "black"
    x: -spreadPx
    y: -spreadPx + offsetY
    width: parent ? parent.width + 2 * spreadPx : 0
    height: parent ? parent.height + 2 * spreadPx : 0
    glowRadius: blur / 2
    spread: 0.2
    color: colour
    cornerRadius: Math.max(0, radius + spreadPx) + glowRadius
}
