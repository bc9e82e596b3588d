import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Home
import Tarvolen.Shell

// The narrow layout's first tab: the business on one scrolling page.
Item {
    id: root
    objectName: "mobilePulseTab"
    property alias state: vm
    PulseTabState {
        id: vm
        onOrderCardRequested: (order) => Screens.openPage("orderCard", { order: order })
    }
    readonly property var v: vm.view
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)

    component Divider: Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.alpha(Theme.hairline, 0.5) }

    Flickable {
        id: flick
        visible: !vm.loading
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: list.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        PullRefreshIndicator { flickable: flick; refreshing: vm.refreshing; onRefresh: vm.refresh() }
        ColumnLayout {
            id: list
            width: flick.width
            spacing: 12
            SegmentedSwitch {
                objectName: "tabPeriod"
                Layout.fillWidth: true; implicitHeight: 46
                options: [{ value: 0, label: "Сегодня" }, { value: 1, label: "Неделя" }, { value: 2, label: "Месяц" }, { value: 3, label: "Полгода" }]
                value: vm.period
                onChanged: (value) => vm.period = value
            }
            StaggeredEntrance {
                index: 0; Layout.fillWidth: true; implicitHeight: incomeCard.implicitHeight
                SurfaceCard {
                    id: incomeCard
                    objectName: "tabIncomeCard"
                    width: parent.width
                    tappable: true
                    onTapped: Screens.openPage("finance")
                    ColumnLayout {
                        width: incomeCard.width - 2 * incomeCard.padding
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { objectName: "tabIncomeKicker"; Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: root.v.income ? root.v.income.kicker : "" }
                            ColorTag { text: "живое"; colour: "#23C98C"; dot: true }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            KitText { objectName: "tabIncomeAmount"; Layout.fillWidth: true; role: "display"; text: root.v.income ? root.v.income.amount : ""; wrapMode: Text.Wrap; maximumLineCount: 2 }
                            DeltaBadge { visible: !!(root.v.income && root.v.income.hasTrend === true); delta: root.v.income && root.v.income.hasTrend ? root.v.income.trend : undefined }
                        }
                        KitText { objectName: "tabIncomeCaption"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.v.income ? root.v.income.caption : "" }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            Repeater {
                                model: root.v.income ? [["Расходы", root.v.income.expenses, ""], ["Чистыми", root.v.income.net, root.v.income.netTone], ["На счёт", root.v.income.cash, ""]] : []
                                RowLayout {
                                    required property var modelData
                                    required property int index
                                    Layout.preferredWidth: (incomeCard.width - 2 * incomeCard.padding - 20) / 3
                                    spacing: 10
                                    Rectangle { visible: parent.index > 0; implicitWidth: 1; Layout.fillHeight: true; color: Theme.alpha(Theme.hairline, 0.5) }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: parent.parent.modelData[0] }
                                        KitText { objectName: "tabIncomeFigure"; Layout.fillWidth: true; role: "label"; styleWeight: 700; colour: Tones.of(parent.parent.modelData[2]); text: parent.parent.modelData[1] }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            SectionLabel { objectName: "tabBurningLabel"; Layout.fillWidth: true; title: "Что горит"; badge: root.v.burning ? root.v.burning.badge : ""; colour: "#FF5A6A" }
            StaggeredEntrance {
                index: 1; Layout.fillWidth: true; implicitHeight: burnCard.implicitHeight
                SurfaceCard {
                    id: burnCard
                    width: parent.width
                    ColumnLayout {
                        width: burnCard.width - 2 * burnCard.padding
                        spacing: 6
                        Repeater {
                            model: root.v.burning ? root.v.burning.rows : []
                            ColumnLayout {
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 6
                                Divider { visible: parent.index > 0 }
                                HoverRow {
                                    id: arow
                                    objectName: "tabAgendaRow"
                                    Layout.fillWidth: true
                                    implicitHeight: acol.implicitHeight + 8
                                    tappable: true
                                    onTapped: vm.openOrder(parent.modelData.orderId)
                                    readonly property var item: parent.modelData
                                    RowLayout {
                                        id: acol
                                        anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        spacing: 10
                                        Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(arow.item.tone) }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 0
                                            KitText { Layout.fillWidth: true; role: "label"; text: arow.item.label; wrapMode: Text.Wrap; maximumLineCount: 2 }
                                            KitText { visible: text.length > 0; Layout.fillWidth: true; role: "caption"; colour: root.dim; text: arow.item.orderTitle; maximumLineCount: 1 }
                                        }
                                        KitText { role: "caption"; styleWeight: 700; colour: Tones.of(arow.item.tone); text: arow.item.due }
                                    }
                                }
                            }
                        }
                        TextButton {
                            objectName: "tabMoreAgenda"
                            visible: !!(root.v.burning && root.v.burning.more.length > 0)
                            label: root.v.burning ? root.v.burning.more : ""
                            onTapped: Screens.openPage("important")
                        }
                        RowLayout {
                            visible: !!(root.v.burning && root.v.burning.rows.length === 0)
                            spacing: 8
                            Icon { name: "circle-check"; size: 16; colour: "#23C98C" }
                            KitText { objectName: "tabCalm"; role: "body"; colour: Theme.textSecondary; text: "Срочного нет. Спокойный день." }
                        }
                    }
                }
            }
            SectionLabel { Layout.fillWidth: true; title: "Дела и деньги" }
            StaggeredEntrance {
                index: 2; Layout.fillWidth: true; implicitHeight: Math.max(ordersCard.implicitHeight, unpaidCard.implicitHeight)
                Row {
                    width: parent.width
                    spacing: 10
                    SurfaceCard {
                        id: ordersCard
                        objectName: "tabOrdersCard"
                        width: (parent.width - 10) * 0.57
                        height: parent.parent.height
                        tappable: true
                        onTapped: vm.showWork()
                        ColumnLayout {
                            width: ordersCard.width - 2 * ordersCard.padding
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                KitText { role: "kicker"; colour: Theme.textSecondary; text: "ЗАКАЗЫ" }
                                KitText { Layout.fillWidth: true; horizontalAlignment: Text.AlignRight; wrapMode: Text.WordWrap; maximumLineCount: 2; role: "caption"; colour: Theme.textSecondary; text: root.v.orders ? root.v.orders.active : "" }
                            }
                            StackedBar { Layout.fillWidth: true; barHeight: 6; showLegend: false; bar: root.v.orders ? root.v.orders.bar : ({}) }
                            KitText { Layout.fillWidth: true; role: "heading"; text: root.v.orders ? root.v.orders.inWork : "" }
                            KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: "сумма в работе" }
                        }
                    }
                    SurfaceCard {
                        id: unpaidCard
                        objectName: "tabUnpaidCard"
                        width: (parent.width - 10) * 0.43
                        height: parent.parent.height
                        tappable: true
                        tint: Theme.alpha("#F5A623", 0.35)
                        onTapped: Screens.openPage("finance")
                        ColumnLayout {
                            width: unpaidCard.width - 2 * unpaidCard.padding
                            spacing: 6
                            KitText { Layout.fillWidth: true; wrapMode: Text.WordWrap; role: "kicker"; colour: Theme.textSecondary; text: "ЖДУТ ОПЛАТЫ" }
                            Figure { text: root.v.unpaid ? root.v.unpaid.amount : ""; size: 18; colour: "#F5A623"; maxWidth: unpaidCard.width - 2 * unpaidCard.padding }
                            KitText { objectName: "tabUnpaidCaption"; Layout.fillWidth: true; role: "caption"; colour: root.dim; text: root.v.unpaid ? root.v.unpaid.caption : "" }
                            RowLayout {
                                visible: !!(root.v.unpaid && root.v.unpaid.overdue.length > 0)
                                spacing: 4
                                Icon { name: "circle-alert"; size: 12; colour: "#FF5A6A" }
                                KitText { role: "caption"; colour: "#FF5A6A"; text: "просрочено" }
                            }
                            KitText { visible: !!(root.v.unpaid && root.v.unpaid.overdue.length > 0); Layout.fillWidth: true; role: "caption"; styleWeight: 700; colour: "#FF5A6A"; text: root.v.unpaid ? root.v.unpaid.overdue : "" }
                        }
                    }
                }
            }
            SectionLabel {
                objectName: "tabExpectedLabel"
                visible: !!(root.v.expected && root.v.expected.shown === true)
                Layout.fillWidth: true; title: "Ждём на счёт"; badge: root.v.expected ? root.v.expected.badge : ""; colour: "#7B6BFF"
            }
            StaggeredEntrance {
                visible: !!(root.v.expected && root.v.expected.shown === true)
                index: 3; Layout.fillWidth: true; implicitHeight: expCard.implicitHeight
                SurfaceCard {
                    id: expCard
                    width: parent.width
                    ColumnLayout {
                        width: expCard.width - 2 * expCard.padding
                        spacing: 6
                        KitText {
                            visible: !!(root.v.expected && root.v.expected.rows.length === 0)
                            Layout.fillWidth: true; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 4
                            text: "Ни у одного долга нет обещанной даты — поставьте её в заказе, и касса начнёт считаться вперёд"
                        }
                        Repeater {
                            model: root.v.expected ? root.v.expected.rows : []
                            ColumnLayout {
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 6
                                Divider { visible: parent.index > 0 }
                                Item {
                                    id: prow
                                    readonly property var p: parent.modelData
                                    // A narrow row puts «Деньги пришли» under the texts, which keep the width.
                                    readonly property bool pillBelow: width < 330
                                    Layout.fillWidth: true
                                    implicitHeight: pcol.implicitHeight + 8 + (pillBelow ? paidPill.height + 6 : 0)
                                    HoverRow {
                                        objectName: "tabPaymentRow"
                                        anchors.fill: parent
                                        implicitWidth: 0; implicitHeight: 0
                                        tappable: true
                                        onTapped: vm.openOrder(prow.p.orderId)
                                        RowLayout {
                                            id: pcol
                                            anchors.left: parent.left; anchors.right: parent.right
                                            y: prow.pillBelow ? 4 : (parent.height - height) / 2
                                            anchors.rightMargin: prow.pillBelow ? 0 : paidPill.width + 8
                                            spacing: 8
                                            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(prow.p.tone) }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 1
                                                RowLayout {
                                                    Layout.fillWidth: true
                                                    // A long name takes a second line rather than losing its end.
                                                    KitText { Layout.fillWidth: true; role: "label"; text: prow.p.name; wrapMode: Text.WordWrap; maximumLineCount: 2 }
                                                    Figure { text: prow.p.amount; size: 14 }
                                                }
                                                KitText { objectName: "tabPaymentCaption"; Layout.fillWidth: true; role: "caption"; colour: Tones.of(prow.p.tone); text: prow.p.caption; maximumLineCount: 1 }
                                            }
                                        }
                                    }
                                    // Over the row, so its own press reaches it.
                                    HoverPillButton { id: paidPill; objectName: "tabPaidButton"; anchors.right: parent.right
                                                      y: prow.pillBelow ? parent.height - height - 4 : (parent.height - height) / 2
                                                      label: "Деньги пришли"; onTapped: vm.markPaid(prow.p.paymentId) }
                                }
                            }
                        }
                        KitText { visible: !!(root.v.expected && root.v.expected.more.length > 0); Layout.fillWidth: true; role: "caption"; colour: root.dim; text: root.v.expected ? root.v.expected.more : "" }
                    }
                }
            }
            SectionLabel { Layout.fillWidth: true; title: "Ритм работы"; colour: "#7B6BFF" }
            StaggeredEntrance {
                index: 4; Layout.fillWidth: true; implicitHeight: rhythmCard.implicitHeight
                SurfaceCard {
                    id: rhythmCard
                    objectName: "tabRhythmCard"
                    width: parent.width
                    ColumnLayout {
                        width: rhythmCard.width - 2 * rhythmCard.padding
                        // Placed by hand at 3 : 5 : 3: a caption that wraps does not move the columns.
                        // Where a column is narrower than a caption's word, the three stand one
                        // under another at full width, so no word breaks.
                        Grid {
                            id: rhythmRow
                            visible: !!(root.v.rhythm && root.v.rhythm.shown === true)
                            Layout.fillWidth: true
                            readonly property bool stacked: (width - 20) * 3 / 11 < rhythmWords.advanceWidth("оплачиваемых") + 2
                            columns: stacked ? 1 : 3
                            columnSpacing: 10; rowSpacing: 8
                            FontMetrics { id: rhythmWords; font: TextStyles.font("caption") }
                            Repeater {
                                model: root.v.rhythm ? [[root.v.rhythm.worked, "наработано", false, 3], [root.v.rhythm.rate, "ставка часа · медиана", root.v.rhythm.rateFaded, 5], [root.v.rhythm.share, "оплачиваемых", root.v.rhythm.shareFaded, 3]] : []
                                ColumnLayout {
                                    required property var modelData
                                    width: rhythmRow.stacked ? rhythmRow.width : (rhythmRow.width - 20) * modelData[3] / 11
                                    spacing: 2
                                    Figure { text: parent.modelData[0]; size: 17; maxWidth: parent.width; colour: parent.modelData[2] ? root.dim : Theme.textPrimary }
                                    KitText { Layout.fillWidth: true; role: "caption"; colour: root.dim; text: parent.modelData[1]; wrapMode: Text.Wrap; maximumLineCount: 4 }
                                }
                            }
                        }
                        RowLayout {
                            visible: !!(root.v.rhythm && root.v.rhythm.shown !== true)
                            spacing: 8
                            Icon { name: "timer"; size: 16; colour: root.dim }
                            KitText { objectName: "tabNoTime"; role: "body"; colour: Theme.textSecondary; text: "Время по заказам ещё не писалось" }
                        }
                    }
                }
            }
            SectionLabel { visible: !!(root.v.news && root.v.news.length > 0); Layout.fillWidth: true; title: "Что нового"; colour: "#7B6BFF" }
            StaggeredEntrance {
                visible: !!(root.v.news && root.v.news.length > 0)
                index: 5; Layout.fillWidth: true; implicitHeight: newsCard.implicitHeight
                SurfaceCard {
                    id: newsCard
                    width: parent.width
                    tappable: true
                    onTapped: Screens.openPage("news")
                    ColumnLayout {
                        width: newsCard.width - 2 * newsCard.padding
                        Repeater {
                            model: root.v.news || []
                            RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                KitText { Layout.fillWidth: true; role: "body"; text: parent.modelData.title; wrapMode: Text.Wrap; maximumLineCount: 2 }
                                KitText { role: "caption"; colour: root.dim; text: parent.modelData.date }
                            }
                        }
                    }
                }
            }
        }
    }
}
