import QtQuick
import QtQuick.Dialogs
import Tarvolen.Ui
import Tarvolen.App

// Start-up stopped: the short reason, where the log is, "Повторить", and for a
// database that did not open, the way back from a backup.
GatePage {
    id: page
    required property AppGateState gate
    kicker: "ЗАПУСК ОСТАНОВИЛСЯ"
    title: gate.databaseError ? "База данных не открылась" : "Не удалось запустить"
    text: gate.errorText
    KitText {
        width: parent.width; wrapMode: Text.WrapAnywhere; elide: Text.ElideNone
        role: "caption"; colour: Theme.textSecondary
        text: "Журнал: " + page.gate.logPath
    }
    KitText {
        visible: page.gate.databaseError
        width: parent.width; wrapMode: Text.WordWrap; elide: Text.ElideNone
        role: "caption"; colour: Theme.textSecondary
        text: "Если файл базы повреждён, можно восстановить данные из резервной копии."
    }
    Row {
        spacing: 10
        GateButton { objectName: "retryStart"; text: "Повторить"; onClicked: page.gate.retry() }
        GateButton { visible: page.gate.databaseError; primary: false; text: "Восстановить из копии"; onClicked: picker.open() }
    }
    FileDialog {
        id: picker
        title: "Резервная копия"
        nameFilters: ["Копия базы (*.db *.bak *.sqlite)", "Все файлы (*)"]
        onAccepted: page.gate.restoreFromBackup(selectedFile)
    }
}
