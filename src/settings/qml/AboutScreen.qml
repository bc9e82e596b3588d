import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings
import Tarvolen.Shell

// "О приложении": version and documents come later; the diagnostics work now.
ScrollView {
    id: root
    signal openLog()
    contentWidth: availableWidth
    Column {
        width: Math.min(root.availableWidth, 780)
        spacing: 16
        bottomPadding: 28
        SectionInWork { width: parent.width; title: "Версия и документы" }
        SectionLabel { width: parent.width; title: "Диагностика" }
        DiagnosticsTiles { width: parent.width; onOpenLog: root.openLog() }
        // The speech model's row comes from the voice, by its key.
        Loader {
            objectName: "speechModelSlot"
            width: parent.width
            active: Screens.has("speechModelRow")
            visible: active
            source: active ? Screens.urlFor("speechModelRow") : ""
        }
    }
}
