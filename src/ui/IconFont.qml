pragma Singleton
import QtQuick

// The Lucide icon font, loaded once from the module's resources.
QtObject {
    readonly property FontLoader loader: FontLoader { source: "qrc:/qt/qml/Tarvolen/Ui/fonts/lucide.ttf" }
    readonly property string family: loader.status === FontLoader.Ready ? loader.name : "lucide"
}
