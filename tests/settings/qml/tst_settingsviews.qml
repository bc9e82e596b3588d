import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tarvolen.Ui
import Tarvolen.Settings

Item {
    id: top
    width: 1280; height: 900

    Component { id: appearanceComp; AppearanceSection { width: 1200 } }
    Component { id: scaledComp; UiScaleHost { width: 1280; height: 900; AppearanceSection { objectName: "inner"; width: parent.width } } }
    Component { id: zoneComp; DangerZoneCard { width: 600 } }
    Component { id: securityComp; DatabaseSecuritySection { width: 700 } }
    Component { id: hubComp; ProfileScreen { width: 1280; height: 900 } }
    Component { id: narrowHubComp; ProfileScreen { width: 1000; height: 700 } }
    Component { id: connectionsComp; SettingsSectionView { width: 420; height: 800; hub: ({}); sectionKey: "connections"; sectionTitle: "Все подключения" } }

    Component {
        id: formComp
        Item {
            property alias hubState: hubState
            property alias section: section
            width: 1000; height: 900
            ProfileScreenState { id: hubState }
            RequisitesSection { id: section; width: 900; form: hubState.form; hub: hubState }
        }
    }
    Component {
        id: mobileComp
        MobileProfileScreen { width: 420; height: 800 }
    }

    TestCase {
        name: "SettingsViews"
        when: windowShown


        // The connections screen inside the hub's pane (and the narrow profile's
        // page): a tile's action opens its page there, and back on the screen
        // the tiles are read again.
        function test_connectionTileOpensItsPageInThePane_data() {
            return [
                { tag: "avito", tile: "tile_avito", target: "leadInbox", title: "Интеграции", panel: true },
                { tag: "sign-in", tile: "tile_signin-vk", target: "accountKey", title: "Ключ аккаунта", panel: false }
            ]
        }
        function test_connectionTileOpensItsPageInThePane(data) {
            const view = createTemporaryObject(connectionsComp, top)
            const loader = findChild(view, "connectionsLoader")
            tryCompare(loader, "status", Loader.Ready)
            const screen = loader.item
            tryCompare(screen.state, "loading", false)
            waitForRendering(screen)
            const stack = findChild(view, "paneStack")
            compare(stack.depth, 1)
            mouseClick(findChild(findChild(screen, data.tile), "action"))
            tryCompare(stack, "depth", 2)
            const page = stack.currentItem
            compare(page.target, data.target)
            const pageLoader = findChild(page, "connectionPageLoader")
            tryCompare(pageLoader, "status", Loader.Ready)
            if (data.panel) {
                // The lead bridge page itself, without a second title of its own.
                verify(pageLoader.item.state !== undefined)
                compare(pageLoader.item.embedded, true)
            } else {
                verify(findChild(pageLoader.item, "inWorkNote") !== null)
            }
            const reloaded = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'changed' }", top)
            reloaded.target = screen.state
            page.back()
            tryCompare(stack, "depth", 1)
            reloaded.wait(5000)
            compare(stack.currentItem, loader)
        }

        function test_themeSwitchRestylesOpenPage() {
            AppearanceSettings.setThemeMode("dark")
            const page = createTemporaryObject(appearanceComp, top)
            const sw = findChild(page, "themeSwitch")
            verify(sw)
            const card = findChild(page, "themeCard")
            const cardColour = "" + card.children[0].color
            const darkText = "" + Theme.textPrimary
            verify(Theme.dark)
            // "Светлая" is the middle option.
            mouseClick(sw, sw.width / 2, sw.height / 2)
            tryCompare(Theme, "dark", false)
            verify(("" + Theme.textPrimary) !== darkText)
            compare(sw.value, "light")
            mouseClick(sw, sw.width - 10, sw.height / 2)
            tryCompare(Theme, "dark", true)
            verify(card.visible)
        }

        function test_scaleChangesLayout() {
            AppearanceSettings.setUiScale(1.0)
            const host = createTemporaryObject(scaledComp, top)
            const inner = findChild(host, "inner")
            waitForRendering(host)
            compare(inner.width, 1280)
            verify(findChild(inner, "rightColumn").x > 0) // two columns at 1280
            AppearanceSettings.setUiScale(1.4)
            tryCompare(inner, "width", 1280 / 1.4)
            // Below 1000 px the six cards stand in one column.
            compare(findChild(inner, "rightColumn").x, 0)
            compare(findChild(inner, "scalePercent").text, "140%")
            AppearanceSettings.setUiScale(1.0)
        }

        function test_wipeNeedsTheWordAndReportsCount() {
            const card = createTemporaryObject(zoneComp, top)
            const dialog = card.dialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog.contentItem, "confirmField")
            const wipe = findChild(dialog.contentItem, "wipeButton")
            verify(field && wipe)
            verify(!wipe.enabled)
            field.text = "СТЕРЕТ"
            verify(!wipe.enabled)
            field.text = "  стереть "
            verify(wipe.enabled)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'wipeFinished' }", top)
            spy.target = card.zone
            mouseClick(wipe)
            spy.wait(5000)
            compare(spy.signalArguments[0][0], "Стёрто записей: 7. База чистая.")
        }

        function test_dismissedDialogWipesNothing() {
            const card = createTemporaryObject(zoneComp, top)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'wipeFinished' }", top)
            spy.target = card.zone
            card.dialog.open()
            tryCompare(card.dialog, "opened", true)
            findChild(card.dialog.contentItem, "confirmField").text = "СТЕРЕТЬ"
            keyClick(Qt.Key_Escape)
            tryCompare(card.dialog, "visible", false)
            wait(100)
            compare(spy.count, 0)
        }

        function test_encryptionSwitchOnAndOff() {
            const section = createTemporaryObject(securityComp, top)
            const sec = section.security
            tryCompare(sec, "statusLoaded", true)
            verify(sec.engineAvailable)
            compare(sec.encryptSwitchOn, false)
            const row = findChild(section, "encryptRow")
            const sw = findChild(row, "switch")
            mouseClick(sw)
            tryCompare(sec, "migrationRunning", false, 20000)
            tryCompare(sec, "encryptSwitchOn", true)
            compare(sec.stateRows[3].value, "шифртекст на диске")
            compare(sw.checked, true)
            mouseClick(sw)
            tryCompare(sec, "encryptSwitchOn", false, 20000)
            compare(sec.stateRows[3].value, "открытый")
            compare(sw.checked, false)
        }

        function test_hubSelectsRequisitesFirst() {
            const hub = createTemporaryObject(hubComp, top)
            tryCompare(hub.hub, "loading", false)
            compare(findChild(hub, "paneTitle").text, "Реквизиты")
            compare(findChild(hub, "paneSubtitle").text, "ФИО, контакты, счёт")
            const look = findChild(hub, "nav_look")
            mouseClick(look)
            compare(hub.hub.section, "look")
            compare(findChild(hub, "paneTitle").text, "Оформление")
            mouseClick(findChild(hub, "nav_tour"))
            compare(hub.hub.section, "look")
        }

        // Below 1100 px the navigation stands above the pane; a chosen section
        // must come into view instead of lying below the window.
        function test_narrowHubBringsTheChosenSectionIntoView() {
            const hub = createTemporaryObject(narrowHubComp, top)
            tryCompare(hub.hub, "loading", false)
            const body = findChild(hub, "profileBody")
            const pane = findChild(hub, "sectionPane")
            verify(pane.y + 40 > body.height, "the pane starts below the fold")
            hub.hub.selectSection("look") // as a status chip of the header does
            compare(hub.hub.section, "look")
            tryVerify(() => pane.y - body.contentY < 40, 2000)
            verify(pane.height >= body.height - 1, "the pane keeps a full view")
            compare(findChild(hub, "paneTitle").text, "Оформление")
        }

        // One scroll at a time: docked, the column stands still and only the
        // section scrolls; undocked, the section under the navigation is inert.
        function test_narrowHubNeverScrollsInsideAScroll() {
            const hub = createTemporaryObject(narrowHubComp, top)
            tryCompare(hub.hub, "loading", false)
            const body = findChild(hub, "profileBody")
            const view = findChild(hub, "sectionView")
            verify(body.interactive)
            verify(!view.enabled)
            mouseClick(findChild(hub, "nav_req")) // the current row docks too
            tryVerify(() => hub.docked)
            verify(!body.interactive)
            verify(view.enabled)
            const pane = findChild(hub, "sectionPane")
            tryVerify(() => Math.abs(pane.y - body.contentY) < 1, 2000)
            const back = findChild(hub, "backToSections")
            verify(back.visible)
            mouseClick(back)
            tryVerify(() => !hub.docked)
            verify(body.interactive)
            verify(!view.enabled)
            tryVerify(() => body.contentY <= findChild(hub, "navColumn").y + 1, 2000)
        }

        function test_wideHubHasNoDockingArrow() {
            const hub = createTemporaryObject(hubComp, top)
            tryCompare(hub.hub, "loading", false)
            verify(!findChild(hub, "backToSections").visible)
            verify(findChild(hub, "sectionView").enabled)
            verify(!findChild(hub, "profileBody").interactive)
        }
    
        function field(root, key) { return findChild(root, "field_" + key) }
        function typeInto(item, text) {
            item.forceActiveFocus()
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_saveStateBarFollowsEdits() {
            const host = createTemporaryObject(formComp, top)
            tryCompare(host.hubState, "loading", false)
            const text = findChild(host.section, "saveStateText")
            const save = findChild(host.section, "saveRequisites")
            compare(text.text, "Всё сохранено")
            verify(!save.visible)
            const inn = field(host.section, "inn")
            inn.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(text.text, "Есть несохранённые изменения")
            verify(save.visible)
            keyClick(Qt.Key_Backspace)
            compare(text.text, "Всё сохранено")
            verify(!save.visible)
        }

        // The tax number typed with spaces is stored trimmed and shown as stored.
        function test_saveTrimsAndShowsWhatWasStored() {
            const host = createTemporaryObject(formComp, top)
            tryCompare(host.hubState, "loading", false)
            const inn = field(host.section, "inn")
            inn.forceActiveFocus()
            inn.selectAll()
            typeInto(inn, " 7701 ")
            const first = field(host.section, "nameFirst")
            first.forceActiveFocus()
            first.selectAll()
            keyClick(Qt.Key_Delete)
            const patronymic = field(host.section, "namePatronymic")
            patronymic.forceActiveFocus()
            patronymic.selectAll()
            typeInto(patronymic, "Petrovna")
            const last = field(host.section, "nameLast")
            last.forceActiveFocus()
            last.selectAll()
            typeInto(last, "Ivanova")
            mouseClick(findChild(host.section, "saveRequisites"))
            compare(findChild(host.section, "saveStateText").text, "Всё сохранено")
            compare(inn.text, "7701")
            // Nobody stored an empty first name: the patronymic moved into it.
            compare(first.text, "Petrovna")
            compare(patronymic.text, "")
            compare(host.hubState.form.text("taxSystem"), "")
        }

        function test_hintsOnlyOnTheDesktop() {
            const host = createTemporaryObject(formComp, top)
            tryCompare(host.hubState, "loading", false)
            compare(findChild(host.section, "hint_bik").text, "9 цифр")
            verify(findChild(host.section, "hint_bik").visible)
            verify(!findChild(host.section, "hint_company").visible)
            const mobile = createTemporaryObject(mobileComp, top)
            tryCompare(mobile.hub, "loading", false)
            verify(!findChild(mobile, "hint_bik").visible)
        }

        function test_twoColumnsFrom624_data() {
            return [{ tag: "624", width: 624, two: true }, { tag: "623", width: 623, two: false }]
        }
        function test_twoColumnsFrom624(data) {
            const host = createTemporaryObject(formComp, top)
            host.section.width = data.width
            const right = findChild(host.section, "requisitesRight")
            const left = findChild(host.section, "requisitesLeft")
            compare(host.section.twoColumns, data.two)
            if (data.two) {
                compare(right.y, 0)
                compare(right.x, left.width + 24)
            } else {
                compare(right.x, 0)
                compare(right.y, left.height + 16)
            }
        }

        function test_taxRowTargets() {
            const host = createTemporaryObject(formComp, top)
            tryCompare(host.hubState, "loading", false)
            const row = findChild(host.section, "taxRegimeRow")
            verify(findChild(row, "taxRegimeName").text.length > 0)
            row.tapped() // the row lies below the test window at this width

            compare(host.hubState.section, "tax")
            const mobile = createTemporaryObject(mobileComp, top)
            tryCompare(mobile.hub, "loading", false)
            const stack = findChild(mobile, "mobileProfileStack")
            findChild(mobile, "taxRegimeRow").tapped()
            tryCompare(stack, "depth", 2)
            compare(stack.currentItem.key, "tax")
            stack.pop()
            tryCompare(stack, "depth", 1)
        }

        function test_contractKeepsLineBreaks_data() {
            return [{ tag: "desktop", mobile: false, lines: 5 }, { tag: "narrow", mobile: true, lines: 6 }]
        }
        function test_contractKeepsLineBreaks(data) {
            const host = createTemporaryObject(data.mobile ? mobileComp : formComp, top)
            const hub = data.mobile ? host.hub : host.hubState
            tryCompare(hub, "loading", false)
            const contract = field(host, "contract")
            const scroll = findChild(host, "contractScroll")
            contract.forceActiveFocus()
            contract.selectAll()
            for (let i = 1; i <= 8; ++i) {
                keyClick(String(i))
                if (i < 8)
                    keyClick(Qt.Key_Return)
            }
            compare(hub.form.text("contract"), "1\n2\n3\n4\n5\n6\n7\n8")
            compare(contract.lineCount, 8)
            // Only so many lines are in view; the rest scrolls inside the field.
            const line = (scroll.height - contract.topPadding - contract.bottomPadding) / data.lines
            verify(line > 10 && line < 40, "line height " + line)
            verify(contract.height > scroll.height)
        }
    }
}
