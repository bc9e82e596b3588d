import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Sync

// "Синхронизация": the cloud status and its actions, the backup tiles and the
// CSV export; two columns from 1000 px.
Item {
    id: root
    objectName: "syncSettingsScreen"
    property bool embedded: true
    property alias screen: vm
    // Popups are no items of the page: tests reach them here.
    property alias resendDialog: resendDialog
    property alias restoreDialog: restoreDialog
    readonly property bool wide: width >= 1000
    SyncSettingsState { id: vm }

    PageHeader {
        id: header
        width: parent.width
        title: "Синхронизация"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
    }

    Component {
        id: syncBlock
        Column {
            spacing: 14
            KitText {
                objectName: "zeroKnowledgeNote"
                width: parent.width
                role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Правило нулевого знания: всё шифруется на устройстве, сервер видит только зашифрованные данные. Ключ никуда не отправляется."
            }
            PanelCard {
                objectName: "statusCard"
                width: parent.width
                padding: 16
                Column {
                    width: parent.width
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 12
                        Item {
                            width: 10; height: 10
                            anchors.top: parent.top; anchors.topMargin: 6
                            SoftShadow { colour: Theme.alpha(vm.statusColor, 0.55); blur: 8; offsetY: 0; spreadPx: 0; radius: 5 }
                            Rectangle { objectName: "statusDot"; anchors.fill: parent; radius: 5; color: vm.statusColor }
                        }
                        Column {
                            width: parent.width - 22
                            spacing: 3
                            KitText { objectName: "statusTitle"; role: "body"; styleWeight: 700; width: parent.width; wrapMode: Text.Wrap; text: vm.title }
                            KitText { objectName: "statusDescription"; role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: vm.description }
                        }
                    }
                    SettingsDivider { width: parent.width }
                    LabelValue { objectName: "lastExchangeRow"; width: parent.width; label: "Последний обмен"; value: vm.lastExchangeText }
                    SettingsDivider { width: parent.width }
                    LabelValue { objectName: "pendingRow"; width: parent.width; label: "Ожидает отправки"; value: vm.pendingText }
                    SettingsDivider { width: parent.width; visible: vm.pullProgress.length > 0 }
                    LabelValue { objectName: "pullProgressRow"; visible: vm.pullProgress.length > 0; width: parent.width; label: "Приём"; value: vm.pullProgress }
                    SettingsDivider { width: parent.width; visible: vm.showSkipped }
                    LabelValue { objectName: "skippedRow"; visible: vm.showSkipped; width: parent.width; label: "Не применено"; value: vm.skippedText }
                    SettingsDivider { width: parent.width; visible: vm.showRefused }
                    LabelValue { objectName: "refusedRow"; visible: vm.showRefused; width: parent.width; label: "Не принято сервером"; value: vm.refusedText }
                    SettingsDivider { width: parent.width; visible: vm.lostEditsText.length > 0 }
                    KitText { objectName: "lostEditsLine"; visible: vm.lostEditsText.length > 0; role: "caption"; colour: Theme.warningInk; width: parent.width; wrapMode: Text.Wrap; text: vm.lostEditsText }
                }
            }
            AccentButton {
                objectName: "syncNowButton"
                width: parent.width
                enabled: vm.syncEnabled
                icon: vm.syncing ? "" : "refresh-cw"
                label: vm.syncButtonText
                onTapped: vm.syncNow()
                BusyIndicator {
                    objectName: "syncSpinner"
                    visible: vm.syncing; running: vm.syncing && Motion.active
                    width: 20; height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left; anchors.leftMargin: 18
                }
            }
            KitText {
                objectName: "offNote"
                visible: vm.showOffNote
                width: parent.width
                role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Подключение облака настраивается в конфигурации приложения (ключи проекта). После подключения все данные уедут в зашифрованном виде автоматически."
            }
        }
    }

    Component {
        id: backupBlock
        Column {
            spacing: 12
            SectionLabel { title: "Резервная копия" }
            KitText {
                width: parent.width
                role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Страховка на случай смены телефона или удаления приложения: сохраните базу одним файлом на диск или в мессенджер, потом восстановите её из этого файла."
            }
            SyncTile { objectName: "saveBackupTile"; width: parent.width; enabled: !vm.busy; icon: "save"; title: "Сохранить копию"; subtitle: "Один файл со всеми данными — на диск, в почту, куда угодно"; onChosen: vm.saveBackup() }
            SyncTile { objectName: "restoreTile"; width: parent.width; enabled: !vm.busy; icon: "upload"; title: "Восстановить из файла"; subtitle: "Заменяет текущую базу данными из копии"; onChosen: restoreDialog.open() }
            SyncTile {
                objectName: "resendTile"; width: parent.width; icon: "cloud-upload"; title: "Переотправить всё в облако"
                subtitle: "После переезда на новое приложение или устройство: вся база шифруется текущим ключом и заливается заново"
                onChosen: resendDialog.open()
            }
        }
    }

    Component {
        id: accountantBlock
        Column {
            spacing: 12
            SectionLabel { title: "Выгрузка для бухгалтера" }
            KitText {
                width: parent.width
                role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Заказы и расходы — двумя файлами CSV (Excel, Google Таблицы, 1С). Отдать бухгалтеру за квартал или свести самому."
            }
            SyncTile { objectName: "csvTile"; width: parent.width; enabled: !vm.busy; icon: "file-spreadsheet"; title: "Экспорт в CSV"; subtitle: "Суммы числом и даты — готово к таблицам"; onChosen: vm.exportCsv() }
        }
    }

    ScrollView {
        id: scroll
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: availableWidth
        Item {
            width: scroll.availableWidth
            implicitHeight: (root.wide ? Math.max(left.implicitHeight, right.implicitHeight) : narrowColumn.implicitHeight) + 32
            Row {
                id: wideRow
                visible: root.wide
                x: 14; y: 4
                width: parent.width - 28
                spacing: 28
                Loader { id: left; width: (wideRow.width - 28) / 2; active: root.wide; sourceComponent: syncBlock }
                Column {
                    id: right
                    width: (wideRow.width - 28) / 2
                    spacing: 28
                    Loader { width: parent.width; active: root.wide; sourceComponent: backupBlock }
                    Loader { width: parent.width; active: root.wide; sourceComponent: accountantBlock }
                }
            }
            Column {
                id: narrowColumn
                visible: !root.wide
                x: 14; y: 4
                width: parent.width - 28
                spacing: 28
                Loader { width: parent.width; active: !root.wide; sourceComponent: syncBlock }
                Loader { width: parent.width; active: !root.wide; sourceComponent: backupBlock }
                Loader { width: parent.width; active: !root.wide; sourceComponent: accountantBlock }
            }
        }
    }

    SyncConfirmDialog {
        id: resendDialog
        objectName: "resendDialog"
        title: "Переотправить всё в облако?"
        text: "Все записи будут заново зашифрованы текущим ключом и отправлены на сервер. Локальные данные не меняются. Нужно после восстановления копии в новом приложении или на новом устройстве."
        yesLabel: "Переотправить"
        onAnswered: (yes) => { if (yes) vm.resendAll() }
    }
    SyncConfirmDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        title: "Восстановить из копии?"
        text: "Текущие данные будут заменены данными из файла. Если файл не подойдёт, база останется как есть."
        yesLabel: "Восстановить"
        onAnswered: (yes) => { if (yes) vm.restoreBackup() }
    }
}
