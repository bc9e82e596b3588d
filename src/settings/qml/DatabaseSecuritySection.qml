import QtQuick
import Tarvolen.Ui
import Tarvolen.Settings

// "Шифрование базы на диске": the switch that runs the migration, and the
// state of the engine, the key and the file.
Column {
    id: root
    property alias security: sec
    DatabaseSecurityState { id: sec; objectName: "securityState"; onToggleFinished: (snack) => Overlay.showUndoSnackBar(snack, null, 4000, "") }
    spacing: 0
    Item { width: 1; height: 24 }
    KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ШИФРОВАНИЕ БАЗЫ НА ДИСКЕ" }
    Item { width: 1; height: 10 }
    SurfaceCard {
        visible: sec.engineAvailable
        width: parent.width
        radius: 20
        padding: 4
        SettingsSwitchRow {
            objectName: "encryptRow"
            width: parent.width
            icon: "shield"
            title: "Зашифровать базу"
            subtitle: sec.switchSubtitle
            checked: sec.encryptSwitchOn
            onToggled: (v) => sec.toggle(v)
        }
    }
    Item { visible: sec.engineAvailable; width: 1; height: 10 }
    SurfaceCard {
        objectName: "stateCard"
        visible: sec.engineAvailable && sec.statusLoaded
        width: parent.width
        radius: 20
        padding: 14
        Column {
            width: parent.width
            Repeater {
                model: sec.stateRows
                Row {
                    required property var modelData
                    topPadding: 3; bottomPadding: 3
                    KitText { width: 96; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.label }
                    KitText { objectName: "value_" + modelData.label; role: "caption"; colour: Theme.textSecondary; text: modelData.value }
                }
            }
            KitText {
                objectName: "plainReason"
                visible: sec.plainReasonText.length > 0
                topPadding: 8
                width: parent.width
                role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap
                text: sec.plainReasonText
            }
            Row {
                visible: sec.warningText.length > 0
                topPadding: 8
                spacing: 8
                width: parent.width
                Icon { name: "triangle-alert"; size: 15; colour: Theme.dangerColor }
                KitText { objectName: "warning"; role: "caption"; colour: Theme.dangerColor; width: parent.width - 23; wrapMode: Text.Wrap; text: sec.warningText }
            }
        }
    }
    SurfaceCard {
        objectName: "noEngineNote"
        visible: !sec.engineAvailable
        width: parent.width
        radius: 20
        padding: 14
        Row {
            width: parent.width
            spacing: 10
            Icon { name: "shield-off"; size: 18; colour: Theme.alpha(Theme.textSecondary, 0.55) }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width - 28; wrapMode: Text.Wrap; text: "Доступно в сборке с cipher-движком. В текущей сборке база хранится как есть." }
        }
    }
}
