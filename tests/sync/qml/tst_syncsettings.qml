import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Sync

Item {
    id: top
    width: 1400; height: 900

    Component { id: screenComp; SyncSettingsScreen { width: 1100; height: 900 } }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        // Loader and ScrollView content
        if (item.contentItem && item.contentItem !== item) {
            const hit = find(item.contentItem, name)
            if (hit)
                return hit
        }
        return null
    }
    function shownAt(item) {
        for (let p = item; p; p = p.parent)
            if (!p.visible)
                return false
        return true
    }

    SignalSpy { id: messages; signalName: "message" }

    TestCase {
        name: "SyncSettingsScreen"
        when: windowShown

        function init() { fixture.reset(); messages.clear() }
        function make(width) {
            const screen = createTemporaryObject(screenComp, top, { width: width || 1100 })
            verify(screen)
            waitForRendering(screen)
            return screen
        }

        function test_phases_data() {
            return [
                { tag: "off", phase: "off", mismatch: false, title: "Облако не подключено", colour: "#8e8e9a", enabled: false, label: "Синхронизировать сейчас", offNote: true },
                { tag: "idle", phase: "idle", mismatch: false, title: "В облаке", colour: "#23c98c", enabled: true, label: "Синхронизировать сейчас", offNote: false },
                { tag: "syncing", phase: "syncing", mismatch: false, title: "Синхронизация…", colour: "#6e59f0", enabled: false, label: "Синхронизация…", offNote: false },
                { tag: "error", phase: "error", mismatch: false, title: "Нет связи с облаком", colour: "#ff5a6a", enabled: true, label: "Синхронизировать сейчас", offNote: false },
                { tag: "key mismatch", phase: "error", mismatch: true, title: "Нужен Ключ аккаунта", colour: "#ff5a6a", enabled: true, label: "Синхронизировать сейчас", offNote: false },
            ]
        }
        function test_phases(data) {
            fixture.setEngine(data.phase, "", 0, 0, data.mismatch)
            const screen = make()
            compare(find(screen, "statusTitle").text, data.title)
            compare(String(find(screen, "statusDot").color), data.colour)
            const button = find(screen, "syncNowButton")
            compare(button.enabled, data.enabled)
            compare(button.label, data.label)
            compare(shownAt(find(screen, "syncSpinner")), data.phase === "syncing")
            compare(shownAt(find(screen, "offNote")), data.offNote)
            if (data.mismatch)
                compare(find(screen, "statusDescription").text, "Данные этого аккаунта зашифрованы другим ключом — войдите по Ключу аккаунта.")
            // The status follows the engine while the page stands.
            fixture.setEngine("idle", "", 0, 0, false)
            compare(find(screen, "statusTitle").text, "В облаке")
        }

        function test_rows_data() {
            return [
                { tag: "nothing yet", lastOk: "", pending: 0, skipped: 0, last: "ещё не было", waiting: "всё в облаке" },
                { tag: "today", lastOk: "2026-03-14T14:30", pending: 3, skipped: 0, last: "сегодня в 14:30", waiting: "3 зап." },
                { tag: "yesterday", lastOk: "2026-03-13T09:05", pending: 0, skipped: 2, last: "13.03 в 09:05", waiting: "всё в облаке" },
                // Received rows not applied and this device's rows the server refused, apart.
                { tag: "refused apart", lastOk: "", pending: 1, skipped: 2, refused: 1, last: "ещё не было", waiting: "1 зап." },
                { tag: "only refused", lastOk: "", pending: 1, skipped: 0, refused: 1, last: "ещё не было", waiting: "1 зап." },
            ]
        }
        function test_rows(data) {
            const refused = data.refused || 0
            fixture.setEngine("idle", data.lastOk, data.pending, data.skipped, false, refused)
            const screen = make()
            compare(find(screen, "lastExchangeRow").value, data.last)
            compare(find(screen, "pendingRow").value, data.waiting)
            compare(shownAt(find(screen, "skippedRow")), data.skipped > 0)
            if (data.skipped > 0)
                compare(find(screen, "skippedRow").value, data.skipped + " зап.")
            compare(shownAt(find(screen, "refusedRow")), refused > 0)
            if (refused > 0)
                compare(find(screen, "refusedRow").value, refused + " зап.")
        }

        function test_resendAsksThenQueuesEverything() {
            fixture.setEngine("off", "", 0, 0, false)
            fixture.trackRecords(120)
            const screen = make()
            messages.target = screen.screen
            const dialog = screen.resendDialog
            mouseClick(find(screen, "resendTile"))
            tryCompare(dialog, "opened", true)
            compare(find(dialog.contentItem, "dialogTitle").text, "Переотправить всё в облако?")
            mouseClick(find(dialog.contentItem, "noButton"))
            tryCompare(dialog, "visible", false)
            compare(fixture.dirtyRecords(), 0)
            compare(messages.count, 0)

            mouseClick(find(screen, "resendTile"))
            tryCompare(dialog, "opened", true)
            mouseClick(find(dialog.contentItem, "yesButton"))
            tryCompare(messages, "count", 1)
            compare(messages.signalArguments[0][0], "Поставил в очередь 120 записей, отправляю в фоне")
            compare(messages.signalArguments[0][1], 4000)
            // Queued even with the cloud off: they wait for a cycle.
            compare(fixture.dirtyRecords(), 120)
        }

        function test_restoreAsksFirst() {
            const screen = make()
            const dialog = screen.restoreDialog
            mouseClick(find(screen, "restoreTile"))
            tryCompare(dialog, "opened", true)
            compare(find(dialog.contentItem, "dialogTitle").text, "Восстановить из копии?")
            compare(find(dialog.contentItem, "yesButton").label, "Восстановить")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
        }

        function test_dataTiles_data() {
            return [
                { tag: "backup", name: "saveBackupTile", title: "Сохранить копию", subtitle: "Один файл со всеми данными — на диск, в почту, куда угодно" },
                { tag: "restore", name: "restoreTile", title: "Восстановить из файла", subtitle: "Заменяет текущую базу данными из копии" },
                { tag: "csv", name: "csvTile", title: "Экспорт в CSV", subtitle: "Суммы числом и даты — готово к таблицам" },
            ]
        }
        function test_dataTiles(data) {
            const screen = make()
            const tile = find(screen, data.name)
            compare(tile.title, data.title)
            compare(tile.subtitle, data.subtitle)
        }

        function test_twoColumnsFromThousandPixels() {
            const wide = make(1100)
            const card = find(wide, "statusCard")
            const tile = find(wide, "resendTile")
            verify(card.mapToItem(wide, 0, 0).x + card.width <= tile.mapToItem(wide, 0, 0).x)
            const narrow = make(700)
            const card2 = find(narrow, "statusCard")
            const tile2 = find(narrow, "resendTile")
            verify(tile2.mapToItem(narrow, 0, 0).y > card2.mapToItem(narrow, 0, 0).y + card2.height)
        }
    }
}
