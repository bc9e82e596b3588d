import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Updates

Item {
    id: top
    width: 1400; height: 900

    Component { id: newsC; NewsScreen {} }
    Component { id: bannerC; UpdateBanner { width: 420 } }
    Component { id: barC; TopBar { width: 1200; shell: DesktopShellState {} } }

    function findAll(item, name, out) {
        if (!item || out.visited.indexOf(item) >= 0) return out
        out.visited.push(item)
        if (item.objectName === name && item.visible) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
        return out
    }
    function find(item, name) { const out = []; out.visited = []; return findAll(item, name, out)[0] || null }
    function findText(item, text, seen) {
        if (!item || seen.indexOf(item) >= 0) return null
        seen.push(item)
        if (item.text === text && item.visible) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) { const f = findText(kids[i], text, seen); if (f) return f }
        if (item.contentItem && item.contentItem !== item) return findText(item.contentItem, text, seen)
        return null
    }
    function count(item, name) { const out = []; out.visited = []; return findAll(item, name, out).length }

    TestCase {
        name: "News"
        when: windowShown

        function cleanup() { fixture.clearProgress(); fixture.clearAnnounced(); fixture.resetDismissed(); fixture.setSyncPhase(0) }

        function screenAt(w, offer, mandatory, lines, link) {
            const s = createTemporaryObject(newsC, top, { width: w, height: 860 })
            tryVerify(() => !s.state.loading, 3000)
            fixture.fill(s.state, offer, mandatory, lines, link)
            waitForRendering(s)
            return s
        }

        function test_cloudOffShowsThePlaceholderAndTheCurrentVersion() {
            const s = createTemporaryObject(newsC, top, { width: 1280, height: 860 })
            tryVerify(() => !s.state.loading, 3000)
            verify(find(s, "emptyFeed") !== null)
            compare(find(s, "updateCard"), null)
            compare(find(s, "currentLine").text, "нажмите — проверим обновление")
        }

        // The storage row and the endpoint's dot follow the sync engine while the screen is open.
        function test_systemStateFollowsTheSync_data() {
            return [{ tag: "off", phase: 0, value: "локально (SQLite3 Multiple Ciphers)", ok: true },
                    { tag: "idle", phase: 1, value: "локально + шифрованное облако", ok: true },
                    { tag: "syncing", phase: 2, value: "синхронизирую…", ok: true },
                    { tag: "error", phase: 3, value: "облако недоступно, повторяю сам", ok: false }]
        }
        function test_systemStateFollowsTheSync(d) {
            const s = screenAt(1280, false, false, 1, "")
            fixture.setSyncPhase(d.phase === 0 ? 1 : 0)
            fixture.setSyncPhase(d.phase)
            const rows = s.state.systemRows
            compare(rows[3].label, "Хранилище")
            compare(rows[3].value, d.value)
            compare(rows[3].ok, d.ok)
            compare(rows[1].label, "Эндпоинт")
            compare(rows[1].ok, d.ok)
            tryVerify(() => findText(s, d.value, []) !== null, 2000)
        }

        function test_layoutByWidth_data() {
            return [{ tag: "999", w: 999, wide: false }, { tag: "1000", w: 1000, wide: true }, { tag: "420", w: 420, wide: false }]
        }
        function test_layoutByWidth(d) {
            const s = screenAt(d.w, true, false, 2, "")
            compare(find(s, "wideLayout") !== null, d.wide)
            compare(find(s, "narrowLayout") !== null, !d.wide)
            compare(count(s, "newsEntry"), 2)
            verify(find(s, "updateCard") !== null)
        }

        function test_narrowLineWithoutOffer() {
            const s = screenAt(420, false, false, 1, "")
            compare(find(s, "updateCard"), null)
            compare(find(s, "narrowVersionLine").text, "Твоя версия — 1.4.23 Beta · сверки с сервером не было")
        }

        function test_laterOnlyForAnOptionalRelease_data() {
            return [{ tag: "optional", mandatory: false }, { tag: "mandatory", mandatory: true }]
        }
        function test_laterOnlyForAnOptionalRelease(d) {
            const s = screenAt(1280, true, d.mandatory, 1, "")
            verify(find(s, "downloadButton") !== null)
            compare(find(s, "laterButton") !== null, !d.mandatory)
        }

        function test_laterPostponesAndHidesTheAnnouncement() {
            fixture.announce(5000, false)
            const s = screenAt(1280, true, false, 1, "")
            mouseClick(find(s, "laterButton"))
            compare(fixture.dismissedBuild(), 5000)
            verify(!fixture.announced())
            // The card stays until the screen loads again.
            verify(find(s, "updateCard") !== null)
        }

        function test_progressBar() {
            const s = screenAt(1280, true, false, 1, "")
            fixture.setProgress(0.004)
            waitForRendering(s)
            compare(find(s, "downloadButton"), null)
            compare(find(s, "progressPercent").text, "0%")
            const fill = find(s, "progressFill")
            fuzzyCompare(fill.width / fill.parent.width, 0.02, 0.001)
            fixture.setProgress(0.5)
            compare(find(s, "progressPercent").text, "50%")
        }

        function test_collapsibleBody_data() {
            return [{ tag: "5 lines", lines: 5, link: false }, { tag: "6 lines", lines: 6, link: true }]
        }
        function test_collapsibleBody(d) {
            const s = screenAt(1280, false, false, d.lines, "")
            const toggle = find(s, "collapsibleToggle")
            compare(toggle !== null, d.link)
            if (!d.link) return
            compare(toggle.text, "Показать целиком")
            const body = find(s, "collapsibleBody")
            compare(body.lineCount, 5)
            mouseClick(toggle)
            tryCompare(toggle, "text", "Свернуть")
            tryCompare(body, "lineCount", 6)
        }

        function test_onlyWebLinksAreShown_data() {
            return [{ tag: "https", link: " https://example.test/a ", shown: true },
                    { tag: "javascript", link: "javascript:alert(1)", shown: false },
                    { tag: "file", link: "file:///etc/passwd", shown: false }]
        }
        function test_onlyWebLinksAreShown(d) {
            const s = screenAt(1280, false, false, 1, d.link)
            const link = find(s, "newsLink")
            compare(link !== null, d.shown)
            if (d.shown) {
                mouseClick(link)
                compare(fixture.opened()[fixture.opened().length - 1], "https://example.test/a")
            }
        }
    }

    TestCase {
        name: "Banner"
        when: windowShown

        function cleanup() { fixture.clearAnnounced(); fixture.resetDismissed() }

        function test_showsUntilClosed() {
            const b = createTemporaryObject(bannerC, top)
            compare(b.implicitHeight, 0)
            fixture.announce(5000, false)
            // Clicks land once the strip has grown in.
            tryCompare(b, "implicitHeight", 44)
            compare(find(b, "updateBannerText").text, "Доступна версия 2.0 Beta — что нового")
            const spy = createTemporaryObject(spyC, top, { target: b, signalName: "openRequested" })
            mouseClick(b, 100, b.height / 2)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "news")
            mouseClick(find(b, "updateBannerClose"))
            tryCompare(b, "implicitHeight", 0)
            compare(fixture.dismissedBuild(), 5000)
            verify(fixture.announced())
        }

        function test_postponedStaysAwayButAMandatoryOneShows_data() {
            return [{ tag: "postponed", build: 5000, mandatory: false, shown: false },
                    { tag: "a newer one", build: 5001, mandatory: false, shown: true },
                    { tag: "mandatory", build: 4900, mandatory: true, shown: true }]
        }
        function test_postponedStaysAwayButAMandatoryOneShows(d) {
            fixture.announce(5000, false)
            const first = createTemporaryObject(bannerC, top)
            tryCompare(first, "implicitHeight", 44)
            mouseClick(find(first, "updateBannerClose"))
            compare(fixture.dismissedBuild(), 5000)
            fixture.clearAnnounced()
            fixture.announce(d.build, d.mandatory)
            const b = createTemporaryObject(bannerC, top)
            compare(b.implicitHeight > 0, d.shown)
        }
    }

    TestCase {
        name: "Chip"
        when: windowShown

        function cleanup() { fixture.clearAnnounced() }

        function test_chipFollowsTheAnnouncement() {
            const bar = createTemporaryObject(barC, top)
            compare(find(bar, "versionChip"), null)
            fixture.announce(5000, false)
            tryVerify(() => find(bar, "versionChip") !== null)
            compare(find(bar, "versionChipText").text, "Версия 2.0 Beta")
            fixture.clearAnnounced()
            tryVerify(() => find(bar, "versionChip") === null)
        }
    }

    Component { id: spyC; SignalSpy {} }
}
