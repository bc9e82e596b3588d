import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tarvolen.Ui
import Tarvolen.Documents
import Tarvolen.Onboarding

Item {
    id: top
    width: 1280; height: 800

    Component { id: introComp; IntroScreen { width: 480; height: 800 } }
    Component { id: setupComp; SetupScreen { width: 1280; height: 800 } }
    Component { id: viewerComp; LegalDocumentScreen { width: 1280; height: 800 } }
    Component { id: noticeComp; LegalUpdateNotice { width: 800; height: 800 } }
    Component { id: spyComp; SignalSpy { } }
    Component { id: bubbleComp; TourStepBubble { width: 380 } }
    Component { id: welcomeComp; TourWelcomeView { subtitle: "Не заполняйте формы. Скажите словами, а заказы, клиентов, команду и деньги я соберу сам." } }
    Component { id: menuComp; TourMenuView { text: "Пройдите обзор за минуту или ныряйте в любой раздел — покажу его вкладки и фишки. Порядок любой, можно вернуться в другой раз." } }

    TestCase {
        name: "OnboardingViews"
        when: windowShown

        // A click soon after the last test's one would count as a double click.
        function init() { wait(Qt.styleHints.mouseDoubleClickInterval + 20) }

        function spy(target, name) {
            const s = createTemporaryObject(spyComp, top)
            s.target = target
            s.signalName = name
            return s
        }

        function test_introSkipEndsOnTheFirstSlide() {
            const intro = createTemporaryObject(introComp, top)
            const done = spy(intro, "done")
            mouseClick(findChild(intro, "introSkip"))
            compare(done.count, 1)
        }

        function test_introKeysAndTheLastSlide() {
            const intro = createTemporaryObject(introComp, top)
            const done = spy(intro, "done")
            intro.forceActiveFocus()
            const skip = findChild(intro, "introSkip")
            const label = findChild(intro, "introNextLabel")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(intro.intro.currentPage, 2)
            tryCompare(findChild(intro, "introPager"), "currentIndex", 2)
            compare(label.text, "Начать")
            tryCompare(skip, "opacity", 0)
            mouseClick(skip)
            compare(done.count, 0)
            keyClick(Qt.Key_Left)
            compare(intro.intro.currentPage, 1)
            compare(label.text, "Далее")
            tryCompare(skip, "opacity", 1)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            compare(done.count, 1)
        }

        // The button that Enter presses holds the focus, and its ring shows once keys move.
        function test_introNextHoldsTheFocusWithARing() {
            const intro = createTemporaryObject(introComp, top)
            intro.forceActiveFocus()
            const next = findChild(intro, "introNext")
            verify(next.activeFocus, "«Далее» holds the focus from the start")
            const ring = findChild(next, "focusRing")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Backtab)
            verify(next.activeFocus, "Tab and back return to «Далее»")
            verify(ring.visible, "its ring shows")
        }

        function test_introPagerMovesTheState() {
            const intro = createTemporaryObject(introComp, top)
            const pager = findChild(intro, "introPager")
            pager.currentIndex = 1 // where a drag leaves the pager
            compare(intro.intro.currentPage, 1)
            compare(findChild(intro, "introNextLabel").text, "Далее")
            tryCompare(findChild(intro, "introDot_1"), "width", 22)
        }

        function test_setupLayoutSwitchesAt820_data() {
            return [{ tag: "820", width: 820, wide: true }, { tag: "819", width: 819, wide: false }]
        }
        function test_setupLayoutSwitchesAt820(data) {
            const setup = createTemporaryObject(setupComp, top, { width: data.width })
            compare(setup.wide, data.wide)
            const card = findChild(setup, "setupCard")
            verify(card.width <= (data.wide ? 940 : 460))
        }

        function test_setupDimmedButtonStillAnswers() {
            const setup = createTemporaryObject(setupComp, top)
            const snacks = spy(setup, "snack")
            const button = findChild(setup, "setupCreate")
            tryCompare(button, "opacity", 0.7)
            mouseClick(button)
            compare(snacks.count, 1)
            compare(snacks.signalArguments[0][0], "Заполните логин и имя.")
            setup.setup.login = "anna"
            setup.setup.name = "Анна"
            mouseClick(button)
            compare(snacks.signalArguments[1][0], "Отметьте согласие с условиями — без него никак.")
            mouseClick(findChild(setup, "setupConsent"))
            verify(setup.setup.consentGiven)
            tryCompare(button, "opacity", 1)
            mouseClick(findChild(setup, "setupConsent"))
            verify(!setup.setup.consentGiven)
        }

        function test_setupEmployeeNoteAndInitial() {
            const setup = createTemporaryObject(setupComp, top)
            const note = findChild(setup, "employeeNote")
            verify(!note.visible)
            mouseClick(findChild(setup, "role_employee"))
            compare(setup.setup.role, "employee")
            verify(note.visible)
            wait(Qt.styleHints.mouseDoubleClickInterval + 50) // two quick clicks are a double click
            mouseClick(findChild(setup, "role_owner"))
            verify(!note.visible)
            compare(findChild(setup, "setupInitial").text, "?")
            const name = findChild(setup, "setupName_input")
            mouseClick(name)
            keyClick("b")
            compare(findChild(setup, "setupInitial").text, "B")
        }

        function test_setupPasswordToggle() {
            const setup = createTemporaryObject(setupComp, top)
            const input = findChild(setup, "setupPassword_input")
            compare(input.echoMode, TextInput.Password)
            const toggle = findChild(setup, "passwordToggle")
            compare(toggle.text, "показать")
            mouseClick(toggle)
            compare(input.echoMode, TextInput.Normal)
            compare(toggle.text, "скрыть")
        }

        // A second device: the link's sheet signs in with a key and finishes the setup.
        function test_setupKeySignInFinishesTheSetup() {
            const setup = createTemporaryObject(setupComp, top)
            const done = spy(setup, "done")
            const link = findChild(setup, "setupKeySignIn")
            compare(link.text, "Уже есть аккаунт? Войти по Ключу")
            setup.openKeySignIn()
            const sheet = findChild(setup, "accountKeySignInSheet")
            tryCompare(sheet, "opened", true)
            const button = findChild(sheet.contentItem, "signInButton")
            sheet.keyField.text = "TRVKEY1.bad"
            mouseClick(button)
            tryCompare(sheet.sheetState, "errorText", "Ключ не распознан")
            compare(done.count, 0)
            sheet.keyField.text = "TRVKEY1.good"
            mouseClick(button)
            tryCompare(done, "count", 1)
            tryCompare(sheet, "visible", false)
        }

        function test_setupLinksAskForTheDocuments() {
            const setup = createTemporaryObject(setupComp, top)
            const opened = spy(setup, "openDocument")
            mouseClick(findChild(setup, "legalLink_privacy"))
            mouseClick(findChild(setup, "legalLink_consent"))
            compare(opened.count, 2)
            compare(opened.signalArguments[0][0], "privacy")
            compare(opened.signalArguments[1][0], "consent")
        }

        function test_viewerLayoutAt1140_data() {
            return [{ tag: "1140", width: 1140, toc: true }, { tag: "1139", width: 1139, toc: false }]
        }
        function test_viewerLayoutAt1140(data) {
            const viewer = createTemporaryObject(viewerComp, top, { width: data.width })
            compare(findChild(viewer, "legalToc").visible, data.toc)
            tryVerify(() => findChild(viewer, "legalChips") !== null)
            compare(findChild(viewer, "legalChips").visible, !data.toc)
        }

        function test_viewerSiteLinkOnlyForThePrivacyPolicy_data() {
            return [{ tag: "privacy", key: "privacy", link: true }, { tag: "consent", key: "consent", link: false }]
        }
        function test_viewerSiteLinkOnlyForThePrivacyPolicy(data) {
            const viewer = createTemporaryObject(viewerComp, top, { documentKey: data.key })
            tryVerify(() => findChild(viewer, "legalSiteLink") !== null)
            compare(findChild(viewer, "legalSiteLink").visible, data.link)
        }

        function test_viewerCurrentSectionFollowsTheScroll() {
            const viewer = createTemporaryObject(viewerComp, top, { height: 600 })
            const list = findChild(viewer, "legalSections")
            waitForRendering(viewer)
            compare(viewer.currentSection, 0)
            viewer.goToLegalSection(1)
            compare(viewer.currentSection, 1)
            // Scrolling on until the fifth card's top passes 120 px.
            tryVerify(() => {
                list.contentY += 40
                const card = list.itemAtIndex(4)
                return card !== null && card.y - list.contentY < 120
            }, 5000)
            tryCompare(viewer, "currentSection", 4)
            compare(findChild(viewer, "tocEntry_4").current, true)
            list.contentY = list.originY
            tryCompare(viewer, "currentSection", 0)
        }

        function test_viewerTocEntryScrollsToItsSection() {
            const viewer = createTemporaryObject(viewerComp, top, { height: 600 })
            waitForRendering(viewer)
            const list = findChild(viewer, "legalSections")
            mouseClick(findChild(viewer, "tocEntry_2"))
            compare(viewer.currentSection, 2)
            tryVerify(() => Math.abs(list.itemAtIndex(2).y - list.contentY - 0.02 * list.height) < 2, 2000)
        }

        function test_noticeTilesAndAccept() {
            const notice = createTemporaryObject(noticeComp, top)
            const privacy = findChild(notice, "legalTile_privacy")
            const consent = findChild(notice, "legalTile_consent")
            compare(findChild(privacy, "tileLine").text, "11 разделов · Что уходит с вашего устройства, куда и зачем")
            compare(findChild(consent, "tileLine").text, "6 разделов · Даётся один раз при создании учётной записи")
            verify(findChild(notice, "legalNoticeBody").text.endsWith("редакция от 02.08.2026."))
            const opened = spy(notice, "openDocument")
            const accepted = spy(notice, "accepted")
            waitForRendering(notice)
            mouseClick(findChild(notice, "legalAccept"))
            compare(accepted.count, 1)
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseClick(consent)
            compare(opened.count, 1)
            compare(opened.signalArguments[0][0], "consent")
        }

        // The windows the tour must fit: 1280 × 800 at 1.25, full HD, a phone-sized one.
        function tourSizes() {
            return [{ tag: "1280x800 at 1.25", w: 1024, h: 640 }, { tag: "1920x1080", w: 1920, h: 1080 },
                    { tag: "420x800", w: 420, h: 800 }]
        }
        function verifyInSight(view, names) {
            for (const name of names) {
                const b = findChild(view, name)
                verify(b, name)
                const r = b.mapToItem(view, 0, 0, b.width, b.height)
                verify(r.y >= 0 && r.y + r.height <= view.height && r.x >= 0 && r.x + r.width <= view.width,
                       name + " at " + r.x + "," + r.y + " in " + view.width + "x" + view.height)
            }
        }

        // The welcome's two actions are in sight in every window; where the
        // rest does not fit, it scrolls above them and shows that it does.
        function test_welcomeActionsInSight_data() { return tourSizes() }
        function test_welcomeActionsInSight(data) {
            const features = [
                { icon: "sparkles", title: "Говорите как есть", text: "Киньте кашу из переписки или надиктуйте. Разберу на заказ, клиента и сроки." },
                { icon: "layers", title: "Всё дело в одном месте", text: "Заказы, деньги, команда, клиенты и напоминания под одной крышей." },
                { icon: "wallet", title: "Деньги считаются сами", text: "Доход, расход, налог и прогноз без единой формулы руками." }]
            const view = createTemporaryObject(welcomeComp, top, { width: data.w, height: data.h, features: features })
            waitForRendering(view)
            verifyInSight(view, ["tourStart", "tourSkipAll"])
            const scroll = findChild(view, "tourWelcomeScroll")
            const start = findChild(view, "tourStart")
            if (scroll.contentHeight > scroll.height + 1) {
                verify(start.mapToItem(view, 0, 0).y >= scroll.y + scroll.height - 0.5, "the actions lie below the scrolled part")
                verify(findChild(view, "tourWelcomeFade").visible, "a fade shows that it scrolls")
            }
            const started = spy(view, "started")
            mouseClick(start)
            compare(started.count, 1)
        }

        // "Закрыть обучение" is in sight in every window, and each chapter
        // card is tall enough for its own text.
        function test_menuCloseInSight_data() { return tourSizes() }
        function test_menuCloseInSight(data) {
            const chapters = [
                { id: "overview", title: "Обзор за минуту", subtitle: "быстрый круг по разделам — где что живёт", icon: "sparkles" },
                { id: "ch_assistant", title: "Ассистент", subtitle: "как со мной разговаривать", icon: "sparkles" },
                { id: "ch_pulse", title: "Пульс дела", subtitle: "приборная панель за пару секунд", icon: "activity" },
                { id: "ch_finance", title: "Деньги и налоги", subtitle: "обзор, расходы, налоги, проверка", icon: "wallet" },
                { id: "ch_work", title: "Работа", subtitle: "заказы, статусы, приоритеты", icon: "briefcase" },
                { id: "ch_clients", title: "Клиенты", subtitle: "картотека и досье", icon: "users" },
                { id: "ch_team", title: "Команда", subtitle: "роли, гонорары, доступ", icon: "users-round" },
                { id: "ch_profile", title: "Профиль", subtitle: "реквизиты, оформление, безопасность", icon: "user-cog" }]
            const view = createTemporaryObject(menuComp, top, { width: data.w, height: data.h, chapters: chapters })
            waitForRendering(view)
            verifyInSight(view, ["tourClose"])
            for (const c of chapters) {
                const card = findChild(view, "tourChapter_" + c.id)
                verify(card.height >= card.implicitHeight - 0.5, c.id + ": " + card.height + " < " + card.implicitHeight)
            }
            const closed = spy(view, "closed")
            mouseClick(findChild(view, "tourClose"))
            compare(closed.count, 1)
        }

        // A step longer than the room it gets scrolls its text; the dots and
        // the buttons stay in the bubble, outside the scrolled part, and answer.
        function test_bubbleKeepsItsButtonsInSight() {
            const bubble = createTemporaryObject(bubbleComp, top, {
                maxHeight: 260, stepIndex: 1, stepCount: 5,
                step: { label: "ШАГ 2 ИЗ 5", title: "Заказы на доске",
                        text: "Длинный рассказ о шаге. ".repeat(40) } })
            waitForRendering(bubble)
            compare(bubble.height, 260)
            const scroll = findChild(bubble, "tourBubbleScroll")
            verify(scroll.contentHeight > scroll.height)
            verify(findChild(bubble, "tourBubbleFade").visible, "the cut text fades out, so it shows that it scrolls")
            for (const name of ["tourNext", "tourBack"]) {
                const b = findChild(bubble, name)
                const r = b.mapToItem(bubble, 0, 0, b.width, b.height)
                verify(r.y >= 0 && r.y + r.height <= bubble.height, name + " at " + r.y)
                let inScroll = false
                for (let p = b.parent; p; p = p.parent)
                    inScroll = inScroll || p === scroll
                verify(!inScroll, name + " scrolls")
            }
            const next = spy(bubble, "next")
            mouseClick(findChild(bubble, "tourNext"))
            compare(next.count, 1)
        }
    }
}
