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

    SoftShadow {
        colour: Theme.dark ? Theme.alpha(Theme.accentColor, 0.06) : Theme.alpha("black", 0.08)
        offsetY: Theme.dark ? 10 : 14
        blur: Theme.dark ? 24 : 28
        spreadPx: Theme.dark ? -14 : -10
        radius: root.radius
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: root.gradient ? root.gradient : defaultGradient
        border.width: root.tinted || !Theme.dark ? 1 : 0
        border.color: root.tinted ? root.tint : Theme.glassEdge
    }
    OutlinePainter {
        anchors.fill: parent
        visible: Theme.dark && !root.tinted
        radius: root.radius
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
