import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A bottom sheet with a raised card: kicker, heading, content, footnote.
Popup {
    id: sheet
    property string kicker
    property string heading
    property string headingValue
    property string footnote
    default property alias body: col.data
    modal: true
    width: parent ? parent.width : 400
    readonly property real footRoom: foot.visible ? foot.implicitHeight + 12 : 0
    height: Math.min(parent ? parent.height * 0.9 : 600, flick.contentHeight + 48 + footRoom)
    y: parent ? parent.height - height : 0
    padding: 0
    background: RaisedCard {}
    Flickable {
        id: flick
        anchors.fill: parent; anchors.margins: 24; anchors.bottomMargin: 24 + sheet.footRoom
        contentHeight: col.implicitHeight
        clip: true
        Column {
            id: col
            width: flick.width; spacing: 10
            KitText { role: "kicker"; colour: Theme.textSecondary; text: sheet.kicker }
            Row { width: parent.width
                KitText { width: parent.width - hv.width; role: "heading"; text: sheet.heading }
                KitText { id: hv; role: "heading"; text: sheet.headingValue } }
        }
    }
    KitText { id: foot; visible: sheet.footnote !== ""; anchors.bottom: parent.bottom; anchors.bottomMargin: 14; anchors.horizontalCenter: parent.horizontalCenter; width: parent.width - 48; wrapMode: Text.Wrap; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: sheet.footnote }
}
