import QtQuick
import Tarvolen.Ui

// A chip of the personal section: the editor's category and due chips, the
// list's filter pills and the empty state's quick chips.
Rectangle {
    id: root
    property string label
    property string count: ""
    property color dot: "transparent"
    property bool selected: false
    property color tone: "#6E59F0"
    property real fillOpacity: 0.16
    property real edgeOpacity: 0.55
    property bool narrow: false
    property bool pill: false
    property bool toneLabel: false
    // Chips given a width (the editor's categories) cut their label to fit.
    property real maxLabelWidth: 100000
    signal tapped()

    implicitWidth: row.implicitWidth + 28
    implicitHeight: pill && narrow ? 38 : 40
    radius: pill ? height / 2 : (narrow ? 12 : 14)
    color: selected ? Theme.alpha(tone, fillOpacity) : Theme.inputFill
    border.width: selected || !narrow ? 1 : 0.6
    border.color: selected ? Theme.alpha(tone, edgeOpacity) : Theme.glassEdge
    Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Rectangle {
            visible: root.dot.a > 0
            width: root.pill ? 7 : 8; height: width; radius: width / 2
            color: root.dot
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            id: labelText
            role: root.narrow ? "label" : "labelLarge"
            text: root.label
            elide: Text.ElideRight
            width: Math.min(implicitWidth, root.maxLabelWidth)
            colour: root.selected ? (root.toneLabel ? root.tone : Theme.textPrimary) : (root.pill ? Theme.textPrimary : Theme.textSecondary)
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            visible: root.count !== ""
            role: root.narrow ? "figure" : "captionLarge"
            styleWeight: root.narrow ? 800 : 700
            styleSize: root.narrow ? 13 : 0
            text: root.count
            colour: root.selected ? root.tone : Theme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.tapped() }
}
