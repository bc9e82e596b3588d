import QtQuick
import Tarvolen.Ui

// A quiet text action of the tour.
Item {
    id: root
    property string label
    property real maxWidth: 200
    signal tapped()
    implicitWidth: Math.min(maxWidth, caption.implicitWidth) + 16
    implicitHeight: Math.max(40, caption.implicitHeight + 12)
    KitText {
        id: caption
        anchors.centerIn: parent
        width: Math.min(root.maxWidth, implicitWidth)
        role: "label"; styleSize: 14; colour: Theme.textSecondary
        text: root.label
        wrapMode: Text.Wrap; maximumLineCount: 2
        horizontalAlignment: Text.AlignHCenter
    }
    TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.tapped() }
}
