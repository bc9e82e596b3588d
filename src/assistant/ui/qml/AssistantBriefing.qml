import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Money

// The money briefing of an empty conversation: the figures worth knowing,
// the advisor's first findings with their fixes, sample phrases.
Flickable {
    id: root
    objectName: "assistantBriefing"
    property var home: null
    signal templatesRequested()
    signal addExpenseRequested()
    contentHeight: col.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}
    Column {
        id: col
        width: Math.min(root.width - 28, 720)
        x: (root.width - width) / 2
        y: 24
        spacing: 16
        StaggeredEntrance {
            index: 0
            width: parent.width; height: title.implicitHeight
            KitText { id: title; role: "title"; text: "Что делегируем?" }
        }
        StaggeredEntrance {
            index: 1
            visible: tilesFlow.children.length > 1
            width: parent.width; height: tilesFlow.implicitHeight
            Flow {
                id: tilesFlow
                objectName: "briefingTiles"
                width: parent.width
                spacing: 26
                Repeater {
                    model: root.home ? root.home.tiles : []
                    SummaryTile {
                        required property var modelData
                        objectName: "tile_" + modelData.caption
                        caption: modelData.caption
                        figure: modelData.figure
                        subtitle: modelData.subtitle
                        colour: modelData.colour !== "" ? modelData.colour : Theme.textPrimary
                    }
                }
            }
        }
        StaggeredEntrance {
            index: 2
            width: parent.width; height: header.implicitHeight
            CountedHeader { id: header; objectName: "briefingHeader"; width: parent.width; title: "СТОИТ ПРОВЕРИТЬ"; count: root.home ? root.home.findingCount : 0 }
        }
        Repeater {
            model: root.home ? root.home.findings : []
            StaggeredEntrance {
                id: entry
                required property var modelData
                index: 3 + modelData.index
                width: col.width; height: card.implicitHeight
                AdviceCard {
                    id: card
                    objectName: "briefingCard_" + entry.modelData.index
                    width: parent.width
                    finding: entry.modelData
                    actions: root.home
                    canOpen: true
                }
            }
        }
        StaggeredEntrance {
            index: 3
            visible: root.home !== null && root.home.findingCount === 0
            width: parent.width; height: allClear.implicitHeight
            AllClearLine {
                id: allClear
                objectName: "briefingAllClear"
                width: parent.width
                // The check this briefing was built from, not one of its own.
                failedGiven: root.home ? root.home.checkFailed : false
                fromHost: true
            }
        }
        KitText {
            objectName: "briefingMore"
            visible: text !== ""
            width: parent.width; wrapMode: Text.Wrap
            role: "caption"; colour: Theme.textSecondary
            text: root.home ? root.home.moreText : ""
        }
        StaggeredEntrance {
            index: 7
            width: parent.width; height: phrases.implicitHeight
            Flow {
                id: phrases
                objectName: "briefingPhrases"
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.home ? root.home.briefingPhrases : []
                    SamplePhraseChip { required property string modelData; phrase: modelData; onTapped: root.home.fillInput(modelData) }
                }
                TemplatesButton { objectName: "templatesButton"; onTapped: root.templatesRequested() }
            }
        }
    }
}
