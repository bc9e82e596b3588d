import QtQuick
import Tarvolen.Ui
import Tarvolen.Settings

// The narrow hub's short appearance block: theme, login backdrop, menu side.
Column {
    id: root
    spacing: 8
    readonly property string themeName: Appearance.themeMode === Appearance.Dark ? "dark" : Appearance.themeMode === Appearance.Light ? "light" : "system"
    readonly property string skinName: Appearance.loginBackdrop === Appearance.starfield ? "starfield" : Appearance.loginBackdrop === Appearance.plain ? "plain" : "matrix"
    SectionLabel { width: parent.width; title: "Оформление" }
    PanelCard {
        width: parent.width; padding: 16
        Column {
            width: parent.width; spacing: 8
            SegmentedSwitch {
                objectName: "mobileThemeSwitch"
                width: parent.width
                options: [{ value: "system", label: "Авто" }, { value: "light", label: "Светлая" }, { value: "dark", label: "Тёмная" }]
                value: root.themeName
                onChanged: (v) => AppearanceSettings.setThemeMode(v)
            }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Авто берёт тему из настроек телефона." }
        }
    }
    Item { width: 1; height: 12 }
    SectionLabel { width: parent.width; title: "Фон входа" }
    PanelCard {
        width: parent.width; padding: 16
        Column {
            width: parent.width; spacing: 8
            SegmentedSwitch {
                width: parent.width
                options: [{ value: "matrix", label: "Код-дождь" }, { value: "starfield", label: "Звёзды" }, { value: "plain", label: "Без анимации" }]
                value: root.skinName
                onChanged: (v) => AppearanceSettings.setLoginBackdrop(v)
            }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: AppearanceSettings.backdropDescription(root.skinName) }
        }
    }
    Item { width: 1; height: 12 }
    SectionLabel { width: parent.width; title: "Навигация" }
    PanelCard {
        width: parent.width; padding: 16
        Column {
            width: parent.width; spacing: 8
            SegmentedSwitch {
                width: parent.width
                options: [{ value: false, label: "Левая рука" }, { value: true, label: "Правая рука" }]
                value: NavHandedness.rightHanded
                onChanged: (v) => AppearanceSettings.setNavHandednessStored(v)
            }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "С какой стороны выезжает меню и стоит крючок вызова." }
        }
    }
    Item { width: 1; height: 8 }
}
