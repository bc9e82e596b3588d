import QtQuick
import Tarvolen.Ui
import Tarvolen.Money

// A dimmed label over a figure that shrinks to fit.
Column {
    id: root
    property string label
    property string value
    property string tone: ""
    spacing: 5
    KitText { width: root.width; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.label; maximumLineCount: 1 }
    Figure { text: root.value; size: 18; maxWidth: root.width; colour: Tones.of(root.tone) }
}
