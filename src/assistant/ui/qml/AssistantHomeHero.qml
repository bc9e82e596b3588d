import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The greeting of an empty conversation with nothing to report.
Flickable {
    id: root
    objectName: "assistantHero"
    property var home: null
    signal templatesRequested()
    contentHeight: Math.max(height, col.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    Column {
        id: col
        width: Math.min(root.width - 28, 560)
        x: (root.width - width) / 2
        y: Math.max(24, (root.height - implicitHeight) / 2)
        spacing: 18
        StaggeredEntrance {
            index: 0
            width: parent.width; height: orb.implicitHeight
            AssistantOrb { id: orb; anchors.horizontalCenter: parent.horizontalCenter }
        }
        StaggeredEntrance {
            index: 1
            width: parent.width; height: greeting.implicitHeight
            Column {
                id: greeting
                // The greeting is read first: the cat keeps off it.
                readonly property bool mascotKeepsOff: true
                width: parent.width
                spacing: 8
                KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "title"; text: "Что делегируем?" }
                KitText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(300, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    role: "body"; colour: Theme.textSecondary
                    lineHeightMode: Text.ProportionalHeight; lineHeight: 1.5
                    text: "Напишите, наговорите или пришлите скрин — заведу заказ, клиента, расход или напоминание."
                }
            }
        }
        StaggeredEntrance {
            index: 2
            width: parent.width; height: chips.implicitHeight
            // A centred wrap: as wide as the chips in one row, at most the column.
            Row { id: measure; visible: false; spacing: 8
                  Repeater { model: root.home ? root.home.heroPhrases : []; SamplePhraseChip { required property string modelData; phrase: modelData } } }
            Flow {
                id: chips
                objectName: "heroPhrases"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, measure.implicitWidth)
                spacing: 8
                Repeater {
                    model: root.home ? root.home.heroPhrases : []
                    SamplePhraseChip { required property string modelData; phrase: modelData; onTapped: root.home.fillInput(modelData) }
                }
            }
        }
        StaggeredEntrance {
            index: 3
            width: parent.width; height: tplButton.implicitHeight
            TemplatesButton {
                id: tplButton
                objectName: "templatesButton"
                anchors.horizontalCenter: parent.horizontalCenter
                onTapped: root.templatesRequested()
            }
        }
    }
}
