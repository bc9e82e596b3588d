import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// Label at the left in the secondary colour, value at the right.
RowLayout {
    property string label
    property string value
    property string tone: "primary"
    property bool bold: false
    width: parent ? parent.width : 0
    spacing: 10
    KitText { Layout.fillWidth: true; role: "body"; colour: Theme.textSecondary; text: parent.label; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
    ToneText { role: "label"; styleSize: parent.bold ? 16 : 14; styleWeight: parent.bold ? 800 : 600; tone: parent.tone; text: parent.value }
}
