import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Shell

// The overview: profit ladder, cash, break-even; debts and the chart; months and earnings.
Flickable {
    id: root
    property var state
    readonly property var ov: state ? state.overview : ({})
    readonly property bool wide: width >= 1080
    readonly property bool extraWide: width >= 1500
    signal addExpense()
    signal openOrder(var orderId)
    contentHeight: content.implicitHeight + 8
    clip: true
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: content
        width: root.width
        spacing: 16

        // Row 1.
        GridLayout {
            width: parent.width
            columns: root.wide ? 2 : 1
            columnSpacing: 16; rowSpacing: 16
            MoneyCard {
                id: ladderCard
                objectName: "profitLadder"
                Layout.fillWidth: true; Layout.preferredWidth: 7; Layout.fillHeight: root.wide
                RowLayout {
                    width: parent.width
                    spacing: 36
                    Column {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        Layout.maximumWidth: 640
                        spacing: 10
                        Row {
                            spacing: 10
                            KitText { role: "kicker"; colour: Theme.textSecondary; text: "ПРИБЫЛЬ ЗА ЭТОТ МЕСЯЦ" }
                            ColorTag { visible: root.ov.ladder.trendShown; anchors.verticalCenter: parent.verticalCenter; text: (root.ov.ladder.trendUp ? "▲" : "▼") + (root.ov.ladder.trendText !== "" ? " " + root.ov.ladder.trendText : ""); colour: root.ov.ladder.trendUp ? "#23C98C" : "#FF5A6A" }
                        }
                        ToneText { objectName: "profitFigure"; role: "displayLarge"; styleSize: 34; styleWeight: 800; tone: root.ov.ladder.profitTone; text: root.ov.ladder.profitText; width: parent.width }
                        KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "операционная прибыль — что осталось после проектных и постоянных расходов, до налога" }
                        KitText { visible: text !== ""; role: "caption"; colour: Theme.textSecondary; text: root.ov.ladder.previousText }
                        Repeater {
                            model: root.ov.ladder.rows
                            Column {
                                required property var modelData
                                width: parent.width
                                spacing: 4
                                RowLayout {
                                    width: parent.width
                                    KitText { Layout.fillWidth: true; role: "body"; colour: modelData.total ? Theme.textPrimary : Theme.textSecondary; text: modelData.label }
                                    ToneText { role: "label"; styleSize: modelData.total ? 16 : 14; styleWeight: modelData.total ? 800 : 600; tone: modelData.tone; text: modelData.amountText }
                                }
                                FillBar { width: parent.width; height: 5; fill: modelData.fill; fillColour: Tones.of(modelData.tone); fillOpacity: 0.65 }
                                KitText { visible: modelData.note !== ""; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: modelData.note }
                            }
                        }
                        Row {
                            visible: root.ov.ladder.feeMissingText !== ""
                            width: parent.width; spacing: 8
                            Icon { name: "triangle-alert"; size: 14; colour: "#F5A623" }
                            KitText { width: parent.width - 22; role: "caption"; colour: "#F5A623"; wrapMode: Text.Wrap; text: root.ov.ladder.feeMissingText }
                        }
                        Row {
                            width: parent.width; spacing: 8
                            Icon { name: "info"; size: 14; colour: Theme.textSecondary }
                            KitText { width: parent.width - 22; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Налог в лестницу не вписан: он считается от ПОЛУЧЕННЫХ денег, а не от признанных. Вкладка «Налоги»." }
                        }
                    }
                    Column {
                        objectName: "whereMoneyWent"
                        visible: root.extraWide
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        spacing: 12
                        KitText { role: "kicker"; colour: Theme.textSecondary; text: "КУДА УШЛИ ДЕНЬГИ · ЭТОТ МЕСЯЦ" }
                        StackedBar { visible: root.ov.went.has; width: parent.width; bar: root.ov.went.bar }
                        RankedBarList { visible: root.ov.went.has; width: parent.width; items: root.ov.went.categories; maxRows: 5; restLabel: "Остальное"; compactValues: true }
                        KitText { visible: !root.ov.went.has; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "В этом месяце расходов не записано. Скажите ассистенту «аренда студии 40000» — строка появится здесь и в прибыли." }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true; Layout.preferredWidth: 3; Layout.fillHeight: root.wide
                Layout.alignment: Qt.AlignTop
                spacing: 16
                MoneyCard {
                    objectName: "cashCard"
                    Layout.fillWidth: true
                    caption: "КАССА"
                    ToneText { objectName: "cashFigure"; role: "display"; styleWeight: 800; tone: "green"; text: root.ov.cash.receivedText; width: parent.width }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "пришло на счёт в этом месяце" }
                    StackedBar { visible: root.ov.cash.transitShown; width: parent.width; bar: root.ov.cash.transitBar; barHeight: 8 }
                    Rectangle { width: parent.width; height: 1; color: Theme.hairline }
                    LabelRow { label: "Признано за месяц"; value: root.ov.cash.recognisedText }
                    KitText { width: parent.width; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); wrapMode: Text.Wrap; text: "по начислению: заработано по срокам проектов, независимо от того, дошли ли деньги. С кассой выше не совпадает и не обязано." }
                    LabelRow { label: "Обещано до конца месяца"; value: root.ov.cash.promisedText; tone: "secondary" }
                    LabelRow { visible: root.ov.cash.payDelayText !== ""; label: "Платят в среднем за"; value: root.ov.cash.payDelayText; tone: "secondary" }
                }
                MoneyCard {
                    objectName: "breakEvenCard"
                    Layout.fillWidth: true; Layout.fillHeight: root.wide
                    caption: "БЕЗУБЫТОЧНОСТЬ"
                    Column {
                        visible: root.ov.breakEven.has === true
                        width: parent.width; spacing: 10
                        KitText { role: "display"; styleWeight: 800; text: root.ov.breakEven.text || "" }
                        KitText { role: "caption"; colour: Theme.textSecondary; text: "нужно зарабатывать в месяц, чтобы выйти в ноль" }
                        FillBar { width: parent.width; height: 8; fill: root.ov.breakEven.fill || 0; fillColour: root.ov.breakEven.closed ? "#23C98C" : "#F5A623" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 4; colour: Theme.textSecondary; text: root.ov.breakEven.statusText || "" }
                        LabelRow { label: "Постоянные расходы, в среднем"; value: root.ov.breakEven.fixedText || "" }
                        LabelRow { visible: (root.ov.breakEven.moreText || "") !== ""; label: "Это ещё примерно"; value: root.ov.breakEven.moreText || "" }
                    }
                    Column {
                        visible: root.ov.breakEven.has !== true
                        width: parent.width; spacing: 10
                        KitText { role: "heading"; text: "Не с чего считать" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Заведите постоянные расходы — аренду, подписки, связь. Без них неизвестно, сколько дело обязано заработать, чтобы выйти в ноль." }
                        LinkButton { objectName: "addFixedExpense"; icon: "plus"; label: "Добавить постоянный расход"; onTapped: root.addExpense() }
                    }
                }
            }
        }

        // Row 2.
        GridLayout {
            width: parent.width
            columns: root.wide ? 2 : 1
            columnSpacing: 16; rowSpacing: 16
            ReceivablesCard {
                Layout.fillWidth: true; Layout.preferredWidth: 4
                // Side by side the two cards share a row at least 360 high; a longer
                // list of debtors makes the row taller rather than running past the card.
                Layout.preferredHeight: root.wide ? Math.max(360, implicitHeight) : implicitHeight
                data_: root.ov.receivables
                scrolls: root.wide
                onOpenOrder: (id) => root.openOrder(id)
            }
            MoneyCard {
                objectName: "cashChart"
                Layout.fillWidth: true; Layout.preferredWidth: 6
                Layout.preferredHeight: root.wide ? 360 : 260
                Layout.fillHeight: root.wide
                caption: "ПРИШЛО НА СЧЁТ ПРОТИВ ПРИЗНАННОГО"
                Row {
                    spacing: 14
                    Row { spacing: 6; Rectangle { width: 14; height: 3; color: "#23C98C"; anchors.verticalCenter: parent.verticalCenter } KitText { role: "caption"; colour: Theme.textSecondary; text: "касса" } }
                    Row { spacing: 6; Rectangle { width: 14; height: 3; color: "#F5A623"; anchors.verticalCenter: parent.verticalCenter } KitText { role: "caption"; colour: Theme.textSecondary; text: "признано" } }
                }
                PairedBars {
                    visible: root.ov.cashChart.has
                    width: parent.width
                    height: Math.max(80, (root.wide ? 360 : 260) - 36 * 2 - 60)
                    first: root.ov.cashChart.cash; second: root.ov.cashChart.recognised
                    firstColour: "#23C98C"; secondColour: "#F5A623"
                    valueLabels: root.ov.cashChart.valueLabels
                    labels: root.ov.cashChart.labels
                }
                KitText { visible: !root.ov.cashChart.has; colour: Theme.textSecondary; text: "Платежей ещё не было" }
            }
        }

        // Row 3.
        GridLayout {
            width: parent.width
            columns: root.wide ? 2 : 1
            columnSpacing: 16; rowSpacing: 16
            MonthsTable { Layout.fillWidth: true; Layout.preferredWidth: 6; Layout.fillHeight: root.wide; table: root.ov.months }
            MoneyCard {
                objectName: "earnings"
                Layout.fillWidth: true; Layout.preferredWidth: 4; Layout.fillHeight: root.wide
                Row { spacing: 8; KitText { role: "kicker"; colour: Theme.textSecondary; text: "НА ЧЁМ ЗАРАБАТЫВАЕМ" } KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "за всё время" } }
                KitText { role: "caption"; colour: Theme.textSecondary; text: "Прибыль заказа = гонорар минус его расходы" }
                Repeater {
                    model: root.ov.earnings
                    HoverRow {
                        id: er
                        required property var modelData
                        required property int index
                        objectName: "earning_" + index
                        width: parent.width
                        tappable: true
                        onTapped: root.openOrder(modelData.orderId)
                        Column {
                            width: parent.width; spacing: 5
                            RowLayout { width: parent.width
                                KitText { Layout.fillWidth: true; text: er.modelData.title; elide: Text.ElideRight; maximumLineCount: 1 }
                                ToneText { role: "label"; styleWeight: 800; tone: er.modelData.tone; text: er.modelData.profitText } }
                            FillBar { width: parent.width; height: 6; fill: er.modelData.fill; fillColour: Tones.of(er.modelData.tone); fillOpacity: 0.7 }
                            RowLayout { width: parent.width; spacing: 8
                                KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: er.modelData.caption; elide: Text.ElideRight }
                                // Shown only under the pointer, as a hint that the row opens its order.
                                KitText { objectName: "openOrderHint"; role: "caption"; colour: "#7B6BFF"; text: "открыть заказ"
                                    opacity: er.hovered ? 1 : 0
                                    Behavior on opacity { NumberAnimation { duration: 140 } } } }
                        }
                    }
                }
                KitText { visible: root.ov.earnings.length === 0; colour: Theme.textSecondary; text: "Заказов с доходом пока нет" }
            }
        }
        // The results card's tile comes from the achievements screens when the app has them.
        Loader {
            objectName: "shareResultsSlot"
            width: root.wide ? Math.min(parent.width, 560) : parent.width
            readonly property url tileUrl: Screens.urlFor("shareResultsTile")
            active: tileUrl.toString() !== ""
            source: tileUrl
        }
        Item { width: 1; height: 8 }
    }
}
