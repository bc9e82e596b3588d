import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Team

Item {
    id: top
    width: 1400; height: 900

    Component { id: accessC; TeamAccessScreen { height: 900 } }
    SignalSpy { id: snacks; signalName: "snack" }

    TestCase {
        name: "TeamAccess"
        when: windowShown

        function init() { fixture.reset(); snacks.clear() }
        function cleanup() { wait(50) }

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
            if (item.contentItem && item.contentItem !== item) { const f = find(item.contentItem, name); if (f) return f }
            return null
        }
        function findAll(item, name, out) {
            if (!item || out.indexOf(item) >= 0 || (out.seen && out.seen.indexOf(item) >= 0)) return out
            if (!out.seen) out.seen = []
            out.seen.push(item)
            if (item.objectName === name && item.visible) out.push(item)
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
            if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
            return out
        }
        function members() {
            return [{ user_id: "me", role: "owner", display_name: "Анна", job_function: "", created_at: "1" },
                    { user_id: "u2", role: "editor", display_name: "  Боря  ", job_function: " монтажёр ", created_at: "2" },
                    { role: "viewer", display_name: "", created_at: "3" },
                    { user_id: "u4", role: "partner", display_name: "Гена", created_at: "4" }]
        }
        function screen(width) {
            const s = createTemporaryObject(accessC, top, { width: width })
            snacks.target = s.screen
            wait(60)
            return s
        }
        function teamScreen(role, width) {
            fixture.setMembers(members())
            fixture.setTeam("t1", "Бригада", role, "key", "team")
            const s = screen(width || 1400)
            tryVerify(() => s.screen.members.length === 4)
            wait(60)
            return s
        }
        function lastSnack() { return snacks.count ? snacks.signalArguments[snacks.count - 1][0] : "" }

        function test_cloudOff() {
            fixture.setCloud(false)
            fixture.setTeam("t1", "Бригада", "owner", "key", "team")
            const s = screen(1400)
            verify(find(s, "cloudOffCard").visible)
            verify(find(s, "intro").visible)
            verify(!find(s, "noTeamBlock").visible)
            verify(!find(s, "teamWide").visible && !find(s, "teamNarrow").visible)
        }

        function test_noTeamOrNoKeyOffersCreateAndJoin_data() {
            return [{ tag: "no team", id: "", key: "" }, { tag: "team without its key", id: "t1", key: "" }]
        }
        function test_noTeamOrNoKeyOffersCreateAndJoin(data) {
            fixture.setTeam(data.id, "Бригада", "editor", data.key, "team")
            const s = screen(1400)
            verify(find(s, "noTeamBlock").visible)
            verify(find(s, "createButton").visible && find(s, "joinButton").visible)
            verify(!find(s, "teamWide").visible)
            compare(s.screen.memberCountText, "0 чел.")
            compare(fixture.calls.fetch, undefined)
        }

        function test_buttonsPerRole_data() {
            return [{ tag: "owner", role: "owner", invite: true, leave: false, removable: 2 },
                    { tag: "admin", role: "admin", invite: true, leave: true, removable: 0 },
                    { tag: "editor", role: "editor", invite: false, leave: true, removable: 0 },
                    { tag: "viewer", role: "viewer", invite: false, leave: true, removable: 0 }]
        }
        function test_buttonsPerRole(data) {
            const s = teamScreen(data.role)
            verify(find(s, "teamWide").visible)
            compare(find(s, "inviteButton").visible, data.invite)
            compare(find(s, "leaveButton").visible, data.leave)
            // Never the owner's own row, never a row without a user id.
            compare(findAll(s, "removeButton", []).length, data.removable)
            compare(findAll(s, "ownerDot", []).length, 1)
            compare(find(s, "memberCount").text, "4 чел.")
        }

        function test_memberRows() {
            const s = teamScreen("owner")
            const names = findAll(s, "memberName", []).map(t => t.text)
            compare(names, ["Анна", "Боря", "Участник", "Гена"])
            const roles = findAll(s, "memberRole", []).map(t => t.text)
            compare(roles, ["Владелец", "монтажёр · Сотрудник", "Наблюдатель", "partner"])
            compare(find(s, "myRole").text, "Ваша роль: Владелец")
            compare(find(s, "teamTitle").text, "Бригада")
        }

        function test_aLongNameStaysInItsRow() {
            fixture.setMembers([{ user_id: "u9", role: "editor", display_name: "Я".repeat(10000), created_at: "1" }])
            fixture.setTeam("t1", "", "owner", "key", "team")
            const s = screen(1400)
            tryVerify(() => s.screen.members.length === 1)
            compare(find(s, "teamTitle").text, "Команда")
            const name = findAll(s, "memberName", [])[0]
            const card = find(s, "membersCard")
            verify(name.width < card.width)
            verify(name.truncated)
        }

        function test_countAfterAFailedLoad() {
            fixture.setFetchFails(true)
            fixture.setTeam("t1", "Бригада", "editor", "key", "team")
            const s = screen(1400)
            tryVerify(() => s.screen.loadFailed)
            compare(find(s, "memberCount").text, "—")
            verify(find(s, "loadFailedLine").visible)
            // A list loaded once stays through a later failure, with its count.
            fixture.setFetchFails(false)
            fixture.setMembers(members())
            s.screen.reloadTeamMembers()
            tryVerify(() => !s.screen.loadFailed && s.screen.members.length === 4)
            fixture.setFetchFails(true)
            s.screen.reloadTeamMembers()
            tryVerify(() => s.screen.loadFailed)
            compare(s.screen.members.length, 4)
            compare(find(s, "memberCount").text, "4 чел.")
        }

        function test_columnsFrom1000px_data() {
            return [{ tag: "1000", width: 1000, wide: true }, { tag: "999", width: 999, wide: false }]
        }
        function test_columnsFrom1000px(data) {
            const s = teamScreen("owner", data.width)
            compare(find(s, "teamWide").visible, data.wide)
            compare(find(s, "teamNarrow").visible, !data.wide)
            const invite = find(data.wide ? find(s, "teamWide") : find(s, "teamNarrow"), "inviteButton")
            verify(data.wide ? invite.width < 600 : invite.width > 900)
        }

        function test_aBlankJoinDoesNothing() {
            const s = screen(1400)
            mouseClick(find(s, "joinButton"))
            tryVerify(() => s.joinDialog.opened)
            s.joinDialog.fieldText = "   "
            mouseClick(find(s.joinDialog.contentItem, "yesButton"))
            tryVerify(() => !s.joinDialog.visible)
            wait(50)
            compare(fixture.calls.join, undefined)
            compare(snacks.count, 0)
            verify(!s.screen.busy)
        }

        function test_joinTypesCapitals() {
            const s = screen(1400)
            mouseClick(find(s, "joinButton"))
            tryVerify(() => s.joinDialog.opened)
            s.joinDialog.fieldText = "trv abcde fghjk mnpqr"
            compare(s.joinDialog.fieldText, "TRV ABCDE FGHJK MNPQR")
            mouseClick(find(s.joinDialog.contentItem, "yesButton"))
            tryVerify(() => snacks.count === 1)
            compare(fixture.calls.join, ["TRV ABCDE FGHJK MNPQR"])
            compare(lastSnack(), "Вы в команде «Цех». Тяну общую базу…")
            verify(!s.screen.busy)
        }

        // Typed key by key, in lower case: the capitals keep the order typed.
        function test_joinTypedKeyByKey() {
            const s = screen(1400)
            mouseClick(find(s, "joinButton"))
            tryVerify(() => s.joinDialog.opened)
            const input = find(s.joinDialog.contentItem, "input")
            input.forceActiveFocus()
            tryVerify(() => input.activeFocus)
            for (const c of "trv-ab2")
                keyClick(c)
            compare(s.joinDialog.fieldText, "TRV-AB2")
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            keyClick("x")
            compare(s.joinDialog.fieldText, "TRV-AXB2")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !s.joinDialog.visible)
        }

        function test_busyIsClearedOnEveryFailure_data() {
            return [
                { tag: "join unknown", op: "join", code: "invite_not_found", text: "Код не подошёл: проверьте его или срок действия" },
                { tag: "join bad key", op: "join", code: "bad_code_key", text: "Код повреждён: сверьте символы с приглашением" },
                { tag: "join spent then failed", op: "join", code: "join_failed", text: "Не получилось вступить: подробности в журнале" },
                { tag: "join network", op: "join", code: "network", text: "Нет связи: код не потрачен, попробуйте при сети" },
                { tag: "create session", op: "create", code: "no_session", text: "Не получилось войти в облако: команда не создана, попробуйте позже" },
                { tag: "create network", op: "create", code: "network", text: "Нет связи: команда не создана, попробуйте при сети" },
                { tag: "invite", op: "invite", code: "network", text: "Не получилось создать приглашение: проверьте сеть" },
                { tag: "switch", op: "switch", code: "no_team_key", text: "Не получилось переключить базу" }
            ]
        }
        function test_busyIsClearedOnEveryFailure(data) {
            fixture.setDelay(30)
            fixture.failNext(data.op, data.code)
            const s = data.op === "invite" || data.op === "switch" ? teamScreen("owner") : screen(1400)
            if (data.op === "join") s.screen.join("TRV-ABCDE-FGHJK-MNPQR")
            else if (data.op === "create") s.screen.create("Бригада")
            else if (data.op === "invite") s.screen.invite("editor")
            else s.screen.toggleWorkspace("own")
            verify(s.screen.busy)
            // A second action meanwhile is not started.
            s.screen.join("TRV-ABCDE-FGHJK-MNPQS")
            tryVerify(() => snacks.count === 1, 3000)
            compare(lastSnack(), data.text)
            verify(!s.screen.busy)
            verify(!s.codeDialog.visible)
            compare((fixture.calls.join || []).length, data.op === "join" ? 1 : 0)
        }

        function test_createProposesTheCompany() {
            fixture.setCompany("  ООО Лофт ")
            const s = screen(1400)
            mouseClick(find(s, "createButton"))
            tryVerify(() => s.createDialog.opened)
            compare(s.createDialog.fieldText, "ООО Лофт")
            mouseClick(find(s.createDialog.contentItem, "yesButton"))
            tryVerify(() => snacks.count === 1)
            compare(fixture.calls.create, ["ООО Лофт"])
            compare(lastSnack(), "Команда «ООО Лофт» создана. База уезжает в общий доступ.")
        }

        function test_theCodeIsShownOnceAndCopied() {
            const s = teamScreen("admin")
            mouseClick(find(s, "inviteButton"))
            tryVerify(() => s.inviteDialog.opened)
            mouseClick(find(s.inviteDialog.contentItem, "roleChip_viewer"))
            mouseClick(find(s.inviteDialog.contentItem, "yesButton"))
            tryVerify(() => s.codeDialog.opened)
            compare(fixture.calls.invite, ["viewer"])
            compare(find(s.codeDialog.contentItem, "inviteCode").text, "TRV-ABCDE-FGHJK-MNPQR")
            verify(find(s.codeDialog.contentItem, "inviteNote").text.startsWith("Роль: Наблюдатель. Код одноразовый, действует 7 дней."))
            mouseClick(find(s.codeDialog.contentItem, "shareButton"))
            verify(s.codeDialog.visible)
            compare(fixture.calls.share, ["Приглашение в команду ТАРВОЛЕН. Откройте приложение → Профиль → Доступ и роли → Вступить по коду:\nTRV-ABCDE-FGHJK-MNPQR"])
            mouseClick(find(s.codeDialog.contentItem, "copyButton"))
            tryVerify(() => !s.codeDialog.visible)
            compare(fixture.calls.copy, ["TRV-ABCDE-FGHJK-MNPQR"])
            compare(lastSnack(), "Скопировано. Буфер очистится через минуту")
            compare(s.codeDialog.code, "")
        }

        function test_removeAMember() {
            const s = teamScreen("owner")
            mouseClick(findAll(s, "removeButton", [])[0])
            tryVerify(() => s.removeDialog.opened)
            compare(find(s.removeDialog.contentItem, "dialogTitle").text, "Исключить «Боря»")
            mouseClick(find(s.removeDialog.contentItem, "yesButton"))
            tryVerify(() => snacks.count === 1)
            compare(fixture.calls.remove, ["u2"])
            compare(lastSnack(), "Участник исключён")
            compare(s.screen.removeTitle(""), "Исключить участника")
            fixture.failNext("remove", "remove_refused")
            s.screen.removeMember("u4")
            tryVerify(() => snacks.count === 2)
            compare(lastSnack(), "Не получилось исключить: проверьте сеть или права")
        }

        function test_leave() {
            const s = teamScreen("editor")
            mouseClick(find(s, "leaveButton"))
            tryVerify(() => s.leaveDialog.opened)
            compare(find(s.leaveDialog.contentItem, "dialogText").text,
                    "Доступ к общей базе пропадёт. Данные команды уйдут с этого устройства, вернётся своя база.")
            mouseClick(find(s.leaveDialog.contentItem, "yesButton"))
            tryVerify(() => snacks.count === 1)
            compare(lastSnack(), "Вы вышли из команды")
            fixture.failNext("leave", "network")
            s.screen.leave()
            tryVerify(() => snacks.count === 2)
            compare(lastSnack(), "Не получилось выйти: проверьте сеть")
        }

        function test_jobFunction() {
            const s = teamScreen("editor")
            compare(find(s, "jobLinkText").text, "Указать должность")
            mouseClick(find(s, "jobLink"))
            tryVerify(() => s.jobDialog.opened)
            s.jobDialog.fieldText = "  Оператор  "
            mouseClick(find(s.jobDialog.contentItem, "yesButton"))
            tryVerify(() => snacks.count === 1)
            compare(lastSnack(), "Должность: Оператор")
            compare(find(s, "jobLinkText").text, "Должность: Оператор")
            s.screen.saveJobFunction("")
            tryVerify(() => snacks.count === 2)
            compare(lastSnack(), "Должность убрана")
            compare(find(s, "jobLinkText").text, "Указать должность")
        }

        function test_theOwnJobFunctionComesFromTheList() {
            const rows = members()
            rows[0].job_function = "  Бухгалтер "
            fixture.setMembers(rows)
            fixture.setTeam("t1", "Бригада", "owner", "key", "team")
            const s = screen(1400)
            tryVerify(() => find(s, "jobLinkText").text === "Должность: Бухгалтер")
        }

        function test_baseTiles() {
            const s = teamScreen("editor")
            const own = find(s, "ownTile"), team = find(s, "teamTile")
            tryVerify(() => team.y > own.y + own.height / 2)
            compare(team.title, "Бригада")
            compare(team.subtitle, "Роль: Сотрудник")
            verify(team.active && !own.active)
            mouseClick(team)
            compare(fixture.calls.switch, undefined)
            mouseClick(own)
            tryVerify(() => snacks.count === 1)
            compare(fixture.calls.switch, ["own"])
            compare(lastSnack(), "Вы в своей базе")
        }
    }
}
