import QtQuick
import Tarvolen.Ui

// One figure of the briefing: caption, figure in its colour, subtitle.
Column {
    id: root
    property string caption
    property string figure
    property string subtitle
    property color colour: Theme.textPrimary
    spacing: 2
    KitText { role: "kicker"; colour: Theme.textSecondary; text: root.caption }
    KitText { objectName: "tileFigure"; role: "figure"; styleSize: 21; colour: root.colour; text: root.figure }
    KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.subtitle }
}
