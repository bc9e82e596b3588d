import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

RowLayout {
    id: root
    property string label
    property string counter
    property bool dense: false
    spacing: 8
    KitText { Layout.fillWidth: true; role: root.dense ? "caption" : "kicker"; styleSpacing: root.dense ? 1.4 : NaN
              colour: Theme.textSecondary; text: root.label }
    KitText { role: "caption"; colour: Theme.textSecondary; text: root.counter }
}
