import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Achievements

// "Достижения": the summary, the weekly rhythm and the catalogue by category.
Item {
    id: root
    property alias screenState: st
    // The shell draws the title where it hosts the page.
    property bool embedded: false
    AchievementsScreenState { id: st }

    PageHeader {
        id: header
        anchors.left: parent.left; anchors.right: parent.right
        title: "Достижения"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
    }
    BusyIndicator { objectName: "achievementsLoading"; anchors.centerIn: parent; running: st.loading; visible: st.loading }
    Flickable {
        id: flick
        objectName: "achievementsList"
        visible: !st.loading
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        anchors.left: parent.left; anchors.right: parent.right
        contentHeight: list.implicitHeight + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        readonly property var cols: st.columns(width)
        Column {
            id: list
            x: 14; y: 14
            width: flick.width - 28
            AchievementsSummaryCard { width: parent.width; unlocked: st.unlockedCount; total: st.total }
            Item { width: 1; height: 12 }
            WeeklyRhythmCard { objectName: "rhythmCard"; width: parent.width; rhythm: st.rhythm }
            Item { width: 1; height: 6 }
            Repeater {
                model: st.groups
                Column {
                    required property var modelData
                    width: list.width
                    Item { width: 1; height: 16 }
                    SectionLabel { width: parent.width; title: modelData.category }
                    Item { width: 1; height: 8 }
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: modelData.tiles
                            AchievementTile {
                                required property var modelData
                                objectName: "tile_" + modelData.id
                                width: flick.cols.tileWidth
                                tile: modelData
                                onChosen: sheet.openFor(modelData)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 14 }
            KitText {
                width: parent.width
                role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; elide: Text.ElideNone
                lineHeightMode: Text.ProportionalHeight; lineHeight: 1.35
                text: "Скрытые достижения («???») открываются неожиданно. Достижения считаются по вашим данным. Тап по открытому достижению — сделать его статусом в профиле. Поделиться итогами можно из Финансов."
            }
        }
    }
    StatusBadgeSheet {
        id: sheet
        onDecided: (id, result) => st.applyStatusChoice(id, result)
    }
}
