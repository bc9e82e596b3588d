import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "Оформление": every control writes its app-wide notifier at once.
Item {
    id: root
    property real bottomPadding: 0
    readonly property bool twoColumns: width >= 1000
    implicitHeight: Math.max(left.implicitHeight, twoColumns ? right.implicitHeight : 0) + (twoColumns ? 0 : right.implicitHeight + 16) + bottomPadding
    readonly property string themeName: Appearance.themeMode === Appearance.Dark ? "dark" : Appearance.themeMode === Appearance.Light ? "light" : "system"
    readonly property string skinName: Appearance.loginBackdrop === Appearance.starfield ? "starfield" : Appearance.loginBackdrop === Appearance.plain ? "plain" : "matrix"

    Column {
        id: left
        objectName: "leftColumn"
        width: root.twoColumns ? (root.width - 16) / 2 : root.width
        spacing: 16
        AppearanceCard {
            objectName: "themeCard"
            width: parent.width; icon: "sun-moon"; title: "Тема"
            SegmentedSwitch {
                objectName: "themeSwitch"
                width: parent.width
                options: [{ value: "system", label: "Авто" }, { value: "light", label: "Светлая" }, { value: "dark", label: "Тёмная" }]
                value: root.themeName
                onChanged: (v) => AppearanceSettings.setThemeMode(v)
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Канон продукта — тёмная; «Авто» следует за системой." }
        }
        AppearanceCard {
            objectName: "densityCard"
            width: parent.width; icon: "rows-3"; title: "Плотность интерфейса"
            SegmentedSwitch {
                width: parent.width
                options: [{ value: "minimal", label: "Минимум" }, { value: "working", label: "Рабочий" }, { value: "dashboard", label: "Приборная панель" }]
                value: UiDensity.mode
                onChanged: (v) => AppearanceSettings.setUiDensity(v)
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: AppearanceSettings.densityDescription(UiDensity.mode) }
        }
        AppearanceCard {
            objectName: "scaleCard"
            width: parent.width; icon: "zoom-in"; title: "Масштаб интерфейса"
            trailing: KitText { objectName: "scalePercent"; role: "labelLarge"; colour: Theme.accentColor; text: AppearanceSettings.toPercent(Appearance.uiScale) + "%" }
            Slider {
                id: scaleSlider
                objectName: "scaleSlider"
                width: parent.width
                from: 0.8; to: 1.4; stepSize: 0.05; snapMode: Slider.SnapAlways
                value: Appearance.uiScale
                onMoved: AppearanceSettings.setUiScale(value)
                palette.dark: Theme.accentColor
                background: Rectangle {
                    x: scaleSlider.leftPadding; y: scaleSlider.topPadding + scaleSlider.availableHeight / 2 - 2
                    width: scaleSlider.availableWidth; height: 4; radius: 2; color: Theme.alpha(Theme.accentColor, 0.2)
                    Rectangle { width: scaleSlider.visualPosition * parent.width; height: 4; radius: 2; color: Theme.accentColor }
                }
                handle: Rectangle {
                    x: scaleSlider.leftPadding + scaleSlider.visualPosition * (scaleSlider.availableWidth - width)
                    y: scaleSlider.topPadding + scaleSlider.availableHeight / 2 - 9
                    width: 18; height: 18; radius: 9; color: Theme.accentColor
                }
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Крупнее — если текст мелкий на плотном экране (13\"). Меняет весь интерфейс сразу." }
        }
    }
    Column {
        id: right
        objectName: "rightColumn"
        x: root.twoColumns ? left.width + 16 : 0
        y: root.twoColumns ? 0 : left.implicitHeight + 16
        width: left.width
        spacing: 16
        AppearanceCard {
            width: parent.width; icon: "monitor-play"; title: "Фон входа"
            SegmentedSwitch {
                width: parent.width
                options: [{ value: "matrix", label: "Код-дождь" }, { value: "starfield", label: "Звёзды" }, { value: "plain", label: "Без анимации" }]
                value: root.skinName
                onChanged: (v) => AppearanceSettings.setLoginBackdrop(v)
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: AppearanceSettings.backdropDescription(root.skinName) }
        }
        AppearanceCard {
            width: parent.width; icon: "smartphone"; title: "Телефон · сторона рельса"
            SegmentedSwitch {
                width: parent.width
                options: [{ value: false, label: "Левая рука" }, { value: true, label: "Правая рука" }]
                value: NavHandedness.rightHanded
                onChanged: (v) => AppearanceSettings.setNavHandednessAtOnce(v)
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Настройка мобильного приложения: под какой большой палец встанет плавающий рельс. На этом окне рельса нет." }
        }
        AppearanceCard {
            width: parent.width; icon: "cat"; title: "Кот Лысик"
            Item {
                width: parent.width; height: mascotSwitch.implicitHeight
                KitText { anchors.verticalCenter: parent.verticalCenter; role: "bodyLarge"; text: AppearanceSettings.mascotEnabled ? "Ходит по экрану" : "Скрыт" }
                KitSwitch { id: mascotSwitch; anchors.right: parent.right; checked: AppearanceSettings.mascotEnabled; onToggled: AppearanceSettings.setMascotShown(checked) }
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Лысый кот живёт поверх любого раздела: касание — вызов ассистента, перетаскиванием переносится в удобный угол. Настроение показывает состояние дела: думает, радуется удаче, злится на просрочку." }
            Item { width: 1; height: 6 }
            Rectangle { width: parent.width; height: 1; color: Theme.glassEdge }
            Item { width: 1; height: 6 }
            Item {
                width: parent.width; height: edgySwitch.implicitHeight
                KitText { anchors.verticalCenter: parent.verticalCenter; role: "bodyLarge"; text: "Острый язык" }
                KitSwitch { id: edgySwitch; anchors.right: parent.right; checked: AppearanceSettings.mascotEdgy; onToggled: AppearanceSettings.setMascotSharpTongue(checked) }
            }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Напарник переходит на подколы вместо вежливых подсказок. Выключено по умолчанию: дерзость в интерфейсе — вкус владельца, а не общая настройка продукта." }
        }
    }
}
