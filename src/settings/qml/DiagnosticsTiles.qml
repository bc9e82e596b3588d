import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// The about screen's two diagnostics tiles: the debug log and the statistics switch.
Column {
    id: root
    signal openLog()
    // The about screen shows the two tiles under headings of their own.
    property bool showLog: true
    property bool showStats: true
    spacing: 12
    AnonymousStatsState { id: stats; objectName: "statsState" }

    PanelCard {
        objectName: "debugLogTile"
        visible: root.showLog
        width: parent.width
        padding: 0
        Rectangle {
            width: parent.width; height: logRow.implicitHeight + 32; radius: 20
            color: logArea.containsMouse ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent"
            Row {
                id: logRow
                x: 16; y: 16; width: parent.width - 32
                spacing: 12
                Rectangle { width: 38; height: 38; radius: 14; color: Theme.alpha(Theme.accentColor, 0.14); Icon { anchors.centerIn: parent; name: "scroll-text"; size: 20; colour: Theme.accentColor } }
                Column {
                    width: parent.width - 38 - 20 - 24
                    spacing: 3
                    KitText { role: "heading"; text: "Журнал отладки" }
                    KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Если что-то работает не так — откройте журнал и отправьте его нам одной кнопкой." }
                }
                Icon { name: "chevron-right"; size: 20; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            }
            TapArea { id: logArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: root.openLog() }
        }
    }
    PanelCard {
        objectName: "statsTile"
        visible: root.showStats
        width: parent.width
        padding: 14
        Column {
            width: parent.width
            spacing: 8
            Item {
                width: parent.width; height: Math.max(36, statsTexts.implicitHeight)
                Rectangle { width: 36; height: 36; radius: 10; color: Theme.alpha(Theme.accentColor, 0.12); Icon { anchors.centerIn: parent; name: "chart-no-axes-column"; size: 18; colour: Theme.accentColor } }
                Column {
                    id: statsTexts
                    x: 48; width: parent.width - 48 - statsSwitch.width - 8
                    spacing: 2
                    KitText { role: "body"; styleWeight: 600; width: parent.width; wrapMode: Text.Wrap; text: "Анонимная статистика" }
                    KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Помогает чинить баги и видеть, чем пользуются." }
                }
                KitSwitch { id: statsSwitch; objectName: "statsSwitch"; Accessible.name: "Анонимная статистика"; anchors.right: parent.right; checked: stats.enabled; onToggled: stats.setEnabled(checked) }
            }
            KitText {
                role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap
                text: "Уходят только факты («заказ создан», «приложение открыто»), тип сбоя связи с ИИ (например «нет DNS» или «таймаут» — по ним чиним доступ) и название класса ошибки, раз в сутки — СКОЛЬКО у вас записей числом (заказов, клиентов, расходов), версия приложения и случайный код установки. Тексты заказов, имена, суммы и переписка не уходят никогда. Система своя, сторонних SDK и трекеров в приложении нет."
            }
        }
    }
}
