import QtQuick
import Tarvolen.Ui

// For a person to look at: the model download offer as the kit's snack bar shows it.
Rectangle {
    width: 1280; height: 800
    color: Theme.backgroundBottom
    OverlayLayer { anchors.fill: parent }
    Component.onCompleted: Overlay.showUndoSnackBar("Распознавание речи работает офлайн — нужен разовый файл (28 МБ). Скачать? Голос при этом никуда не отправляется.", function () {}, 60000, "Скачать")
}
