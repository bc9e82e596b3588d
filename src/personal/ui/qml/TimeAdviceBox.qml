import QtQuick
import Tarvolen.Ui

// One piece of advice about focus or rate, tinted by its tone.
Rectangle {
    id: root
    property var advice: ({})
    property bool narrow: false
    readonly property color tone: advice && advice.colour ? advice.colour : "#6E59F0"
    implicitHeight: text.implicitHeight + 24
    radius: narrow ? 10 : 14
    color: Theme.alpha(tone, 0.10)
    border.width: narrow ? 0.6 : 1
    border.color: Theme.alpha(tone, 0.28)
    Rectangle { x: 12; y: 12 + 6; width: 6; height: 6; radius: 3; color: root.tone }
    KitText {
        id: text
        x: 26; y: 12
        width: root.width - 38
        role: root.narrow ? "caption" : "body"
        wrapMode: Text.Wrap
        lineHeightMode: Text.ProportionalHeight
        lineHeight: root.narrow ? 1.45 : 1.4
        text: root.advice && root.advice.text ? root.advice.text : ""
    }
}
