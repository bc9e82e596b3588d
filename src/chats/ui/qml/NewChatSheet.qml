import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Chats

// "Новый чат": the team chat and a direct chat with any member. As a sheet
// (the narrow list) it rises from the bottom; as a dialog it stands centred.
Popup {
    id: root
    objectName: "newChatSheet"
    property var members: []
    property bool asSheet: true
    signal teamChosen()
    signal memberChosen(double memberId, string name)
    readonly property real rowHeight: asSheet ? 56 : 50
    readonly property real listHeight: asSheet ? Math.min(Math.max(members.length, 1), 4) * rowHeight
                                               : Math.min(300, members.length * rowHeight)
    modal: true
    parent: T.Overlay.overlay
    width: asSheet ? Math.min(parent ? parent.width : 420, 520) : Math.min(420, parent ? parent.width - 32 : 420)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (asSheet ? parent.height - height : (parent.height - height) / 2) : 0
    padding: 18
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: DialogPanel { radius: 24 }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: "Новый чат" }
        PressScale {
            objectName: "teamChatEntry"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            tappable: true
            onTapped: { root.close(); root.teamChosen() }
            RowLayout {
                anchors.fill: parent
                spacing: 12
                ChatAvatar { type: "team"; title: "Команда"; size: 40; square: root.asSheet }
                ColumnLayout {
                    spacing: 1
                    KitText { role: "label"; styleWeight: 600; text: "Общий чат команды" }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "Вся команда в одном чате" }
                }
                Item { Layout.fillWidth: true }
            }
        }
        KitText { objectName: "noMembersNote"; visible: root.members.length === 0; Layout.fillWidth: true; wrapMode: Text.Wrap
                  colour: Theme.textSecondary; text: "Личные чаты появятся, когда в Команде будут участники." }
        KitText { visible: root.members.length > 0; role: "caption"; styleSpacing: 1.2; colour: Theme.textSecondary; text: "НАПИСАТЬ УЧАСТНИКУ" }
        ListView {
            id: memberList
            objectName: "memberList"
            visible: root.members.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: root.listHeight
            clip: true
            model: root.members
            boundsBehavior: Flickable.StopAtBounds
            delegate: PressScale {
                required property var modelData
                objectName: "memberEntry"
                width: memberList.width; height: root.rowHeight
                tappable: true
                onTapped: { root.close(); root.memberChosen(modelData.id, modelData.name) }
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    InitialsAvatar { name: parent.parent.modelData.name; size: root.asSheet ? 36 : 34 }
                    KitText { Layout.fillWidth: true; elide: Text.ElideRight; text: parent.parent.modelData.name }
                }
            }
        }
    }
}
