import QtQuick
import Tarvolen.Ui
import Tarvolen.Achievements

// Over every screen: the celebration toast of the achievement on turn, with
// confetti. Takes no input, so the screen beneath keeps working.
Item {
    id: layer
    objectName: "achievementToastLayer"
    Component.onCompleted: AchievementToasts.attachLayer(layer)
    Component.onDestruction: AchievementToasts.detachLayer(layer)
    Loader {
        id: loader
        anchors.fill: parent
        // Every toast is built afresh: the queue clears `showing` between two.
        active: AchievementToasts.showing
        sourceComponent: AchievementToast {
            achievement: AchievementToasts.current
            onDone: AchievementToasts.finished()
        }
    }
}
