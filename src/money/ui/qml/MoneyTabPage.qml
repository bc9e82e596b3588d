import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Orders
import Tarvolen.Shell

// The narrow layout's money page: one scrolling column of money blocks.
Item {
    id: root
    property alias state: vm
    readonly property var pg: vm.page
    signal schemeRequested()
    signal orderRequested(var orderId)
    onOrderRequested: (id) => { if (vm.hasOrder(id)) Screens.openPage("orderCard", { order: vm.orderRow(id) }) }
    function openOrdersWithoutFee() {
        const list = vm.ordersWithoutFee()
        if (list.length === 0)
            return
        // The sheet is a popup above every page, so it steps aside for the list.
        explain.close()
        Screens.openPage("orderList", { title: "Заказы без гонорара", orders: list })
    }
    MoneyTabPageState { id: vm; onExpenseRefused: (t) => Overlay.showToast(t) }
    Connections { target: Screens; function onPageClosed(key) { vm.pageClosed(key) } }
    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: vm.loading }
    ColumnLayout {
        anchors.fill: parent; anchors.margins: 12
        visible: !vm.loading
        spacing: 12
        SegmentedSwitch {
            Layout.fillWidth: true
            options: [{ value: 0, label: "Деньги", icon: "wallet" }, { value: 1, label: "Выполнение", icon: "list-checks" }]
            value: vm.view
            onChanged: (v) => vm.view = v
        }
        Flickable {
            id: flick
            objectName: "moneyList"
            visible: vm.view === 0
            Layout.fillWidth: true; Layout.fillHeight: true
            contentHeight: list.implicitHeight + 24
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            PullRefreshIndicator { objectName: "refreshIndicator"; flickable: flick; refreshing: vm.refreshing; onRefresh: vm.refresh() }
            Column {
                id: list
                width: parent.width; spacing: 12
                StaggeredEntrance { index: 0; width: parent.width; implicitHeight: netTile.implicitHeight
                MoneyCard {
                    id: netTile
                    objectName: "netTile"
                    width: parent.width
                    tappable: true
                    onTapped: explain.open()
                    RowLayout { width: parent.width
                        // Two lines beside a wide margin tag rather than «ЧИСТЫМИ ЗА ВСЁ ВР…».
                        KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2; text: "ЧИСТЫМИ ЗА ВСЁ ВРЕМЯ" }
                        ColorTag { visible: root.pg.marginShown === true; text: root.pg.marginText || ""; colour: Tones.of(root.pg.netTone) } }
                    AnimatedMoneyText { objectName: "netFigure"; width: parent.width; role: "displayLarge"; styleWeight: 800; colour: Tones.of(root.pg.netTone || "green"); amount: root.pg.net || 0 }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "доход − расход по всем заказам" }
                    RowLayout { width: parent.width
                        Repeater { model: [["Доход", root.pg.incomeText, "green"], ["Расход", root.pg.expenseText, "red"], ["Ждут оплаты", root.pg.receivableCompact, "primary"]]
                            Column { required property var modelData; Layout.fillWidth: true
                                KitText { role: "caption"; colour: Theme.textSecondary; text: modelData[0] }
                                ToneText { role: "label"; styleWeight: 700; tone: modelData[2]; text: modelData[1] || "" } } } }
                    IncomeExpenseBar { width: parent.width; weights: root.pg.netBar || [0, 1000] }
                } }
                StaggeredEntrance { index: 1; width: parent.width; implicitHeight: nowBlock.implicitHeight
                Column { id: nowBlock; width: parent.width; spacing: 12
                SectionLabel { title: "Сейчас в работе" }
                RowLayout {
                    width: parent.width; spacing: 10
                    MoneyCard { Layout.fillWidth: true; Layout.preferredWidth: 55; Layout.fillHeight: true
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "kicker"; colour: Theme.textSecondary; text: "В РАБОТЕ" }
                        KitText { role: "heading"; styleWeight: 800; text: root.pg.activeText || "" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.pg.activeCaption || "" } }
                    MoneyCard { Layout.fillWidth: true; Layout.preferredWidth: 45; Layout.fillHeight: true
                        tappable: root.pg.hasDebtors === true; onTapped: debtors.open()
                        // The kicker wraps in a narrow tile rather than running past it.
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "kicker"; colour: Theme.textSecondary; text: "ЖДУТ ОПЛАТЫ" }
                        KitText { role: "heading"; styleWeight: 800; colour: "#F5A623"; text: root.pg.receivableText || "" }
                        KitText { role: "caption"; colour: Theme.textSecondary; text: root.pg.receivableCaption || "" }
                        KitText { visible: (root.pg.overdueText || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: "#FF5A6A"; text: root.pg.overdueText || "" } }
                } } }
                SectionLabel { title: "Деньги на руках" }
                StaggeredEntrance { index: 2; width: parent.width; implicitHeight: cashCard.implicitHeight
                MoneyCard {
                    id: cashCard
                    width: parent.width
                    AnimatedMoneyText { objectName: "receivedFigure"; width: parent.width; role: "displayLarge"; styleWeight: 800; colour: Tones.of(root.pg.receivedTotalTone || "secondary"); amount: root.pg.receivedTotal || 0 }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "получено по платежам · за всё время" }
                    Rectangle { width: parent.width; height: 1; color: Theme.hairline }
                    Repeater { model: root.pg.cashRows || []
                        // Inside a layout the ring would take a place of its own: the row and the cell below sit in plain items.
                        Item { required property var modelData; width: parent.width; implicitHeight: cashRow.implicitHeight
                            // Tab, Space or Enter and a screen reader run it as the tap does.
                            activeFocusOnTab: modelData.opens; Accessible.role: modelData.opens ? Accessible.Button : Accessible.StaticText; Accessible.name: modelData.label + " " + modelData.value
                            Accessible.onPressAction: { if (modelData.opens) debtors.open() }
                            Keys.onSpacePressed: { if (modelData.opens) debtors.open() }
                            Keys.onReturnPressed: { if (modelData.opens) debtors.open() }
                            Keys.onEnterPressed: { if (modelData.opens) debtors.open() }
                            FocusRing { }
                            LabelRow { id: cashRow; label: modelData.label; value: modelData.value + (modelData.chevron ? "  ›" : ""); tone: modelData.tone
                                TapHandler { enabled: modelData.opens; onTapped: debtors.open() } } } }
                    KitText { visible: (root.pg.cashHint || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.pg.cashHint || "" }
                } }
                StaggeredEntrance { index: 3; width: parent.width; implicitHeight: chartCard.implicitHeight
                MoneyCard {
                    id: chartCard
                    width: parent.width
                    RowLayout { width: parent.width; KitText { Layout.fillWidth: true; role: "label"; text: "Признано и получено" } KitText { role: "caption"; colour: Theme.textSecondary; text: "6 месяцев" } }
                    PairedBars { objectName: "monthChart"; visible: root.pg.chartShown === true; width: parent.width; height: 142; grid: false; tracks: true; barWidth: 7; barRadius: 2; rangeTop: root.pg.chartTop || 0; first: root.pg.chartRecognised || []; second: root.pg.chartReceived || []; firstColour: "#7B6BFF"; secondColour: "#23C98C"; labels: root.pg.chartLabels || [] }
                    Row {
                        objectName: "chartLegend"
                        visible: root.pg.chartShown === true
                        spacing: 16
                        Repeater {
                            model: [["Признано", "#7B6BFF"], ["Получено", "#23C98C"]]
                            Row {
                                required property var modelData
                                spacing: 6
                                Item { width: 10; height: 10; anchors.verticalCenter: parent.verticalCenter
                                    Rectangle { anchors.centerIn: parent; width: 14; height: 14; radius: 7; color: Theme.alpha(parent.parent.modelData[1], 0.25) }
                                    Rectangle { anchors.centerIn: parent; width: 8; height: 8; radius: 4; color: parent.parent.modelData[1] } }
                                KitText { role: "caption"; colour: Theme.textSecondary; text: parent.modelData[0] }
                            }
                        }
                    }
                    KitText { visible: root.pg.chartShown !== true; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "График оживёт с первым заказом и платежом: индиго — заработанное по сроку проекта, зелёное — деньги на руках." }
                } }
                SectionLabel { title: "Налоги и экономика" }
                StaggeredEntrance { index: 4; width: parent.width; implicitHeight: taxCard.implicitHeight
                MoneyCard {
                    id: taxCard
                    objectName: "taxCard"
                    width: parent.width
                    tappable: true; onTapped: root.schemeRequested()
                    RowLayout { width: parent.width; KitText { Layout.fillWidth: true; role: "label"; text: "Налоги" } ColorTag { text: (root.pg.tax ? root.pg.tax.shortName : "") + " ›"; colour: Theme.accentBright } }
                    KitText { visible: root.pg.tax && root.pg.tax.off; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Налоги не считаются. Настройте схему — резерв, лимиты и сроки посчитаются сами." }
                    Column { visible: root.pg.tax && !root.pg.tax.off; width: parent.width; spacing: 8
                        LabelRow { label: "Отложить на налог"; value: root.pg.tax ? root.pg.tax.totalText : ""; tone: root.pg.tax ? root.pg.tax.totalTone : "primary"; bold: true }
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.pg.tax ? root.pg.tax.caption : "" }
                        Repeater { model: root.pg.tax ? root.pg.tax.lines : []; LabelRow { required property var modelData; label: modelData.label; value: modelData.amountText; tone: modelData.tone } }
                        Column { visible: root.pg.tax && root.pg.tax.hasLimit; width: parent.width; spacing: 4
                            LabelRow { label: root.pg.tax ? root.pg.tax.limitLabel : ""; value: root.pg.tax ? root.pg.tax.limitPercent : ""; tone: root.pg.tax ? root.pg.tax.limitPercentTone : "secondary" }
                            FillBar { width: parent.width; height: 5; fill: root.pg.tax ? root.pg.tax.limitFill : 0; fillColour: Tones.of(root.pg.tax ? root.pg.tax.limitTone : "green") }
                            ToneText { role: "caption"; tone: root.pg.tax ? root.pg.tax.limitBaseTone : "secondary"; text: root.pg.tax ? root.pg.tax.limitBase : "" } }
                        ToneText { visible: root.pg.tax && root.pg.tax.nextPayment !== ""; width: parent.width; role: "caption"; tone: root.pg.tax ? (root.pg.tax.nextTone || "secondary") : "secondary"; text: root.pg.tax ? root.pg.tax.nextPayment : "" }
                        Repeater { model: root.pg.tax ? root.pg.tax.warnings : []
                            Rectangle { required property var modelData; width: parent.width; height: wt.implicitHeight + 16; radius: 12; color: Theme.alpha("#F5A623", 0.12); border.width: 1; border.color: Theme.alpha("#F5A623", 0.4)
                                KitText { id: wt; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; role: "caption"; text: modelData } } }
                    }
                } }
                StaggeredEntrance { index: 5; width: parent.width; implicitHeight: economyCard.implicitHeight
                MoneyCard {
                    id: economyCard
                    width: parent.width
                    KitText { role: "label"; text: "Экономика дела" }
                    GridLayout { width: parent.width; columns: 2; columnSpacing: 10; rowSpacing: 10
                        Repeater { model: root.pg.economy || []
                            Item { required property var modelData; Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: economyCell.implicitHeight
                                function openBusiness() { vm.loadBusinessExpenses(); business.open() }
                                // Tab, Space or Enter and a screen reader run it as the tap does.
                                activeFocusOnTab: modelData.opens; Accessible.role: modelData.opens ? Accessible.Button : Accessible.StaticText; Accessible.name: modelData.label + " " + modelData.value
                                Accessible.onPressAction: { if (modelData.opens) openBusiness() }
                                Keys.onSpacePressed: { if (modelData.opens) openBusiness() }
                                Keys.onReturnPressed: { if (modelData.opens) openBusiness() }
                                Keys.onEnterPressed: { if (modelData.opens) openBusiness() }
                                FocusRing { }
                                Column { id: economyCell; width: parent.width
                                    KitText { objectName: "economyLabel"; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; role: "caption"; colour: Theme.textSecondary; text: modelData.label }
                                    ToneText { width: parent.width; role: "label"; styleWeight: 800; tone: modelData.tone; text: modelData.value + (modelData.opens ? " ›" : "") }
                                    KitText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.caption }
                                    TapHandler { enabled: modelData.opens; onTapped: economyCell.parent.openBusiness() } } } } }
                } }
                SectionLabel { title: "Прогноз и анализ" }
                StaggeredEntrance { index: 6; width: parent.width; implicitHeight: forecastCard.implicitHeight
                MoneyCard {
                    id: forecastCard
                    width: parent.width
                    RowLayout { width: parent.width; KitText { Layout.fillWidth: true; role: "label"; wrapMode: Text.Wrap; text: "На счёт до конца месяца" } ColorTag { text: "оценка"; colour: Theme.textSecondary
                        activeFocusOnTab: true; Accessible.role: Accessible.Button; Accessible.name: text; Accessible.onPressAction: explain.open()
                        Keys.onSpacePressed: explain.open(); Keys.onReturnPressed: explain.open(); Keys.onEnterPressed: explain.open(); FocusRing { }
                        TapHandler { onTapped: explain.open() } } }
                    AnimatedMoneyText { objectName: "forecastFigure"; width: parent.width; role: "displayLarge"; styleWeight: 800; colour: Tones.of(root.pg.forecastTone || "primary"); amount: root.pg.forecast || 0 }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "уже пришло плюс обещанные платежи" }
                    KitText { visible: root.pg.forecastEmpty === true; height: 52; width: parent.width; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Появится с первым платежом или обещанием оплаты" }
                    ForecastCurve { visible: root.pg.forecastEmpty !== true; width: parent.width; height: 52; curve: root.pg.forecastCurve || ({}); colour: Tones.of(root.pg.forecastSignTone || "green") }
                    RowLayout { width: parent.width
                        Repeater { model: root.pg.forecastCells || []
                            Column { required property var modelData; Layout.fillWidth: true
                                KitText { role: "caption"; colour: Theme.textSecondary; text: modelData.label }
                                ToneText { role: "label"; styleWeight: 700; tone: modelData.cell.tone; text: modelData.cell.text } } } }
                } }
                StaggeredEntrance { index: 7; width: parent.width; implicitHeight: analysisCard.implicitHeight
                MoneyCard {
                    id: analysisCard
                    width: parent.width
                    caption: "АНАЛИЗ ДЕЛА"
                    KitText { width: parent.width; wrapMode: Text.Wrap; role: "label"; text: root.pg.analysisSummary || "" }
                    Repeater { model: root.pg.advice || []
                        Row { required property var modelData; width: parent.width; spacing: 8
                            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(modelData.tone); y: 6 }
                            KitText { width: parent.width - 15; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: modelData.text } } }
                } }
                SectionLabel { title: "По проектам"; badge: vm.projectCount > 0 ? String(vm.projectCount) : ""; colour: Theme.accentColor }
                Repeater {
                    model: vm.projectRows
                    Item {
                        id: projectEntry
                        required property var row
                        required property int index
                        readonly property var modelData: row
                        objectName: "project_" + index
                        width: list.width; height: projectCard.implicitHeight
                    StaggeredEntrance { index: 8 + projectEntry.index; anchors.fill: parent
                    MoneyCard {
                        id: projectCard
                        width: list.width
                        tappable: true; onTapped: root.orderRequested(modelData.orderId)
                        RowLayout { width: parent.width; spacing: 10
                            InitialsAvatar { name: modelData.avatarName; size: 40 }
                            Column { Layout.fillWidth: true
                                KitText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.title }
                                KitText { visible: modelData.client !== ""; width: parent.width; role: "caption"; colour: Theme.textSecondary; text: modelData.client } }
                            ToneText { role: "label"; styleWeight: 700; tone: modelData.tone; text: modelData.profitText } }
                        IncomeExpenseBar { width: parent.width; weights: modelData.bar }
                        Row { spacing: 14
                            KitText { role: "caption"; colour: Theme.textSecondary; text: "● " + modelData.incomeText }
                            KitText { role: "caption"; colour: Theme.textSecondary; text: "● " + modelData.expenseText } }
                    } } }
                }
                Column {
                    visible: vm.projectCount === 0
                    width: parent.width; spacing: 8
                    KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "heading"; text: "Здесь появятся финансы по проектам" }
                    KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Скажите ассистенту «создай заказ…» — доход, расход и прибыль посчитаются сами." }
                }
                // The results card's tile comes from the achievements screens when the app has them.
                Loader {
                    objectName: "shareResultsSlot"
                    width: parent.width
                    readonly property url tileUrl: Screens.urlFor("shareResultsTile")
                    active: tileUrl.toString() !== ""
                    source: tileUrl
                }
            }
        }
        // Made on first use and kept, so switching back and forth keeps both views' figures.
        Loader {
            objectName: "statusPanel"
            visible: vm.view === 1
            active: vm.view === 1 || item !== null
            Layout.fillWidth: true; Layout.fillHeight: true
            sourceComponent: StatusStatsPanel {}
        }
    }
    MoneySheet { id: debtors; kicker: "ДЕБИТОРКА"; heading: "Кто должен"; headingValue: root.pg.receivableText || ""
        footnote: "Возраст долга — дни с обещанной даты платежа. Активный заказ без платежей числится в ожидании целиком."
        Repeater { model: root.pg.debtors || []
            LabelRow { required property var modelData; label: modelData.name + "\n" + modelData.line; value: modelData.owedText
                TapHandler { enabled: vm.hasOrder(modelData.orderId); onTapped: { debtors.close(); root.orderRequested(modelData.orderId) } } } } }
    MoneySheet { id: business; kicker: "ПОСТОЯНКА"; heading: "Расходы бизнеса"
        footnote: vm.businessExpenses.count > 0 ? "Удалить строку — долгий тап" : ""
        KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Не привязаны к заказам: аренда, подписки, связь. Входят в «Расходы» и точку безубыточности." }
        KitText { visible: vm.businessExpenses.count === 0; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Пока пусто. Скажите ассистенту «аренда студии за июль 30000» или добавьте вручную." }
        Repeater { model: vm.businessExpenses
            LabelRow { required property var row; readonly property var modelData: row; label: modelData.title + "\n" + modelData.subtitle; value: modelData.amountText
                TapHandler { onLongPressed: vm.deleteBusinessExpense(modelData.id) } } }
        AccentButton { icon: "plus"; label: "Добавить расход"; onTapped: if (vm.mayChangeMoney()) businessDialog.open() } }
    MoneySheet { id: explain; kicker: "КАК СЧИТАЮТСЯ ДЕНЬГИ"; heading: "Ваши деньги и чужие"
        footnote: "Складываются только платежи с датой: полученные и обещанные. Средние за прошлые месяцы сюда не входят — из-за них карточка обещала вдвое больше, чем месяц способен принести. Просроченные обещания стоят отдельной строкой и в эту сумму не включены."
        KitText { width: parent.width; wrapMode: Text.Wrap; text: "БЮДЖЕТ КЛИЕНТА — вся сумма, которую он переводит. ГОНОРАР — ваша работа в этой сумме. Разница между ними ТРАНЗИТ: деньги на площадку, технику, подрядчиков. Транзит проходит через ваш счёт, но доходом не является и в налог не попадает." }
        KitText { objectName: "explainExample"; width: parent.width; wrapMode: Text.Wrap; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.pg.explainExample || "" }
        Rectangle { width: parent.width; height: 1; color: Theme.hairline }
        Repeater { model: root.pg.explainDefinitions || []
            KitText { required property var modelData; required property int index; objectName: "explainDefinition_" + index; width: parent.width; wrapMode: Text.Wrap; text: modelData } }
        Rectangle { width: parent.width; height: 1; color: Theme.hairline }
        Repeater { model: root.pg.explainRows || []; LabelRow { required property var modelData; label: modelData.label; value: modelData.value; bold: modelData.bold; tone: modelData.bold ? "primary" : "secondary" } }
        KitText { objectName: "feeMissingNote"; visible: (root.pg.feeMissingNote || "") !== ""; width: parent.width; wrapMode: Text.Wrap; colour: "#F5A623"; text: (root.pg.feeMissingNote || "") + "  ›"
            TapHandler { onTapped: root.openOrdersWithoutFee() } }
        KitText { role: "kicker"; colour: Theme.textSecondary; text: "НА СЧЁТ ДО КОНЦА МЕСЯЦА — только деньги с датой" }
        Repeater { model: root.pg.explainCash || []; LabelRow { required property var modelData; label: modelData.label; value: modelData.value; tone: "secondary" } }
        Rectangle { width: parent.width; height: 1; color: Theme.hairline }
        LabelRow { label: root.pg.explainTotal ? root.pg.explainTotal.label : ""; value: root.pg.explainTotal ? root.pg.explainTotal.value : ""; bold: true } }
    ExpenseDialog { id: businessDialog; heading: "Расход бизнеса"; categories: vm.businessCategories()
        onSaveRequested: (c, t, a) => { vm.saveBusinessExpense(c, t, a); close() } }
}
