import QtQuick
import Tarvolen.Ui

// Text in one of the kit's roles (caption, label, body, heading, title, display, kicker, figure...).
Text {
    property string role: "body"
    property real styleSize: 0
    property int styleWeight: 0
    // Letter spacing in px in place of the role's; NaN keeps the role's. Set
    // it here, never as `font.letterSpacing`: a font sub-property set on a
    // KitText replaces the role's whole font with Qt's default face.
    property real styleSpacing: NaN
    property color colour: Theme.textPrimary
    readonly property real lineHeightPx: TextStyles.lineHeightPx(role, styleSize)
    font: TextStyles.font(role, styleSize, styleWeight, styleSpacing)
    // Amber and green read on light surfaces in the palette's own inks.
    color: Theme.dark ? colour : Theme.ink(colour)
    lineHeightMode: lineHeightPx > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineHeightPx > 0 ? lineHeightPx : 1.0
    elide: Text.ElideRight
    textFormat: Text.PlainText
    // A screen reader reads the words, not only the buttons around them.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // An empty text is nothing to hear: a screen reader would stop on it in silence.
    Accessible.ignored: text.length === 0
}
