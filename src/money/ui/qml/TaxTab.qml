import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Налоги": what to set aside, the regime and its limit, the calendar, what-if.
Flickable {
    id: root
    property var state
    readonly property var tx: state ? state.taxTab : ({})
    readonly property bool twoColumns: width >= 1080
    readonly property bool withBase: width >= 1500 && !tx.off
    signal openScheme()
    contentHeight: grid.implicitHeight + 8
    clip: true
    ScrollBar.vertical: ScrollBar {}

    GridLayout {
        id: grid
        width: root.width
        columns: root.twoColumns ? 2 : 1
        columnSpacing: 16; rowSpacing: 16
        ColumnLayout {
            Layout.fillWidth: true; Layout.preferredWidth: 6; Layout.alignment: Qt.AlignTop
            spacing: 16
            MoneyCard {
                objectName: "setAsideCard"
                Layout.fillWidth: true
                caption: "СКОЛЬКО ОТЛОЖИТЬ"
                Column {
                    visible: root.tx.off === true
                    width: parent.width; spacing: 10
                    KitText { role: "heading"; text: "Налоги не считаются" }
                    KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "В схеме выбран режим «не считать». Включите режим в мастере — приложение начнёт откладывать резерв с каждой оплаты." }
                    LinkButton { icon: "settings-2"; label: "Выбрать режим"; onTapped: root.openScheme() }
                }
                RowLayout {
                    visible: root.tx.off !== true
                    width: parent.width; spacing: 36
                    Column {
                        Layout.fillWidth: true; Layout.maximumWidth: 640; Layout.alignment: Qt.AlignTop
                        spacing: 10
                        KitText { objectName: "taxTotal"; role: "display"; styleSize: 32; styleWeight: 800; text: root.tx.totalText || "" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.tx.baseLine || "" }
                        Repeater {
                            model: root.tx.lines || []
                            Column {
                                required property var modelData
                                width: parent.width
                                RowLayout { width: parent.width
                                    KitText { Layout.fillWidth: true; text: modelData.label; elide: Text.ElideRight; maximumLineCount: 1 }
                                    KitText { role: "label"; styleWeight: 700; text: modelData.amountText } }
                                KitText { visible: modelData.note !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: modelData.note }
                            }
                        }
                        Rectangle { visible: (root.tx.warnings || []).length > 0; width: parent.width; height: 1; color: Theme.hairline }
                        Repeater {
                            model: root.tx.warnings || []
                            Row { required property var modelData; width: parent.width; spacing: 8
                                Icon { name: "triangle-alert"; size: 15; colour: "#F5A623" }
                                KitText { width: parent.width - 24; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: modelData } }
                        }
                    }
                    Column {
                        objectName: "basePanel"
                        visible: root.withBase
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        spacing: 10
                        KitText { role: "kicker"; colour: Theme.textSecondary; text: "ОТКУДА БАЗА · С 1 ЯНВАРЯ" }
                        Column {
                            visible: root.tx.hasBase === true
                            width: parent.width; spacing: 10
                            KitText { role: "heading"; styleSize: 20; styleWeight: 800; text: root.tx.baseText || "" }
                            StackedBar { width: parent.width; bar: root.tx.baseBar || ({}) }
                            KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Чем больше доля компаний, тем выше средняя ставка: с их денег налог считается по повышенной." }
                            Rectangle { width: parent.width; height: 1; color: Theme.hairline }
                            LabelRow { label: "Пришло на счёт за год"; value: root.tx.receivedYearText || ""; tone: "green" }
                            LabelRow { label: "из них транзит клиентов"; value: root.tx.transitYearText || ""; tone: "secondary" }
                            KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Транзит — деньги клиента на реквизит, площадку и подрядчиков. Они проходят через счёт, но доходом не являются и в базу не идут." }
                        }
                        KitText { visible: root.tx.hasBase !== true; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Базы пока нет: налог считается от ПОЛУЧЕННЫХ денег, а платежей в этом году ещё не было." }
                    }
                }
            }
            MoneyCard {
                objectName: "paymentsCard"
                Layout.fillWidth: true; Layout.maximumWidth: 700
                caption: "БЛИЖАЙШИЕ ПЛАТЕЖИ"
                spacing: 12
                Repeater {
                    model: root.tx.payments || []
                    TaxPaymentTile { required property var modelData; width: Math.min(parent.width, 640); tile: modelData }
                }
                KitText { visible: (root.tx.payments || []).length === 0; colour: Theme.textSecondary; text: "Сроков по этому режиму нет" }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true; Layout.preferredWidth: 4; Layout.alignment: Qt.AlignTop
            spacing: 16
            MoneyCard {
                objectName: "regimeCard"
                Layout.fillWidth: true
                RowLayout { width: parent.width
                    KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "РЕЖИМ И СТАТУС" }
                    LinkButton { icon: "settings-2"; label: "Мастер схемы"; onTapped: root.openScheme() } }
                KitText { objectName: "regimeTitle"; width: parent.width; role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: root.tx.regimeTitle || "" }
                KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.tx.whoFits || "" }
                KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.tx.regimeBase || "" }
                Column {
                    visible: root.tx.hasLimit === true
                    width: parent.width; spacing: 6
                    RowLayout { width: parent.width
                        KitText { Layout.fillWidth: true; colour: Theme.textSecondary; text: "Лимит режима за год" }
                        ToneText { role: "label"; styleSize: 13; styleWeight: 700; tone: root.tx.limitTone || "primary"; text: root.tx.limitText || "" } }
                    FillBar { width: parent.width; height: 6; fill: root.tx.limitShare || 0; fillColour: Tones.of(root.tx.limitBarTone || "amber") }
                }
                LabelRow { visible: root.tx.entrepreneur === true; label: "Взносы ИП за себя"; value: root.tx.contributionsText || ""; tone: root.tx.contributionsTone || "secondary" }
            }
            MoneyCard {
                objectName: "whatIfCard"
                visible: root.tx.whatIfShown === true
                Layout.fillWidth: true
                caption: "ЧТО ЕСЛИ · ДРУГОЙ РЕЖИМ"
                KitText { width: parent.width; role: "heading"; wrapMode: Text.Wrap; text: "Сколько налога вышло бы на ваших числах за год" }
                KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.tx.whatIfText || "" }
                Repeater {
                    model: root.tx.whatIf || []
                    RowLayout {
                        required property var modelData
                        width: parent.width; spacing: 8
                        Item { Layout.preferredWidth: 20; height: 16; Icon { visible: modelData.current; name: "check"; size: 16; colour: "#7B6BFF" } }
                        KitText { Layout.fillWidth: true; Layout.preferredWidth: 5; colour: modelData.current ? "#7B6BFF" : Theme.textSecondary; text: modelData.title; elide: Text.ElideRight; maximumLineCount: 1 }
                        ToneText { Layout.fillWidth: true; Layout.preferredWidth: 4; role: "caption"; tone: modelData.comparisonTone; text: modelData.comparison }
                        KitText { Layout.preferredWidth: 150; horizontalAlignment: Text.AlignRight; role: "label"; styleWeight: 700; colour: modelData.current ? Theme.textPrimary : Theme.textSecondary; text: modelData.totalText }
                    }
                }
            }
        }
    }
}
