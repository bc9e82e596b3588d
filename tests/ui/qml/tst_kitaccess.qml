import QtQuick
import QtTest
import Tarvolen.Ui

// Every interactive kit component: a role and a name for a screen reader, a
// place in the Tab order, a ring while keys hold the focus, and Space and
// Enter run it as a click does.
Item {
    id: root
    width: 800; height: 400

    // Where the focus starts: Tab from here lands on the component.
    Rectangle { id: start; width: 10; height: 10; focus: true; activeFocusOnTab: true }

    Component { id: accent; AccentButton { y: 50; label: "Сохранить" } }
    Component { id: outline; OutlineActionButton { y: 50; label: "Показать все" } }
    Component { id: textButton; TextButton { y: 50; label: "Отмена" } }
    Component { id: pill; PillChip { y: 50; label: "Новые" } }
    Component { id: tab; TabPill { y: 50; label: "Неделя" } }
    Component { id: row; HoverRow { y: 50; width: 200; height: 40; tappable: true; accessibleName: "Анна Петрова" } }
    Component { id: round; RoundIconButton { y: 50; icon: "bell"; tooltip: "Центр важного" } }
    Component { id: iconAction; IconActionButton { y: 50; label: "Войти по Ключу" } }
    Component { id: tapArea; Rectangle { y: 50; width: 80; height: 30; radius: 8
        property alias area: area
        TapArea { id: area; objectName: "target"; anchors.fill: parent; name: "Открыть меню разделов" } } }
    Component { id: switchRow; SettingsSwitchRow { y: 50; width: 400; title: "Звук уведомлений" } }
    Component { id: segmented; SegmentedSwitch { y: 50; width: 300
        options: [ { value: "light", label: "Светлая" }, { value: "dark", label: "Тёмная" } ] } }

    // A short page of many buttons: Tab walks below its fold.
    Component { id: longPage; Flickable {
        y: 50; width: 300; height: 200; contentHeight: column.height; clip: true
        property alias column: column
        Column { id: column; spacing: 20
            Repeater { model: 10; AccentButton { label: "Кнопка " + (index + 1) } } } } }

    // A tappable card: a title, its figure and the rest as description.
    Component { id: figureCard; SectionCard { y: 50; width: 420; height: 200; tappable: true
        Column {
            KitText { text: "Ждут оплаты" }
            Figure { text: "18\u202f000 ₽" }
            KitText { text: "по 28 заказам, из них просрочено на 14 400 ₽ у пяти клиентов; нажмите, чтобы увидеть всех должников по списку" }
        } } }
    Component { id: shortRow; HoverRow { y: 50; width: 300; height: 40; tappable: true
        Row { KitText { text: "Анна Соколова" } Figure { objectName: "fig"; text: "9 500 ₽" } } } }
    Component { id: plainCard; SectionCard { y: 50; width: 300; height: 100
        KitText { text: "Просто текст" } } }
    // A card whose user makes it a button of its own (a tap handler inside).
    Component { id: ownButtonCard; PanelCard { y: 50; width: 300; height: 60
        Accessible.role: Accessible.Button; Accessible.name: "Анна Соколова"; Accessible.onPressAction: {} } }

    TestCase {
        name: "KitAccess"
        when: windowShown

        // A click leaves keyboard mode, as the user reaching for the mouse does.
        function init() { mouseClick(start); start.forceActiveFocus() }

        function test_interactive_data() {
            return [
                { tag: "AccentButton", comp: accent, signalName: "tapped", role: Accessible.Button, name: "Сохранить" },
                { tag: "OutlineActionButton", comp: outline, signalName: "tapped", role: Accessible.Button, name: "Показать все" },
                { tag: "TextButton", comp: textButton, signalName: "tapped", role: Accessible.Button, name: "Отмена" },
                { tag: "PillChip", comp: pill, signalName: "tapped", role: Accessible.Button, name: "Новые" },
                { tag: "TabPill", comp: tab, signalName: "tapped", role: Accessible.Button, name: "Неделя" },
                { tag: "HoverRow", comp: row, signalName: "tapped", role: Accessible.Button, name: "Анна Петрова" },
                { tag: "RoundIconButton", comp: round, signalName: "tapped", role: Accessible.Button, name: "Центр важного" },
                { tag: "IconActionButton", comp: iconAction, signalName: "clicked", role: Accessible.Button, name: "Войти по Ключу" },
                { tag: "TapArea", comp: tapArea, target: "target", spyOnTarget: true, signalName: "activated", role: Accessible.Button, name: "Открыть меню разделов" },
                { tag: "SettingsSwitchRow", comp: switchRow, target: "switch", signalName: "toggled", role: Accessible.CheckBox, name: "Звук уведомлений" },
                { tag: "SegmentedSwitch", comp: segmented, target: "option_dark", signalName: "changed", role: Accessible.RadioButton, name: "Тёмная" },
            ]
        }
        function test_interactive(data) {
            const o = createTemporaryObject(data.comp, root)
            verify(o)
            const t = data.target ? findChild(o, data.target) : o
            verify(t, "the focusable part")
            const a = t.Accessible
            compare(a.role, data.role)
            compare(a.name, data.name)
            verify(t.activeFocusOnTab)

            const ring = findChild(t, "focusRing")
            verify(ring, "a focus ring")
            t.forceActiveFocus()
            verify(!ring.visible, "focus given without keys shows no ring")
            start.forceActiveFocus()
            let hops = 0
            while (!t.activeFocus && hops++ < 4)
                keyClick(Qt.Key_Tab)
            verify(t.activeFocus, "Tab reaches it")
            verify(ring.visible, "the ring shows for keyboard focus")

            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { }", root)
            spy.target = data.spyOnTarget ? t : o
            spy.signalName = data.signalName
            keyClick(Qt.Key_Space)
            compare(spy.count, 1, "Space runs it")
            keyClick(Qt.Key_Return)
            compare(spy.count, 2, "Enter runs it")
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(spy.count, 3, "the keypad's Enter runs it")

            mousePress(t, 2, 2)
            verify(!ring.visible, "a mouse press hides the ring")
            mouseRelease(t, 2, 2)
        }

        // What the keyboard reaches is scrolled into view, down and back up.
        function test_tabScrollsItsTargetIntoView() {
            const page = createTemporaryObject(longPage, root)
            start.forceActiveFocus()
            const inView = (b) => {
                const p = b.mapToItem(page, 0, 0)
                return p.y >= 0 && p.y + b.height <= page.height
            }
            for (let i = 0; i < 10; ++i) {
                keyClick(Qt.Key_Tab)
                const b = page.column.children[i]
                verify(b.activeFocus, "Tab reaches button " + (i + 1))
                verify(inView(b), "button " + (i + 1) + " is in view")
            }
            verify(page.contentY > 0)
            for (let i = 8; i >= 0; --i) {
                keyClick(Qt.Key_Backtab)
                verify(inView(page.column.children[i]), "button " + (i + 1) + " is in view going back")
            }
            compare(page.contentY, 0)
        }

        // A figure is one word as it is said, never its digits one by one.
        function test_figureSpeaksAsSaid() {
            const r = createTemporaryObject(shortRow, root)
            tryCompare(r.Accessible, "name", "Анна Соколова 9 500 ₽")
            const fig = findChild(r, "fig")
            compare(fig.Accessible.role, Accessible.StaticText)
            compare(fig.Accessible.name, "9 500 ₽")
        }

        // A long card is named by its title and main figure; the rest is its description.
        function test_longCardNamedByTitleAndFigure() {
            const c = createTemporaryObject(figureCard, root)
            tryCompare(c.Accessible, "name", "Ждут оплаты 18\u202f000 ₽")
            verify(c.Accessible.description.indexOf("нажмите, чтобы увидеть") > 0)
            verify(c.Accessible.description.indexOf("1 8 0") < 0)
        }

        // A card that takes no tap offers no press to a screen reader.
        function test_untappableCardIsNoControl() {
            const c = createTemporaryObject(plainCard, root)
            verify(c.Accessible.ignored)
            compare(c.Accessible.name, "")
        }

        // A card made a button by its user stays one for a screen reader.
        function test_aCardMadeAButtonIsKept() {
            const c = createTemporaryObject(ownButtonCard, root)
            verify(!c.Accessible.ignored)
            compare(c.Accessible.role, Accessible.Button)
            compare(c.Accessible.name, "Анна Соколова")
        }

        // A button that cannot be tapped is not in the Tab order.
        function test_untappableLeavesTheTabOrder() {
            const o = createTemporaryObject(accent, root, { enabled: false })
            verify(!o.activeFocusOnTab)
            const r = createTemporaryObject(row, root, { tappable: false })
            verify(!r.activeFocusOnTab)
        }
    }
}
