import QtQuick
import Tarvolen.Ui

// Numbers and amounts with tabular figures: Inter's digits here are
// proportional, so each digit sits in a cell of the widest digit's width.
Row {
    id: root
    property string text
    property real size: 16
    property int weight: 800
    property color colour: Theme.textPrimary
    // When above 0, the whole figure shrinks to this width instead of
    // running past it: an amount is never shown cut.
    property real maxWidth: 0
    readonly property real drawnSize: maxWidth > 0 ? TextStyles.fittedFigureSize(text, size, weight, maxWidth) : size
    readonly property font figureFont: TextStyles.font("figure", drawnSize, weight)
    readonly property real cell: TextStyles.digitCellWidth(figureFont)
    spacing: 0
    // Read as one word, as a person says it; the cells below stay silent.
    readonly property bool kitFigure: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Repeater {
        model: root.text.length
        Text {
            readonly property string ch: root.text.charAt(index)
            readonly property bool digit: ch >= "0" && ch <= "9"
            text: ch
            font: root.figureFont
            color: Theme.dark ? root.colour : Theme.ink(root.colour)
            width: digit ? root.cell : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }
}
