import QtQuick
import Tarvolen.Ui

// A count pill: amber when urgent, glass otherwise; "99+" from 100 on.
Rectangle {
    property int count
    property bool urgent
    readonly property color amber: "#F5A623"
    visible: count > 0
    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: label.implicitHeight + 4
    radius: 7
    color: urgent ? Qt.rgba(amber.r, amber.g, amber.b, 0.20) : Theme.glassFill
    border.width: 1
    border.color: urgent ? Qt.rgba(amber.r, amber.g, amber.b, 0.45) : Theme.glassEdge
    KitText {
        id: label
        anchors.centerIn: parent
        role: "figure"; styleSize: 10.5; styleWeight: Font.Bold
        colour: parent.urgent ? parent.amber : Theme.textPrimary
        text: parent.count > 99 ? "99+" : String(parent.count)
    }
}
