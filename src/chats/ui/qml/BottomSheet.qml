import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// A sheet that rises from the bottom of the window, drawn as a raised card.
Popup {
    id: root
    default property alias content: body.data
    property string heading
    modal: true
    parent: T.Overlay.overlay
    width: parent ? Math.min(parent.width, 520) : 420
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 18
    background: DialogPanel { radius: 24 }
    contentItem: Column {
        spacing: 12
        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 4; radius: 2; color: Theme.hairline }
        KitText { visible: root.heading !== ""; role: "heading"; text: root.heading }
        Column { id: body; width: parent.width; spacing: 10 }
    }
}
