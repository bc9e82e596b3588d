import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tarvolen.Ui
import Tarvolen.Account

Item {
    id: top
    width: 1280; height: 800

    Component { id: screenComp; AccountKeyScreen { width: 1280; height: 800 } }
    Component { id: sheetComp; AccountKeySignInSheet { } }
    Component { id: spyComp; SignalSpy { } }

    TestCase {
        name: "AccountKeyViews"
        when: windowShown

        function init() {
            fixture.reset()
            wait(Qt.styleHints.mouseDoubleClickInterval + 20)
        }

        function panelParts(screen) {
            return ["showKeyButton", "keyProgress", "keyShown", "keyError"].filter(n => findChild(screen, n).visible)
        }

        // idle → working → shown, then the copy goes through the guard.
        function test_exportShowsTheKey() {
            fixture.hold(true)
            const screen = createTemporaryObject(screenComp, top)
            compare(screen.screen.keyState, "idle")
            compare(panelParts(screen), ["showKeyButton"])
            mouseClick(findChild(screen, "showKeyButton"))
            tryCompare(screen.screen, "keyState", "working")
            compare(panelParts(screen), ["keyProgress"])
            fixture.release()
            tryCompare(screen.screen, "keyState", "shown")
            compare(panelParts(screen), ["keyShown"])
            compare(findChild(screen, "keyBox").text, "TRVKEY1.eyJ2IjoxfQ==")
            verify(findChild(screen, "keyBox").readOnly)
            mouseClick(findChild(screen, "copyButton"))
            tryVerify(() => fixture.copied() === "TRVKEY1.eyJ2IjoxfQ==")
            tryCompare(Overlay, "snackText", "Скопировано. Буфер очистится через минуту")
            Overlay.hideSnack()
        }

        function test_exportFailureOffersARetry_data() {
            return [
                { tag: "no network", message: "Нет сети или сессии", shown: "Нет сети или сессии" },
                { tag: "cloud off", message: "Облако выключено (нет настройки Supabase)", shown: "Облако выключено (нет настройки Supabase)" },
                { tag: "no reason", message: "", shown: "Не удалось" }
            ]
        }
        function test_exportFailureOffersARetry(data) {
            fixture.scriptExport(false, "", data.message)
            const screen = createTemporaryObject(screenComp, top)
            mouseClick(findChild(screen, "showKeyButton"))
            tryCompare(screen.screen, "keyState", "error")
            compare(panelParts(screen), ["keyError"])
            compare(findChild(screen, "keyErrorText").text, data.shown)
            fixture.scriptExport(true, "TRVKEY1.b2s=", "")
            mouseClick(findChild(screen, "retryButton"))
            tryCompare(screen.screen, "keyState", "shown")
            compare(fixture.exports(), 2)
        }

        // An export that throws (the key store refused) ends in the error panel, not a spinner for ever.
        function test_exportThatThrowsStopsSpinning_data() {
            return [
                { tag: "key store refused", kind: "store", shown: "Хранилище ключей отказало — Ключ не создан. Открой хранилище ключей и повтори" },
                { tag: "other error", kind: "other", shown: "Ключ не собрался из-за ошибки на этом устройстве — подробности в журнале" }
            ]
        }
        function test_exportThatThrowsStopsSpinning(data) {
            fixture.scriptExportThrows(data.kind)
            const screen = createTemporaryObject(screenComp, top)
            mouseClick(findChild(screen, "showKeyButton"))
            tryCompare(screen.screen, "keyState", "error")
            compare(panelParts(screen), ["keyError"])
            compare(findChild(screen, "keyErrorText").text, data.shown)
            fixture.scriptExportThrows("")
            mouseClick(findChild(screen, "retryButton"))
            tryCompare(screen.screen, "keyState", "shown")
        }

        // The key lives only on the page: a new visit starts at idle.
        function test_leavingForgetsTheKey() {
            let screen = createTemporaryObject(screenComp, top)
            mouseClick(findChild(screen, "showKeyButton"))
            tryCompare(screen.screen, "keyState", "shown")
            screen.destroy()
            wait(0)
            screen = createTemporaryObject(screenComp, top)
            compare(screen.screen.keyState, "idle")
            compare(screen.screen.keyText, "")
        }

        function test_noProviderCardWhenUnconfigured() {
            const screen = createTemporaryObject(screenComp, top)
            compare(screen.screen.providers.length, 0)
            compare(findChild(screen, "providerCard_vk"), null)
        }

        // The cards are rebuilt as the states change: look them up each time.
        function vkCard(screen) { return findChild(screen, "providerCard_vk") }
        function vkButton(screen) { const c = vkCard(screen); return c ? findChild(c, "providerButton") : null }

        function test_linkingAProvider() {
            fixture.setVkConfigured(true)
            fixture.hold(true)
            const screen = createTemporaryObject(screenComp, top)
            waitForRendering(screen)
            verify(vkCard(screen))
            compare(vkButton(screen).label, "Подключить вход через ВКонтакте")
            compare(findChild(vkCard(screen), "linkedMark").visible, false)
            mouseClick(vkButton(screen))
            tryVerify(() => vkButton(screen) && vkButton(screen).label === "Открываем ВКонтакте…")
            compare(vkButton(screen).enabled, false)
            fixture.release()
            tryVerify(() => vkButton(screen) && vkButton(screen).label === "Обновить данные из ВКонтакте")
            compare(findChild(vkCard(screen), "linkedMark").visible, true)
            tryCompare(Overlay, "snackText", "Вход через ВКонтакте подключён к этому аккаунту")
            Overlay.hideSnack()
            fixture.hold(false)
            waitForRendering(screen)
            mouseClick(vkButton(screen))
            tryCompare(Overlay, "snackText", "Данные из ВКонтакте обновлены в профиле")
            Overlay.hideSnack()
        }

        function test_linkingFailures_data() {
            return [
                { tag: "canceled", error: "canceled", snack: "" },
                { tag: "owned elsewhere", error: "Этот вход через ВКонтакте уже привязан к другому аккаунту", snack: "Этот вход через ВКонтакте уже привязан к другому аккаунту" },
                { tag: "no reason", error: "", snack: "Не получилось подключить вход через ВКонтакте" }
            ]
        }
        function test_linkingFailures(data) {
            fixture.setVkConfigured(true)
            fixture.scriptLink(false, data.error)
            Overlay.hideSnack()
            const screen = createTemporaryObject(screenComp, top)
            waitForRendering(screen)
            mouseClick(vkButton(screen))
            tryVerify(() => fixture.links() === 1)
            tryVerify(() => vkButton(screen) && vkButton(screen).label === "Подключить вход через ВКонтакте" && vkButton(screen).enabled)
            wait(50)
            compare(Overlay.snackVisible ? Overlay.snackText : "", data.snack)
            Overlay.hideSnack()
        }

        // --- the sheet

        function test_sheetEmptyFieldAsksWithoutARequest() {
            const sheet = createTemporaryObject(sheetComp, top)
            sheet.open()
            tryCompare(sheet, "opened", true)
            sheet.keyField.text = "   \n "
            mouseClick(findChild(sheet.contentItem, "signInButton"))
            tryCompare(sheet.sheetState, "errorText", "Вставь строку Ключа")
            compare(findChild(sheet.contentItem, "sheetError").visible, true)
            compare(fixture.signIns(), 0)
        }

        function test_sheetFailureKeepsTheTypedKey() {
            fixture.scriptSignIn(false, "Ключ не распознан")
            fixture.hold(true)
            const sheet = createTemporaryObject(sheetComp, top)
            sheet.open()
            tryCompare(sheet, "opened", true)
            sheet.keyField.text = "  TRVKEY1.abc  "
            const button = findChild(sheet.contentItem, "signInButton")
            mouseClick(button)
            tryCompare(button, "label", "Вхожу...")
            compare(button.enabled, false)
            compare(fixture.lastKey(), "TRVKEY1.abc")
            fixture.release()
            tryCompare(sheet.sheetState, "errorText", "Ключ не распознан")
            compare(button.enabled, true)
            compare(button.label, "Войти")
            compare(sheet.keyField.text, "  TRVKEY1.abc  ")
            compare(sheet.opened, true)
        }

        function test_sheetSuccessClosesAndCompletes() {
            let completed = 0
            const sheet = createTemporaryObject(sheetComp, top, { completion: () => completed++ })
            sheet.open()
            tryCompare(sheet, "opened", true)
            sheet.keyField.text = "TRVKEY1.good"
            mouseClick(findChild(sheet.contentItem, "signInButton"))
            tryCompare(sheet, "visible", false)
            compare(completed, 1)
        }
    }
}
