import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings
import Tarvolen.Account

// "Безопасность входа": the app lock's auto-lock, the idle screensaver and
// the database encryption; two columns from 1000 px.
Item {
    id: root
    objectName: "loginSecurityScreen"
    property bool embedded: true
    property alias screen: screenState
    readonly property bool wide: width >= 1000
    LoginSecurityScreenState { id: screenState }

    PageHeader {
        id: header
        width: parent.width
        title: "Безопасность входа"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
    }
    ScrollView {
        id: scroll
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: availableWidth
        Column {
            id: body
            x: 14
            width: scroll.availableWidth - 28
            topPadding: 4
            bottomPadding: 28
            spacing: 0
            KitText {
                objectName: "securityExplanation"
                width: parent.width
                role: "body"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; elide: Text.ElideNone
                text: "Авто-блокировка возвращает на замок — вход заново по паролю или биометрии. Защита, если отошёл от компьютера или свернул окно. Пароль хранится хешем, не открытым текстом."
            }
            Item { width: 1; height: 18 }
            // Side by side from 1000 px, else one under the other.
            Item {
                objectName: "securityColumns"
                width: parent.width
                height: root.wide ? Math.max(lockSection.height, saverSection.height) : lockSection.height + saverSection.height
                readonly property real cell: root.wide ? (width - 18) / 2 : width
                Column {
                    id: lockSection
                    objectName: "appLockSection"
                    width: parent.cell
                    spacing: 0
                    KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ЗАМОК ПРИЛОЖЕНИЯ" }
                    Item { width: 1; height: 10 }
                    SurfaceCard {
                        width: parent.width
                        radius: 20
                        padding: 4
                        SettingsSwitchRow {
                            objectName: "autoLockRow"
                            width: parent.width
                            icon: "lock"
                            title: "Авто-блокировка"
                            subtitle: "Замок при сворачивании/уходе окна в фон и после простоя"
                            checked: screenState.autoLockEnabled
                            onToggled: (v) => screenState.toggleAutoLock(v)
                        }
                    }
                    Column {
                        objectName: "autoLockMinutes"
                        visible: screenState.autoLockEnabled
                        width: parent.width
                        spacing: 0
                        Item { width: 1; height: 18 }
                        KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "БЛОКИРОВАТЬ ПОСЛЕ ПРОСТОЯ" }
                        Item { width: 1; height: 10 }
                        SurfaceCard {
                            width: parent.width
                            radius: 20
                            padding: 14
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: screenState.autoLockChoices
                                    MinutesChip {
                                        required property int modelData
                                        objectName: "lockChip_" + modelData
                                        minutes: modelData
                                        selected: modelData === screenState.autoLockMinutes
                                        onTapped: screenState.selectAutoLockMinutes(modelData)
                                    }
                                }
                            }
                        }
                    }
                }
                ScreensaverSection {
                    id: saverSection
                    objectName: "screensaverSection"
                    x: root.wide ? parent.cell + 18 : 0
                    y: root.wide ? 0 : lockSection.height
                    width: parent.cell
                    screen: screenState
                    leadingGap: !root.wide
                }
            }
            DatabaseSecuritySection { objectName: "databaseSection"; width: parent.width }
        }
    }
}
