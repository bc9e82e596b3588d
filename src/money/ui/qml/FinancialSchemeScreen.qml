import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Финансовая схема": status, regime, fine points, rate floor; totals and what-if on the edited settings.
Item {
    id: root
    objectName: "financialScheme"
    property alias state: vm
    readonly property var sc: vm.scheme
    readonly property bool twoColumns: width >= 1080
    // Keys only, so typing does not rebuild the fields and they keep their text.
    readonly property string fineKeys: (sc.fine || []).map(f => f.key).join("|")
    function fieldOf(list, key) { return (list || []).find(f => f.key === key) || ({}) }
    signal closed(bool saved)
    TaxSchemeScreenState { id: vm; onSaved: (t) => { Overlay.showFloatingToast(t, true); root.closed(true) } }
    PageHeader { id: header; anchors.left: parent.left; anchors.right: parent.right; title: "Финансовая схема"; eyebrow: "НАСТРОЙКА УЧЁТА"; embedded: true }
    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: vm.loading }
    Flickable {
        anchors.top: header.bottom; anchors.bottom: parent.bottom; anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 20; anchors.rightMargin: 20; anchors.topMargin: 12
        visible: !vm.loading
        contentHeight: grid.implicitHeight + 96
        clip: true
        ScrollBar.vertical: ScrollBar {}
        GridLayout {
            id: grid
            width: parent.width
            columns: root.twoColumns ? 2 : 1
            columnSpacing: 18; rowSpacing: 12
            ColumnLayout {
                Layout.fillWidth: true; Layout.preferredWidth: 11; Layout.alignment: Qt.AlignTop
                spacing: 12
                MoneyCard { Layout.fillWidth: true; caption: "ЗАЧЕМ ЭТО"
                    KitText { width: parent.width; wrapMode: Text.Wrap; text: "Приложение считает налог и резерв само. Чтобы цифры были ваши, а не средние по палате, ему нужно знать три вещи: кто вы по документам, по какой системе платите и сколько хотите зарабатывать." }
                    Row { width: parent.width; spacing: 8
                        Icon { name: "info"; size: 14; colour: Theme.textSecondary }
                        KitText { width: parent.width - 22; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Ставки и лимиты — правила 2026 года. Режим можно переключить когда угодно, всё пересчитается." } } }
                StepCard { Layout.fillWidth: true; step: "1"; title: "Кто вы по документам"
                    Repeater { model: root.sc.statuses || []
                        ChoiceTile { required property var modelData; objectName: "status_" + modelData.code; width: parent.width; title: modelData.title; description: modelData.description; selected: modelData.selected; onTapped: vm.chooseStatus(modelData.code) } } }
                StepCard { Layout.fillWidth: true; step: "2"; title: "Как платите налог"
                    KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Показаны только режимы, доступные при вашем статусе." }
                    Repeater { model: root.sc.regimes || []
                        ChoiceTile { required property var modelData; objectName: "regime_" + modelData.code; width: parent.width; title: modelData.title; shortText: modelData.short; description: modelData.description; third: modelData.third; selected: modelData.selected; onTapped: vm.chooseMode(modelData.code) } } }
                StepCard { visible: (root.sc.fine || []).length > 0; Layout.fillWidth: true; step: "3"; title: "Тонкости режима"
                    Repeater { model: root.fineKeys === "" ? [] : root.fineKeys.split("|"); NumberField { required property var modelData; width: parent.width; field: root.fieldOf(root.sc.fine, modelData); onEdited: (k, t) => error = vm.editNumber(k, t) } } }
                StepCard { Layout.fillWidth: true; step: root.sc.floorStep || "4"; title: "Ваша планка"
                    KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Из этих двух чисел считается минимальная ставка часа — ниже неё продавать работу нельзя, иначе вы доплачиваете за то, что работаете." }
                    Repeater { model: ["desiredIncome", "billableHours"]; NumberField { required property var modelData; width: parent.width; field: root.fieldOf(root.sc.floorFields, modelData); onEdited: (k, t) => error = vm.editNumber(k, t) } } }
            }
            ColumnLayout {
                Layout.fillWidth: true; Layout.preferredWidth: 9; Layout.alignment: Qt.AlignTop
                spacing: 12
                MoneyCard {
                    objectName: "totalsCard"
                    Layout.fillWidth: true
                    Column { visible: root.sc.off === true; width: parent.width; spacing: 8
                        KitText { role: "kicker"; colour: Theme.textSecondary; text: "ИТОГ" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "heading"; text: "Налоги не считаются" }
                        KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Налоговые блоки на Финансах и Пульсе скрыты. Доход, расходы и дебиторка считаются как обычно." } }
                    Column { visible: root.sc.off !== true; width: parent.width; spacing: 8
                        KitText { role: "kicker"; colour: "#7B6BFF"; text: "ИТОГ НА ВАШИХ ЧИСЛАХ" }
                        // Wide: the label above the figure; narrow: both on one baseline row.
                        GridLayout { width: parent.width; columns: root.twoColumns ? 1 : 2; columnSpacing: 10; rowSpacing: 8
                            KitText { Layout.fillWidth: !root.twoColumns; Layout.alignment: Qt.AlignBaseline; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Отложить на налог" }
                            KitText { objectName: "schemeTotal"; Layout.alignment: Qt.AlignBaseline; role: "display"; styleSize: root.twoColumns ? 32 : 22; styleWeight: 800; maximumLineCount: 1; text: root.sc.totalText || "" } }
                        KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.sc.baseLine || "" }
                        Repeater { model: root.sc.lines || []
                            Column { required property var modelData; required property int index; width: parent.width; spacing: 2
                                LabelRow { label: modelData.label; value: modelData.amountText; tone: modelData.tone }
                                KitText { objectName: "schemeLineNote_" + index; visible: modelData.note !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.note } } }
                        Column { visible: (root.sc.floorText || "") !== ""; width: parent.width; spacing: 2
                            Rectangle { width: parent.width; height: 1; color: Theme.hairline }
                            Item { width: 1; height: 6 }
                            RowLayout { width: parent.width; spacing: 10
                                KitText { Layout.fillWidth: true; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Минимальная ставка часа" }
                                KitText { objectName: "schemeFloor"; role: "label"; styleSize: 17; styleWeight: 800; colour: "#7B6BFF"; text: root.sc.floorText || "" } }
                            KitText { objectName: "schemeFloorNote"; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ниже неё заказ работает в минус" } }
                        Rectangle { visible: (root.sc.payments || []).length > 0; width: parent.width; height: 1; color: Theme.hairline }
                        KitText { visible: (root.sc.payments || []).length > 0; role: "kicker"; colour: Theme.textSecondary; text: "БЛИЖАЙШИЕ СРОКИ" }
                        Repeater { model: root.sc.payments || []
                            RowLayout { required property var modelData; required property int index; width: parent.width; spacing: 10
                                Icon { Layout.alignment: Qt.AlignTop; name: "calendar"; size: 16; colour: Tones.of(modelData.iconTone) }
                                Column { Layout.fillWidth: true; spacing: 2
                                    KitText { width: parent.width; wrapMode: Text.Wrap; text: modelData.title }
                                    KitText { objectName: "schemePaymentNote_" + index; visible: modelData.note !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: modelData.note } }
                                ToneText { Layout.alignment: Qt.AlignTop; role: "label"; tone: modelData.tone; text: modelData.due } } }
                        Repeater { model: root.sc.warnings || []
                            Rectangle { required property var modelData; width: parent.width; height: wt.implicitHeight + 16; radius: 14; color: Theme.alpha("#F5A623", 0.12); border.width: 0.8; border.color: Theme.alpha("#F5A623", 0.4)
                                KitText { id: wt; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; role: "caption"; text: modelData } } }
                    }
                }
                MoneyCard {
                    visible: root.sc.whatIfShown === true
                    Layout.fillWidth: true; caption: "ЧТО ЕСЛИ"
                    KitText { width: parent.width; wrapMode: Text.Wrap; role: "heading"; text: "Сколько бы вышло на других режимах" }
                    KitText { objectName: "whatIfText"; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                        text: root.twoColumns ? "На ваших числах за год. Это арифметика, а не совет: у режимов разные условия входа и отчётность."
                                              : "Считано на ваших числах за год. Это арифметика, а не совет: у режимов разные условия входа и отчётность." }
                    // One column: a row per regime in place of the tiles.
                    Column { objectName: "whatIfRows"; visible: !root.twoColumns; width: parent.width; spacing: 7
                        Repeater { model: root.twoColumns ? [] : (root.sc.whatIf || [])
                            RowLayout { required property var modelData; width: parent.width; spacing: 8
                                Item { Layout.preferredWidth: 14; Layout.preferredHeight: 14
                                    Icon { visible: modelData.current; anchors.centerIn: parent; name: "check"; size: 14; colour: "#7B6BFF" } }
                                KitText { Layout.fillWidth: true; elide: Text.ElideRight; maximumLineCount: 1; colour: modelData.current ? "#7B6BFF" : Theme.textSecondary; text: modelData.title }
                                KitText { role: "label"; styleSize: 14; styleWeight: 700; text: modelData.totalText } } } }
                    Flow { objectName: "whatIfTiles"; visible: root.twoColumns; width: parent.width; spacing: 10
                        Repeater { model: root.twoColumns ? (root.sc.whatIf || []) : []
                            Rectangle { required property var modelData; width: 176; height: tcol.implicitHeight + 20; radius: 14
                                color: modelData.current ? Theme.alpha(Theme.accentColor, 0.12) : Theme.inputFill
                                border.width: modelData.current ? 1.2 : 0.6; border.color: modelData.current ? Theme.accentColor : Theme.glassEdge
                                Column { id: tcol; x: 10; y: 10; width: parent.width - 20; spacing: 4
                                    KitText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; role: "caption"; text: modelData.shortName }
                                    KitText { role: "label"; styleSize: 16; styleWeight: 800; text: modelData.totalText }
                                    ToneText { width: parent.width; role: "caption"; tone: modelData.comparisonTone; text: modelData.comparison } } } } }
                }
            }
        }
    }
    AccentButton { objectName: "saveScheme"; visible: vm.dirty; icon: "check"; label: "Сохранить"; anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 24; onTapped: vm.saveFinancialScheme() }
}
