import QtQuick
import Tarvolen.Ui
import Tarvolen.Account

// "ЗАСТАВКА НА ПРОСТОЕ": the switch, the idle minutes and the warning when
// the auto-lock would always come first.
Column {
    id: root
    required property LoginSecurityScreenState screen
    property bool leadingGap: true
    spacing: 0
    Item { visible: root.leadingGap; width: 1; height: 24 }
    KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ЗАСТАВКА НА ПРОСТОЕ" }
    Item { width: 1; height: 10 }
    SurfaceCard {
        width: parent.width
        radius: 20
        padding: 4
        SettingsSwitchRow {
            objectName: "screensaverRow"
            width: parent.width
            icon: "moon"
            title: "Заставка на простое"
            subtitle: "Экран засыпает заставкой, данные скрыты. Любое движение вернёт к работе"
            checked: root.screen.screensaverEnabled
            onToggled: (v) => root.screen.toggleScreensaver(v)
        }
    }
    Column {
        objectName: "screensaverMinutes"
        visible: root.screen.screensaverEnabled
        width: parent.width
        spacing: 0
        Item { width: 1; height: 18 }
        KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ЗАСЫПАТЬ ПОСЛЕ ПРОСТОЯ" }
        Item { width: 1; height: 10 }
        SurfaceCard {
            width: parent.width
            radius: 20
            padding: 14
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.screen.screensaverChoices
                    MinutesChip {
                        required property int modelData
                        objectName: "saverChip_" + modelData
                        minutes: modelData
                        selected: modelData === root.screen.screensaverMinutes
                        onTapped: root.screen.selectScreensaverMinutes(modelData)
                    }
                }
            }
        }
        Item { visible: root.screen.screensaverWarning; width: 1; height: 10 }
        Row {
            objectName: "screensaverWarning"
            visible: root.screen.screensaverWarning
            width: parent.width
            spacing: 8
            Icon { id: warnIcon; name: "circle-alert"; size: 16; colour: Theme.warningColor }
            KitText {
                width: parent.width - warnIcon.width - 8
                role: "caption"; colour: Theme.warningColor
                text: root.screen.screensaverWarningText
                wrapMode: Text.Wrap; elide: Text.ElideNone
            }
        }
    }
}
