import QtQuick
import Tarvolen.Ui
import Tarvolen.Voice

// For a person to look at: the voice overlay's three modes side by side, one
// per row when the window is narrow.
Rectangle {
    width: 1280; height: 800
    color: Theme.backgroundBottom
    Grid {
        id: grid
        anchors.fill: parent
        columns: width > 900 ? 4 : 1
        Repeater {
            model: [
                { mode: "listening", live: "" },
                { mode: "listening", live: "добавь расход 500 на такси по заказу Ирины" },
                { mode: "processing", live: "добавь расход 500 на такси по заказу Ирины" },
                { mode: "result", live: "", result: "Записал расход 500 ₽ «такси» в заказ «Свадьба Ирины»." }
            ]
            Item {
                width: grid.width / grid.columns; height: grid.columns === 4 ? grid.height : grid.height / 4
                clip: true
                VoiceOverlayCard { anchors.fill: parent; mode: modelData.mode; live: modelData.live; result: modelData.result || "" }
            }
        }
    }
}
