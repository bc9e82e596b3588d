import QtQuick
import Tarvolen.Ui

// A record code (ORD-…, CLI-…): small monospace in the secondary colour.
Text {
    font.family: "monospace"
    font.pixelSize: 11
    font.letterSpacing: 0.4
    color: Theme.alpha(Theme.textSecondary, 0.72)
    lineHeightMode: Text.FixedHeight
    lineHeight: 12.1
    elide: Text.ElideRight
    maximumLineCount: 1
    textFormat: Text.PlainText
}
