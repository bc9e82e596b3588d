import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Что горит": the agenda's items due now, this week and later, and the
// advisor's discrepancies in one line.
SectionCard {
    id: root
    property var vm
    readonly property var b: vm.burning
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)

    component AgendaLine: HoverRow {
        id: line
        property var modelData
        tappable: true
        onTapped: root.vm.openOrder(modelData.orderId)
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
            spacing: 10
            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(line.modelData.tone) }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                KitText { Layout.fillWidth: true; role: "label"; text: line.modelData.label; maximumLineCount: 1 }
                KitText { visible: text.length > 0; Layout.fillWidth: true; role: "caption"; colour: root.dim; text: line.modelData.orderTitle; maximumLineCount: 1 }
            }
            KitText { role: "caption"; styleWeight: 700; colour: Tones.of(line.modelData.tone); text: line.modelData.dueShort }
        }
    }

    // A row due now: the meta line, the sum awaited, and "Открыть" on hover.
    component NowLine: HoverRow {
        id: nowRow
        objectName: "burningNowLine"
        property var modelData
        tappable: true
        onTapped: root.vm.openOrder(modelData.orderId)
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 6
            anchors.rightMargin: 6 + nowDue.width + 10 + (openPill.visible ? openPill.width + 10 : 0)
            spacing: 10
            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(nowRow.modelData.tone) }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                KitText { Layout.fillWidth: true; role: "label"; text: nowRow.modelData.label; maximumLineCount: 1 }
                RowLayout {
                    visible: nowRow.modelData.meta.length > 0 || nowRow.modelData.await.length > 0
                    Layout.fillWidth: true
                    spacing: 0
                    // The sum awaited is read whole; the client before it gives way.
                    KitText { objectName: "nowMeta"; Layout.fillWidth: true; Layout.maximumWidth: implicitWidth + 1
                              role: "caption"; colour: root.dim; text: nowRow.modelData.meta; maximumLineCount: 1 }
                    KitText { objectName: "nowAwait"; visible: text.length > 0; Layout.minimumWidth: implicitWidth; elide: Text.ElideNone
                              role: "caption"; colour: "#F5A623"; text: nowRow.modelData.await; maximumLineCount: 1 }
                    Item { Layout.fillWidth: true }
                }
            }
        }
        // Takes its room only while shown, so the label keeps the width.
        HoverPillButton {
            id: openPill
            anchors.right: nowDue.left; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
            label: "Открыть"
            visible: opacity > 0
            opacity: nowRow.hovered ? 1 : 0
            active: nowRow.hovered
            Behavior on opacity { NumberAnimation { duration: 140 } }
            onTapped: root.vm.openOrder(nowRow.modelData.orderId)
        }
        KitText { id: nowDue; anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                  role: "caption"; styleWeight: 700; colour: Tones.of(nowRow.modelData.tone); text: nowRow.modelData.due; elide: Text.ElideNone }
    }

    // The list's rows, placed by their counts: runs of rows of one height,
    // [{top, h, n, counted}], so no row needs to be made, nor read back from
    // a layout, to know where it lies or how many fit.
    readonly property real rowSpacing: 2
    readonly property var lay: {
        const runs = []
        let y = 0
        function add(n, h, counted) {
            if (n <= 0)
                return null
            if (runs.length > 0)
                y += rowSpacing
            const r = { top: y, h: h, n: n, counted: counted }
            runs.push(r)
            y += n * h + (n - 1) * rowSpacing
            return r
        }
        const nNow = vm.burningNow.count, nWeek = vm.burningWeek.count, nLater = vm.burningLater.count
        return { now: add(nNow, 50, true), calm: add(nNow === 0 ? 1 : 0, 34, false),
                 weekHeader: add(nWeek > 0 ? 1 : 0, 28, false), week: add(nWeek, 40, true),
                 laterHeader: add(nLater > 0 ? 1 : 0, 30, false), later: add(vm.showLaterDeadlines ? nLater : 0, 40, true),
                 runs: runs, height: y }
    }
    // The height of the leading rows that fit in `room` whole: a list that
    // scrolls ends at a row's edge, not mid-line.
    function wholeRows(runs, room) {
        let h = 0
        for (let i = 0; i < runs.length; ++i) {
            const r = runs[i]
            if (r.top + r.h > room + 0.5)
                break
            const k = Math.min(r.n, Math.floor((room + 0.5 - r.top - r.h) / (r.h + rowSpacing)) + 1)
            h = r.top + (k - 1) * (r.h + rowSpacing) + r.h
        }
        return h > 0 ? h : room
    }
    // How many counted rows end below what `flick` shows: the list never
    // hides a row without saying so.
    function rowsBelow(runs, flick) {
        let n = 0
        const bottom = flick.contentY + flick.height + 0.5
        for (let i = 0; i < runs.length; ++i) {
            const r = runs[i]
            if (r.counted)
                n += r.n - Math.min(r.n, Math.max(0, Math.floor((bottom - r.top - r.h) / (r.h + rowSpacing)) + 1))
        }
        return n
    }
    // One group's rows at their place in the list: the group's view is the
    // part of it the list shows, scrolled with the list, so only those rows
    // are made.
    component AgendaGroup: ListView {
        id: group
        property var run: null
        readonly property real runTop: run ? run.top : 0
        readonly property real full: run ? run.n * run.h + (run.n - 1) * root.rowSpacing : 0
        readonly property real shownFrom: Math.max(0, Math.min(full, burningFlick.contentY - runTop))
        readonly property real shownTo: Math.max(0, Math.min(full, burningFlick.contentY + burningFlick.height - runTop))
        visible: run !== null && shownTo > shownFrom
        y: runTop + shownFrom; width: burningFlick.width; height: shownTo - shownFrom
        contentY: shownFrom
        // A reset of the rows puts the view back at its start: back to its place.
        onContentYChanged: if (contentY !== shownFrom) contentY = Qt.binding(() => group.shownFrom)
        interactive: false
        spacing: root.rowSpacing
        cacheBuffer: 0
        reuseItems: false
    }
    // The least height its content needs: the screen's layout never gives it less.
    readonly property real leastHeight: content.implicitHeight + 2 * padding
    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 10
        // Placed by anchors, not a RowLayout: a row whose items turn visible
        // while the page is hidden was left unarranged on Qt 6.4, its texts
        // piled at 0,0.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(burningTitle.implicitHeight, nowPill.height, burningRest.implicitHeight)
            KitText { id: burningTitle; anchors.verticalCenter: parent.verticalCenter; role: "heading"; text: "Что горит" }
            Rectangle {
                id: nowPill
                objectName: "burningNowPill"
                visible: (root.b.nowPill || "").length > 0
                anchors { left: burningTitle.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
                width: pill.implicitWidth + 14; height: pill.implicitHeight + 4
                radius: height / 2
                color: Theme.alpha("#FF5A6A", 0.16); border.width: 1; border.color: Theme.alpha("#FF5A6A", 0.34)
                KitText { id: pill; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: "#FF5A6A"; text: root.b.nowPill || "" }
            }
            KitText {
                id: burningRest
                objectName: "burningRest"
                visible: text.length > 0
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: Math.max(0, Math.min(implicitWidth, parent.width - (nowPill.visible ? nowPill.x + nowPill.width : burningTitle.width) - 10))
                horizontalAlignment: Text.AlignRight
                role: "caption"; colour: root.dim; text: root.b.restText || ""
            }
        }
        Item {
          id: burningArea
          visible: !root.b.empty
          Layout.fillWidth: true; Layout.fillHeight: true
          // At least two whole rows and, when more are below, the line saying so; the rest scrolls.
          readonly property real moreRoom: burningMore.implicitHeight + 4
          readonly property bool overflows: root.lay.height > height + 0.5
          Layout.minimumHeight: root.lay.height > 102 ? 102 + moreRoom : root.lay.height
          Flickable {
            id: burningFlick
            objectName: "burningList"
            width: parent.width; height: root.wholeRows(root.lay.runs, parent.height - (burningArea.overflows ? burningArea.moreRoom : 0))
            contentHeight: root.lay.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            AgendaGroup {
                run: root.lay.now
                model: root.vm.burningNow
                delegate: Item {
                    objectName: "burningNowRow"
                    required property var item
                    required property int index
                    width: burningFlick.width; height: 50
                    NowLine { width: parent.width; height: parent.height; modelData: parent.item }
                }
            }
            Row {
                objectName: "burningCalm"
                visible: root.lay.calm !== null
                y: root.lay.calm ? root.lay.calm.top : 0
                spacing: 8
                height: 34
                Icon { name: "circle-check"; size: 16; colour: "#23C98C"; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "body"; colour: Theme.textSecondary; text: "Сегодня ничего не горит"; anchors.verticalCenter: parent.verticalCenter }
            }
            RowLayout {
                visible: root.lay.weekHeader !== null
                y: root.lay.weekHeader ? root.lay.weekHeader.top : 0
                width: burningFlick.width; height: 28
                spacing: 10
                KitText { role: "kicker"; colour: root.dim; text: root.b.weekHeader || "" }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
            }
            AgendaGroup {
                run: root.lay.week
                model: root.vm.burningWeek
                delegate: AgendaLine { objectName: "burningWeekRow"; required property var item; modelData: item; width: burningFlick.width; height: 40 }
            }
            HoverRow {
                objectName: "laterHeader"
                visible: root.lay.laterHeader !== null
                y: root.lay.laterHeader ? root.lay.laterHeader.top : 0
                width: burningFlick.width; height: 30
                tappable: true
                onTapped: root.vm.toggleLaterDeadlines()
                RowLayout {
                    anchors.fill: parent; anchors.leftMargin: 2
                    spacing: 8
                    KitText { role: "kicker"; colour: root.dim; text: root.b.laterHeader || "" }
                    Icon { name: root.vm.showLaterDeadlines ? "chevron-up" : "chevron-down"; size: 14; colour: root.dim }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
                }
            }
            AgendaGroup {
                run: root.lay.later
                model: root.vm.showLaterDeadlines ? root.vm.burningLater : null
                delegate: AgendaLine { objectName: "burningLaterRow"; required property var item; modelData: item; width: burningFlick.width; height: 40 }
            }
          }
          KitText {
            id: burningMore
            objectName: "burningMore"
            visible: burningArea.overflows && text.length > 0
            y: burningFlick.height + 4
            width: parent.width
            role: "caption"; colour: root.dim; maximumLineCount: 1
            text: root.vm.moreBelowText(root.rowsBelow(root.lay.runs, burningFlick))
          }
        }
        KitText {
            objectName: "burningEmpty"
            visible: root.b.empty === true
            Layout.fillWidth: true
            role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Ближайших дедлайнов нет — чисто"
        }
        Item { visible: root.b.empty === true; Layout.fillHeight: true }
        Rectangle { visible: findings.visible; Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        HoverRow {
            id: findings
            objectName: "findingsLine"
            visible: (root.b.findings || "").length > 0
            Layout.fillWidth: true
            implicitHeight: findingRow.implicitHeight + 8
            tappable: true
            onTapped: root.vm.openFinance()
            RowLayout {
                id: findingRow
                anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Icon { name: "sparkles"; size: 16; colour: "#7B6BFF" }
                KitText { objectName: "findingsText"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.b.findings || ""; maximumLineCount: 2; wrapMode: Text.Wrap }
                Icon { name: "chevron-right"; size: 14; colour: root.dim }
            }
        }
    }
}
