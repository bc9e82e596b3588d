import QtQuick
import QtTest
import Tarvolen.Ui

Item {
    id: root
    width: 1000; height: 700

    readonly property var components: [
        "PageHeader", "SectionLabel", "SectionCard", "SurfaceCard", "PanelCard", "StaggeredEntrance",
        "HoverRow", "RoundIconButton", "BrandMark", "IconBadge", "LabelValue", "VerticalDivider",
        "DialogDivider", "DialogPanel", "RaisedCard", "PressScale", "AccentButton", "OutlineActionButton",
        "PillChip", "LabeledField", "SegmentedSwitch", "SegmentedTabs", "TabPill", "DeltaBadge",
        "UiScaleHost", "OverlayLayer", "AppBackground", "GateBackdrop", "CodeRainBackdrop",
        "StarfieldBackdrop", "BarChartView", "CountedHeader", "LetterAvatar", "InitialsAvatar", "ColorTag",
        "TileWrap", "RankedBarList", "HeatLegend", "NarrowFrame", "LiveDot", "DictationBars",
        "BreathingBrandMark", "BootLogo", "FarewellOverlay", "RotatingTagline", "AnimatedNumber",
        "IconActionButton", "SignalPopupView", "SignalPopupOverlay", "MascotSpeechBubble", "Icon",
        "KitText", "Figure", "RadialGlow", "SoftShadow", "Gallery", "PickDateDialog", "WorkRhythmCard"
    ]

    Component { id: switchComp; SegmentedSwitch {
        width: 300
        options: [ { value: "a", label: "А" }, { value: "b", label: "Б" }, { value: "c", label: "В" } ]
    } }
    Component { id: headerComp; PageHeader { width: 400 } }
    Component { id: outlineComp; OutlineActionButton { } }
    Component { id: entranceComp; StaggeredEntrance { width: 100; height: 40; index: 8 } }
    Component { id: hostComp; UiScaleHost { width: 1000; height: 600 } }
    // A card inside the scaled content, as the shell hosts every screen.
    Component { id: scaledCardComp; UiScaleHost {
        width: 1280; height: 800
        Rectangle { objectName: "card"; x: 300; y: 200; width: 240; height: 120 }
    } }
    Component { id: rankedComp; RankedBarList { width: 300 } }
    Component { id: frameComp; NarrowFrame { height: 300 } }
    Component { id: tileComp; TileWrap { Rectangle { height: 10 } Rectangle { height: 10 } } }
    Component { id: bubbleComp; MascotSpeechBubble { } }
    Component { id: dotComp; LiveDot { } }
    Component { id: deltaComp; DeltaBadge { } }
    Component { id: kitTextComp; KitText { text: "ТАРВОЛЕН 1 000 ₽" } }
    Component { id: accentComp; AccentButton { label: "Стереть" } }
    // A card body in a gradient the test changes, no shadow, no border.
    Component { id: faceComp; CardFace {
        property alias topColour: topStop.color
        x: 20; y: 20; width: 200; height: 100; radius: 10
        shadowColor: "transparent"
        gradient: Gradient {
            GradientStop { id: topStop; position: 0; color: "#FF0000" }
            GradientStop { position: 1; color: "#0000FF" }
        }
    } }

    TestCase {
        name: "Kit"
        when: windowShown

        function cleanup() { Motion.setDisabledForTest(false); Overlay.hideSnack(); Overlay.closeMenu() }

        function test_everyComponentLoads_data() {
            return root.components.map(n => ({ tag: n, name: n }))
        }
        function test_everyComponentLoads(data) {
            const c = Qt.createComponent("qrc:/qt/qml/Tarvolen/Ui/" + data.name + ".qml")
            compare(c.status, Component.Ready, c.errorString())
            const o = c.createObject(root)
            verify(o !== null, data.name)
            o.destroy()
        }

        function test_segmentedSwitchEmitsAndSlides() {
            const sw = createTemporaryObject(switchComp, root, { value: "zzz" })
            const thumb = findChild(sw, "thumb")
            compare(sw.selectedIndex, 0, "an unknown value selects the first option")
            compare(thumb.x, 4)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'changed' }", root)
            spy.target = sw
            mouseClick(sw, sw.width * 5 / 6, sw.height / 2)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "c")
            sw.value = "c"
            compare(sw.selectedIndex, 2)
            // Slides rather than jumps.
            verify(thumb.x < 4 + 2 * sw.share)
            tryCompare(thumb, "x", 4 + 2 * sw.share, 1000)
        }

        // A button sized by its label keeps the whole label, with or without
        // an icon (its width once fed back into itself and shrank in a loop).
        function test_outlineButtonKeepsItsLabel_data() {
            return [{ tag: "label only", icon: "" }, { tag: "with icon", icon: "plus" }]
        }
        function test_outlineButtonKeepsItsLabel(data) {
            const b = createTemporaryObject(outlineComp, top, { icon: data.icon, label: "Показать все записи" })
            const label = findChild(b, "outlineLabel")
            compare(label.width, label.implicitWidth)
            compare(b.width, b.implicitWidth)
            b.width = 80
            verify(label.width < label.implicitWidth, "a narrow button cuts its label")
            verify(label.width >= 0)
        }

        function test_embeddedHeaderWithoutActionsTakesNoSpace() {
            const h = createTemporaryObject(headerComp, root, { embedded: true, title: "Клиенты" })
            compare(h.implicitHeight, 0)
            verify(!h.visible)
            const full = createTemporaryObject(headerComp, root, { title: "Клиенты", eyebrow: "РАЗДЕЛ" })
            verify(full.implicitHeight > 40)
        }

        function test_fitTitleShrinksInsteadOfCutting() {
            const longText = "Очень длинный заголовок страницы, который не помещается в узкую шапку"
            const h = createTemporaryObject(headerComp, root, { title: longText, fitTitle: true, width: 260 })
            const t = findChild(h, "pageTitle")
            verify(t.scale < 1)
            const cut = createTemporaryObject(headerComp, root, { title: longText, width: 260 })
            const t2 = findChild(cut, "pageTitle")
            compare(t2.scale, 1)
            verify(t2.truncated)
        }

        function test_entranceOffWhenMotionDisabled() {
            Motion.setDisabledForTest(true)
            const e = createTemporaryObject(entranceComp, root)
            compare(e.t, 1)
            compare(e.duration, 700)
            Motion.setDisabledForTest(false)
            const running = createTemporaryObject(entranceComp, root)
            verify(running.t < 1)
            tryCompare(running, "t", 1, 2000)
        }

        function test_undoSnackFiresOnceThenExpires() {
            const host = createTemporaryObject(hostComp, root)
            let undone = 0
            Overlay.showUndoSnackBar("Клиент перемещён в корзину", function() { undone++ }, 300)
            const bar = findChild(host, "snackBar")
            verify(bar.visible)
            const action = findChild(host, "snackAction")
            verify(action.visible)
            mouseClick(action)
            mouseClick(action)
            compare(undone, 1)
            verify(!bar.visible)

            Overlay.showUndoSnackBar("Заказ удалён", function() { undone++ }, 200)
            verify(bar.visible)
            tryCompare(bar, "visible", false, 1500)
            compare(undone, 1)
        }

        function test_contextMenuHoverAndChoose() {
            const host = createTemporaryObject(hostComp, root)
            let chosen = ""
            Overlay.showContextMenu(Qt.point(960, 100), [
                { icon: "pencil", label: "Изменить", action: function() { chosen = "edit" } },
                { icon: "copy", label: "Копировать", action: function() { chosen = "copy" } },
                { icon: "trash-2", label: "Удалить", destructive: true, action: function() { chosen = "delete" } }
            ])
            const menu = findChild(host, "contextMenu")
            verify(menu.visible)
            compare(menu.x, 1000 - 252 - 8)
            const row1 = findChild(host, "menuRow1")
            const row2 = findChild(host, "menuRow2")
            mouseMove(row1, 20, 10)
            compare(menu.hovered, 1)
            mouseMove(row2, 20, 10)
            compare(menu.hovered, 2)
            mouseClick(row2, 20, 10)
            compare(chosen, "delete")
            verify(!Overlay.menuOpen)
            verify(Kit.menuDividerBefore([{ destructive: false }, { destructive: true }], 1))
            verify(!Kit.menuDividerBefore([{ destructive: true }], 0))
        }

        // A screen passes the pointer in window coordinates; the menu lives in
        // the scaled layer and must open under the pointer, not scale times it.
        function test_contextMenuOpensAtThePointer_data() {
            return [
                { tag: "scale 1", scale: 1, at: Qt.point(40, 30) },
                { tag: "scale 1.25", scale: 1.25, at: Qt.point(40, 30) },
                { tag: "scale 1.4", scale: 1.4, at: Qt.point(200, 100) }
            ]
        }
        function test_contextMenuOpensAtThePointer(data) {
            const host = createTemporaryObject(scaledCardComp, root, { uiScale: data.scale })
            const card = findChild(host, "card")
            const p = card.mapToItem(null, data.at.x, data.at.y)
            Overlay.showContextMenu(Qt.point(p.x, p.y), [
                { icon: "pencil", label: "Изменить", action: function() {} },
                { icon: "copy", label: "Копировать", action: function() {} }
            ])
            const menu = findChild(host, "contextMenu")
            verify(menu.visible)
            // In the host's own (unscaled) units the pointer is the card's corner plus the offset.
            compare(menu.x, 300 + data.at.x)
            compare(menu.y, 200 + data.at.y)
            // On the window the menu's corner is where the pointer was.
            const onWindow = menu.mapToItem(null, 0, 0)
            fuzzyCompare(onWindow.x, p.x, 0.01)
            fuzzyCompare(onWindow.y, p.y, 0.01)
        }

        function test_contextMenuKeepsInsideTheScaledWindow() {
            const host = createTemporaryObject(scaledCardComp, root, { uiScale: 1.25 })
            // The window's bottom-right pixel: the menu moves inside the layer's own 1024 × 640.
            Overlay.showContextMenu(Qt.point(1279, 799), [
                { icon: "pencil", label: "Изменить", action: function() {} },
                { icon: "copy", label: "Копировать", action: function() {} }
            ])
            const menu = findChild(host, "contextMenu")
            compare(menu.x, 1024 - 252 - 8)
            compare(menu.y, 640 - (2 * 38 + 12) - 8)
        }

        function test_uiScaleHostLaysOutForReducedWidth() {
            const host = createTemporaryObject(hostComp, root, { uiScale: 1.25 })
            compare(host.contentWidth, 800)
            const flat = createTemporaryObject(hostComp, root, { uiScale: 1.25, applyScale: false })
            compare(flat.contentWidth, 1000)
        }

        function test_rankedListFoldsRest() {
            const items = []
            for (let i = 1; i <= 9; ++i) items.push({ label: "К" + i, value: i * 10, valueText: "", colour: "red", note: "" })
            const list = createTemporaryObject(rankedComp, root, { items: items, maxRows: 5, restLabel: "Остальные" })
            compare(list.rows.length, 6)
            compare(list.rows[5].label, "Остальные · 4")
            compare(list.rows[0].fraction, 1)
        }

        function test_rankedListDrawsNoBarsInMinimalDensity() {
            const items = [{ label: "А", value: 30, valueText: "30", colour: "red", note: "пояснение" },
                           { label: "Б", value: 10, valueText: "10", colour: "red", note: "" }]
            const list = createTemporaryObject(rankedComp, root, { items: items })
            verify(list.showBars)
            density.set("minimal")
            verify(!list.showBars)
            verify(!findChild(list, "track").visible)
            density.set("dashboard")
            verify(list.showBars)
            density.set("working")
        }

        function test_narrowFrameThreshold() {
            compare(createTemporaryObject(frameComp, root, { width: 560 }).contentWidth, 560)
            compare(createTemporaryObject(frameComp, root, { width: 561 }).contentWidth, 480)
        }

        function test_tileWrapThreshold() {
            verify(createTemporaryObject(tileComp, root, { width: 656 }).wraps)
            verify(!createTemporaryObject(tileComp, root, { width: 655 }).wraps)
        }

        function test_bubblePopsInAndWraps() {
            const b = createTemporaryObject(bubbleComp, root, { text: "Слово" })
            compare(b.t, 0)
            tryCompare(b, "t", 1, 1000)
            verify(b.width < 220)
            const longBubble = createTemporaryObject(bubbleComp, root, { text: "Очень длинная реплика маскота, которая точно не поместится в одну строку пузыря" })
            compare(longBubble.width, 220)
            verify(longBubble.height > 40)
            compare(Kit.ease([0.34, 1.32, 0.36, 1, 1, 1], 0.25).toFixed(2), "0.81")
        }

        // The kit's endless loops run only while motion is on and the piece is
        // shown: a hidden one (a closed pop-up keeps its content built) costs nothing.
        function test_loopsStopWhenMotionIsOffOrHidden_data() {
            const cases = [
                { name: "BreathingBrandMark", props: {} },
                { name: "RotatingTagline", props: { breathing: true } },
                { name: "LiveDot", props: { live: true } },
                { name: "DictationBars", props: {} }
            ]
            const rows = []
            for (const c of cases)
                for (const how of ["motion off", "hidden", "inside a hidden parent"])
                    rows.push({ tag: c.name + ", " + how, name: c.name, props: c.props, how: how })
            return rows
        }
        function test_loopsStopWhenMotionIsOffOrHidden(data) {
            const c = Qt.createComponent("qrc:/qt/qml/Tarvolen/Ui/" + data.name + ".qml")
            const holder = createTemporaryQmlObject("import QtQuick; Item { }", root)
            const o = c.createObject(holder, data.props)
            verify(o !== null, data.name)
            let v = o.v
            tryVerify(() => o.v !== v, 1000, "it runs while shown")
            if (data.how === "motion off")
                Motion.setDisabledForTest(true)
            else if (data.how === "hidden")
                o.visible = false
            else
                holder.visible = false
            v = o.v
            wait(300)
            compare(o.v, v, "still")
            Motion.setDisabledForTest(false)
            o.visible = true
            holder.visible = true
            tryVerify(() => o.v !== v, 1000, "it runs again once shown")
            o.destroy()
        }

        function test_liveDotStillWhenAnimationsOff() {
            Motion.setDisabledForTest(true)
            const live = createTemporaryObject(dotComp, root, { live: true })
            compare(findChild(live, "dot").opacity, 1)
            const off = createTemporaryObject(dotComp, root, { live: false })
            compare(findChild(off, "dot").opacity, 0.5)
        }

        // Spacing set beside a role keeps the role's face and size.
        function test_kitTextSpacingKeepsTheRoleFace_data() {
            return [
                { tag: "display word-mark", role: "display", spacing: 2, family: "Manrope", expected: 2 },
                { tag: "heading word-mark", role: "headingLarge", spacing: 1.2, family: "Manrope", expected: 1.2 },
                { tag: "account id", role: "caption", spacing: 0.4, family: "Inter", expected: 0.4 },
                { tag: "figure", role: "figure", spacing: 0.6, family: "Inter", expected: 0.6 },
                { tag: "role's own spacing", role: "kicker", spacing: NaN, family: "Manrope", expected: 3 }
            ]
        }
        function test_kitTextSpacingKeepsTheRoleFace(data) {
            const plain = createTemporaryObject(kitTextComp, root, { role: data.role })
            const spaced = createTemporaryObject(kitTextComp, root, { role: data.role, styleSpacing: data.spacing })
            compare(spaced.font.family, data.family)
            compare(spaced.font.pointSize, plain.font.pointSize)
            compare(spaced.font.weight, plain.font.weight)
            fuzzyCompare(spaced.font.letterSpacing, data.expected, 0.02) // kept in 1/64 px
        }

        function test_accentButtonTapsOnlyWhenEnabled() {
            const b = createTemporaryObject(accentComp, root, { colour: Theme.dangerInk })
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'tapped' }", root)
            spy.target = b
            b.enabled = false
            mouseClick(b)
            compare(spy.count, 0)
            verify(b.opacity < 1)
            b.enabled = true
            mouseClick(b)
            compare(spy.count, 1)
            compare(b.opacity, 1)
        }

        function test_deltaBadge() {
            const none = createTemporaryObject(deltaComp, root)
            verify(!none.hasDelta)
            const up = createTemporaryObject(deltaComp, root, { delta: 0 })
            compare(up.colour, Theme.successColor)
            const down = createTemporaryObject(deltaComp, root, { delta: -0.4 })
            compare(down.colour, Theme.dangerColor)
            compare(Fmt.delta(-0.4), "−0%")
        }

        // The card's face reads its Gradient's stops and follows them when they change.
        function test_cardFaceFollowsItsGradient() {
            const face = createTemporaryObject(faceComp, root)
            waitForRendering(face)
            let shot = grabImage(face)
            verify(shot.red(100, 3) > 200 && shot.blue(100, 3) < 60, "top " + shot.pixel(100, 3))
            verify(shot.blue(100, 96) > 200 && shot.red(100, 96) < 60, "bottom " + shot.pixel(100, 96))
            face.topColour = "#00FF00"
            waitForRendering(face)
            shot = grabImage(face)
            verify(shot.green(100, 3) > 200 && shot.red(100, 3) < 60, "top after the change " + shot.pixel(100, 3))
            face.gradient.orientation = Gradient.Horizontal
            waitForRendering(face)
            shot = grabImage(face)
            verify(shot.green(5, 50) > 200 && shot.blue(195, 50) > 200, "across " + shot.pixel(5, 50) + " " + shot.pixel(195, 50))
        }
    }
}
