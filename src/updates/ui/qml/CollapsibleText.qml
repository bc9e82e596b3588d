import QtQuick
import Tarvolen.Ui

// A text that shows its first five lines and opens to full length.
Column {
    id: root
    property string text
    property bool expanded: false
    readonly property bool needsMore: probe.lineCount > 5 || probe.truncated
    spacing: 6

    // Laid out at the same width with five lines at most, to learn whether it needs more.
    KitText {
        id: probe
        visible: false
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 5
        elide: Text.ElideRight
        colour: Theme.textSecondary
    }
    Item {
        width: root.width
        height: body.height
        clip: true
        Behavior on height {
            enabled: !Motion.reducedMotion
            NumberAnimation { duration: 140; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
        }
        KitText {
            id: body
            objectName: "collapsibleBody"
            width: root.width
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: root.needsMore && !root.expanded ? 5 : 100000
            elide: root.needsMore && !root.expanded ? Text.ElideRight : Text.ElideNone
            colour: Theme.textSecondary
        }
    }
    KitText {
        objectName: "collapsibleToggle"
        visible: root.needsMore
        text: root.expanded ? "Свернуть" : "Показать целиком"
        role: "labelLarge"; colour: "#7B6BFF"
        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.expanded = !root.expanded }
    }
}
