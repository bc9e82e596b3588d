import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Shell

// The narrow assistant's "Ещё": a bottom sheet that closes with "wake",
// "clearChat" or nothing.
Popup {
    id: root
    signal chosen(string result)
    modal: true
    dim: true
    padding: 0
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 400
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item { }
    function choose(result) { close(); chosen(result) }
    contentItem: Item {
        implicitHeight: panel.height + 12
        Rectangle {
            id: panel
            x: 12
            width: parent.width - 24
            height: column.implicitHeight
            radius: 20
            color: Theme.surface
            border.width: 0.8; border.color: Theme.glassEdge
            ColumnLayout {
                id: column
                width: parent.width
                spacing: 0
                Rectangle { Layout.topMargin: 10; Layout.bottomMargin: 10; Layout.alignment: Qt.AlignHCenter; implicitWidth: 40; implicitHeight: 4; radius: 2; color: Theme.hairline }
                SectionLabel { Layout.fillWidth: true; Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.bottomMargin: 8; title: "Ассистент" }
                // The voice call's tile comes with the wake phrase.
                Loader {
                    id: wakeTile
                    objectName: "wakeTileSlot"
                    Layout.fillWidth: true
                    active: Screens.has("assistantMenuWake")
                    visible: active
                    source: active ? Screens.urlFor("assistantMenuWake") : ""
                }
                Connections {
                    target: wakeTile.item
                    ignoreUnknownSignals: true
                    function onTapped() { root.choose("wake") }
                }
                HoverRow {
                    objectName: "clearChatTile"
                    Layout.fillWidth: true
                    Layout.leftMargin: 6; Layout.rightMargin: 6
                    implicitHeight: 60
                    tappable: true
                    onTapped: root.choose("clearChat")
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12; anchors.rightMargin: 12
                        spacing: 14
                        Icon { name: "trash-2"; size: 20; colour: Theme.textSecondary }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            KitText { Layout.fillWidth: true; role: "body"; text: "Очистить историю" }
                            KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: "останутся заказы, уйдёт только переписка" }
                        }
                    }
                }
                Item { implicitHeight: 6 }
            }
        }
    }
}
