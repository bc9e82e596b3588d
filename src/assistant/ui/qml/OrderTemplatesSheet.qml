import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// Six ready briefs: a tap puts one into the assistant's input (or copies it
// when no assistant is open); the user sends it.
Popup {
    id: sheet
    property var home: null // AssistantHomeState
    readonly property var templates: home ? home.templates() : []
    parent: T.Overlay.overlay
    modal: true
    width: Math.min(560, parent ? parent.width - 16 : 560)
    height: Math.min(head.implicitHeight + list.contentHeight + 18 + 18 + 12, (parent ? parent.height : 800) * 0.78)
    x: ((parent ? parent.width : width) - width) / 2
    y: (parent ? parent.height : height) - height - 8
    padding: 0
    background: Item {}
    contentItem: RaisedCard {
        id: panel
        Column {
            id: head
            x: 18; y: 18
            width: parent.width - 36
            spacing: 6
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "ШАБЛОНЫ" }
            KitText { role: "heading"; text: "Заказы с деталями" }
            KitText {
                width: parent.width; wrapMode: Text.Wrap
                role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                text: "Готовые брифы: тап кладёт текст в поле ввода, отправляете сами. Удобно набить базу и проверить, сходятся ли цифры."
            }
        }
        ListView {
            id: list
            objectName: "templateList"
            x: 18; y: head.y + head.height + 12
            width: parent.width - 36
            height: Math.max(0, panel.height - y - 18)
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.templates
            delegate: PressScale {
                required property var modelData
                required property int index
                objectName: "template_" + index
                width: ListView.view.width
                implicitHeight: tile.implicitHeight + 24
                tappable: true
                onTapped: { sheet.close(); sheet.home.chooseTemplate(index) }
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: Theme.inputFill
                    border.width: 1; border.color: Theme.glassEdge
                }
                Column {
                    id: tile
                    x: 14; y: 12
                    width: parent.width - 28
                    spacing: 4
                    Item {
                        width: parent.width; height: title.implicitHeight
                        KitText { id: title; width: parent.width - 24; role: "body"; text: modelData.title }
                        Icon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "arrow-up-left"; size: 16; colour: Theme.accentBright }
                    }
                    KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.accentBright; text: "проверяет: " + modelData.checks }
                    KitText {
                        width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 3
                        role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                        text: modelData.brief
                    }
                }
            }
        }
    }
}
