import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tarvolen.Ui

// Every piece of the kit on one scrolling page, with fixture data.
UiScaleHost {
    id: host
    width: 1280; height: 800
    AppBackground {
        anchors.fill: parent
        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: page.implicitHeight + 40
            clip: true
            ColumnLayout {
                id: page
                width: flick.width
                spacing: 18
                readonly property int cols: Kit.columns(width - 40, 360)

                PageHeader {
                    Layout.fillWidth: true
                    eyebrow: "ВИТРИНА КОМПОНЕНТОВ"
                    title: "Набор интерфейса ТАРВОЛЕН"
                    canGoBack: true
                    RoundIconButton { icon: "search"; diameter: 42; tooltip: "Поиск" }
                    RoundIconButton { icon: "settings"; diameter: 42 }
                }

                GridLayout {
                    Layout.leftMargin: 20; Layout.rightMargin: 20
                    Layout.fillWidth: true
                    columns: page.cols
                    columnSpacing: 16; rowSpacing: 16

                    // Texts and figures
                    StaggeredEntrance {
                        index: 0
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c1.implicitHeight
                        SectionCard {
                            id: c1
                            width: parent.width
                            ColumnLayout {
                                width: c1.width - 36
                                spacing: 6
                                SectionLabel { Layout.fillWidth: true; title: "Тексты"; badge: "14" }
                                KitText { role: "display"; text: "Заказы" }
                                KitText { role: "title"; text: "Заголовок раздела" }
                                KitText { role: "heading"; text: "Заголовок карточки" }
                                KitText { Layout.fillWidth: true; role: "body"; wrapMode: Text.Wrap; text: "Обычный текст: договор подписан, аванс получен, сдача в пятницу." }
                                KitText { role: "label"; colour: Theme.textSecondary; text: "Подпись поля" }
                                KitText { role: "caption"; colour: Theme.textSecondary; text: "Мелкая подпись · 14:05" }
                                Figure { text: Fmt.money(1234567.6); size: 22 }
                                Figure { text: Fmt.money(98500); size: 22; colour: Theme.successColor }
                                RowLayout {
                                    spacing: 10
                                    LabelValue { Layout.fillWidth: true; label: "Получено"; value: Fmt.compact(2450000) }
                                    VerticalDivider { }
                                    LabelValue { Layout.fillWidth: true; label: "Ожидается"; value: Fmt.compact(-2500); valueColour: Theme.dangerColor }
                                }
                            }
                        }
                    }

                    // Controls
                    StaggeredEntrance {
                        index: 1
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c2.implicitHeight
                        SectionCard {
                            id: c2
                            width: parent.width
                            tappable: true
                            ColumnLayout {
                                width: c2.width - 36
                                spacing: 10
                                SectionLabel { Layout.fillWidth: true; title: "Управление" }
                                Flow {
                                    Layout.fillWidth: true; spacing: 8
                                    AccentButton { icon: "plus"; label: "Новый заказ" }
                                    OutlineActionButton { icon: "copy"; label: "Копировать"; width: 150 }
                                }
                                Flow {
                                    Layout.fillWidth: true; spacing: 8
                                    PillChip { label: "Все" ; selected: true }
                                    PillChip { label: "Просрочено"; danger: true }
                                    PillChip { label: "Новые" }
                                    PillChip { label: "Тихий"; plain: true; tight: true }
                                }
                                SegmentedSwitch {
                                    id: sw
                                    Layout.fillWidth: true
                                    value: "dark"
                                    options: [ { value: "system", label: "Система", icon: "monitor" },
                                               { value: "light", label: "Светлая", icon: "sun" },
                                               { value: "dark", label: "Тёмная", icon: "moon" } ]
                                    onChanged: (v) => sw.value = v
                                }
                                SegmentedTabs { id: tabs; labels: ["Неделя", "Месяц", "Год"]; selectedIndex: 1; onChanged: (i) => tabs.selectedIndex = i }
                                Flow {
                                    Layout.fillWidth: true; spacing: 8
                                    DeltaBadge { delta: 12.4 }
                                    DeltaBadge { delta: -0.4 }
                                    DeltaBadge { fallback: "нет данных" }
                                    ColorTag { text: "в расчёте"; colour: Theme.successColor; dot: true }
                                    ColorTag { text: "долг 4 500 ₽"; colour: Theme.dangerColor }
                                    ColorTag { text: "В работе"; colour: Theme.statusColor("В работе"); dot: true }
                                }
                                LabeledField { Layout.fillWidth: true; label: "Клиент"; hint: "Имя или компания"; required: true }
                                LabeledField { Layout.fillWidth: true; label: "Комментарий"; hint: "Что важно помнить"; maxLines: 3 }
                            }
                        }
                    }

                    // People and lists
                    StaggeredEntrance {
                        index: 2
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c3.implicitHeight
                        PanelCard {
                            id: c3
                            width: parent.width
                            ColumnLayout {
                                width: c3.width - 32
                                spacing: 10
                                SectionLabel { Layout.fillWidth: true; title: "Клиенты"; badge: "5"; colour: Theme.accentBright }
                                Row {
                                    spacing: 10
                                    LetterAvatar { name: "ООО «Ромашка»"; size: 40 }
                                    InitialsAvatar { name: "Анна Смирнова"; size: 40 }
                                    InitialsAvatar { name: "ИП Петров"; size: 40 }
                                    InitialsAvatar { name: "Вектор"; size: 40 }
                                    IconBadge { icon: "wallet"; colour: Theme.successColor }
                                    BrandMark { size: 40 }
                                }
                                HoverRow {
                                    Layout.fillWidth: true; implicitHeight: 48; tappable: true
                                    RowLayout {
                                        anchors.fill: parent; anchors.leftMargin: 10; anchors.rightMargin: 10
                                        InitialsAvatar { name: "Студия Лайм"; size: 32 }
                                        KitText { Layout.fillWidth: true; role: "label"; text: "Студия Лайм" }
                                        ColorTag { text: Fmt.dueChip("2026-03-16").text; colour: Fmt.dueChip("2026-03-16").colour }
                                    }
                                }
                                RankedBarList {
                                    Layout.fillWidth: true
                                    maxRows: 3; restLabel: "Остальные"; compactValues: true
                                    items: [ { label: "ООО «Ромашка»", value: 240000, valueText: Fmt.compact(240000), colour: Theme.accentBright, note: "" },
                                             { label: "Анна Смирнова", value: 120000, valueText: Fmt.compact(120000), colour: Theme.accentBright, note: "3 заказа" },
                                             { label: "Вектор", value: 60000, valueText: Fmt.compact(60000), colour: Theme.accentBright, note: "" },
                                             { label: "Лайм", value: 30000, valueText: "", colour: Theme.accentBright, note: "" },
                                             { label: "Петров", value: 9000, valueText: "", colour: Theme.accentBright, note: "" } ]
                                }
                                HeatLegend { highLabel: "много" }
                                CountedHeader { Layout.fillWidth: true; title: "СТОИТ ПРОВЕРИТЬ"; count: 3 }
                            }
                        }
                    }

                    // Charts and rings
                    StaggeredEntrance {
                        index: 3
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c4.implicitHeight
                        SectionCard {
                            id: c4
                            width: parent.width
                            ColumnLayout {
                                width: c4.width - 36
                                spacing: 10
                                SectionLabel { Layout.fillWidth: true; title: "Графики" }
                                BarChartView {
                                    Layout.fillWidth: true; implicitHeight: 150
                                    values: [42000, 0, 61000, 38000, 90000, 120000]
                                    lineValues: [30000, 20000, 50000, 40000, 70000, 80000]
                                    labels: ["42к", "", "61к", "38к", "90к", "120к"]
                                }
                                MonthBarsPainter { Layout.fillWidth: true; implicitHeight: 40; values: [3, 5, 2, 8, 0, 6, 9, 4, 7, 1, 5, 10] }
                                Row {
                                    spacing: 12
                                    PomodoroRingPainter { width: 90; height: 90; progress: 0.62; colour: Theme.accentColor; trackColour: Theme.alpha(Theme.textSecondary, 0.15) }
                                    BootLogo { scale: 0.6; width: 156; height: 156; progress: 1; phase: 0.2; ready: false; transformOrigin: Item.TopLeft }
                                }
                                TourChartPainter { Layout.fillWidth: true; implicitHeight: 60; progress: 0.8 }
                            }
                        }
                    }

                    // Motion pieces
                    StaggeredEntrance {
                        index: 4
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c5.implicitHeight
                        SectionCard {
                            id: c5
                            width: parent.width
                            ColumnLayout {
                                width: c5.width - 36
                                spacing: 12
                                SectionLabel { Layout.fillWidth: true; title: "Движение" }
                                Row {
                                    spacing: 14
                                    LiveDot { live: true; anchors.verticalCenter: parent.verticalCenter }
                                    LiveDot { live: false; anchors.verticalCenter: parent.verticalCenter }
                                    DictationBars { anchors.verticalCenter: parent.verticalCenter }
                                    AnimatedNumber { value: 128400; width: 140; height: 28 }
                                }
                                Row {
                                    spacing: 10
                                    BreathingBrandMark { size: 40; glowColour: Theme.warningColor }
                                    Column {
                                        spacing: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        MascotSpeechBubble { text: "Привет! Сегодня два дедлайна, начнём с «Ромашки»?" }
                                        RotatingTagline { width: 220; line: "Порядок в делах — спокойствие в голове" }
                                    }
                                }
                                IconActionButton { label: "Показать ключ" }
                                SignalPopupView { wide: true; width: Math.min(380, c5.width - 36)
                                                  signal_: ({ title: "Дедлайн завтра", body: "Логотип для «Ромашки» — сдать до 18:00", kind: "deadline" }) }
                            }
                        }
                    }

                    // Backdrops
                    StaggeredEntrance {
                        index: 5
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
                        implicitHeight: c6.implicitHeight
                        SurfaceCard {
                            id: c6
                            width: parent.width
                            padding: 0
                            Item {
                                width: c6.width; height: 220
                                clip: true
                                CodeRainBackdrop { width: parent.width / 2 - 1; height: parent.height }
                                StarfieldBackdrop { x: parent.width / 2 + 1; width: parent.width / 2 - 1; height: parent.height }
                                DialogPanel {
                                    anchors.centerIn: parent
                                    width: 220; height: 90
                                    KitText { anchors.centerIn: parent; role: "heading"; text: "Вход в ТАРВОЛЕН" }
                                }
                            }
                        }
                    }
                }

                TileWrap {
                    Layout.fillWidth: true; Layout.leftMargin: 20; Layout.rightMargin: 20
                    maxTileWidth: 230
                    Repeater {
                        model: ["Работа", "Пульс", "Ассистент", "Личное", "Деньги"]
                        PanelCard {
                            height: 70
                            KitText { role: "heading"; text: modelData }
                        }
                    }
                }
            }
        }
    }
}
