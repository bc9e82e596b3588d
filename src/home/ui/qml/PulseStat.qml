import QtQuick
import Tarvolen.Ui
import Tarvolen.Money

// A figure over its dimmed label, as wide as its content.
Column {
    id: root
    property string value
    property string label
    property string tone: ""
    spacing: 3
    Figure { text: root.value; size: 22; colour: Tones.of(root.tone) }
    KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.label; elide: Text.ElideNone }
}
