import QtQuick
import Tarvolen.Ui

// A glassy card; in the dark theme its edge is the faint gradient outline.
PressScale {
    id: root
    default property alias content: inner.data
    property real padding: 16
    property real radius: 20
    property Gradient gradient: null
    property color tint: "transparent"
    readonly property bool tinted: tint.a > 0

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    // Shadow, body, border and edge in one node: a page of cards entering
    // together stays one node per card.
    CardFace {
        anchors.fill: parent
        radius: root.radius
        gradient: root.gradient ? root.gradient : defaultGradient
        borderWidth: root.tinted || !Theme.dark ? 1 : 0
        borderColor: root.tinted ? root.tint : Theme.glassEdge
        edge: Theme.dark && !root.tinted
        shadowColor: Theme.dark ? Theme.alpha(Theme.accentColor, 0.06) : Theme.alpha("black", 0.08)
        shadowOffsetY: Theme.dark ? 10 : 14
        shadowBlur: Theme.dark ? 24 : 28
        shadowSpread: Theme.dark ? -14 : -10
    }
    Gradient {
        id: defaultGradient
        GradientStop { position: 0; color: Theme.dark ? Theme.alpha("#1E1E2A", 0.94) : Theme.alpha("white", 0.92) }
        GradientStop { position: 1; color: Theme.dark ? Theme.alpha("#101018", 0.94) : Theme.alpha("white", 0.78) }
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
