#include "desktopshellstate.h"

#include "aftershown.h"
#include "data/datachange.h"
#include "destinations.h"
#include "diagnostics/log/logservice.h"
#include "hotkeys.h"
#include "shelldata.h"
#include "shellhooks.h"

#include <QKeyEvent>
#include <QTimer>

namespace tarvolen {

DesktopShellState::DesktopShellState(QObject *parent)
    : QObject(parent)
    , m_hotkeys(std::make_unique<HotkeyFilter>([this](const QKeyEvent &e) { return onShellHotkey(e); }))
{
    connect(&m_palette, &PaletteModel::activated, this, [this](const QVariantMap &action) {
        // The action runs against the shell once the palette has been asked to close.
        paletteClosed();
        runPaletteAction(action);
    });
    // Counting reads every order and the advisor: a change is drawn first (a
    // draft card, a moved card), and a burst of changes is counted once.
    m_dataConnection = connect(&DataVersion::instance(), &DataVersion::changed, this,
                               afterShownOncePerBurst(this, [this] { refreshShellBadges(); }));
    connect(&BadgeSources::instance(), &BadgeSources::moved, this, [this] { refreshShellBadges(); });
    ShellHooks &hooks = ShellHooks::instance();
    hooks.startVoice.set(this, [this] { selectTab(Tab::Assistant); });
    hooks.desktopTourMenu.set(this, [] {
        if (const auto &show = ShellHooks::instance().showTourMenu)
            show(QStringLiteral("desktop"));
    });
    hooks.selectTab.set(this, [this](int tab) { selectTab(tab); });
    hooks.openSection.set(this, [this](const QString &key) { openSection(key); });
    hooks.showMoneyTab.set(this, [this](int tab) { showMoneyTab(tab); });
    hooks.openDictation.set(this, [this] { openDictationDialog(); });
    // Unlike the start-voice slot, this lasts as long as the shell itself.
    connect(&AssistantInput::instance(), &AssistantInput::assistantRequested, this, [this] { selectTab(Tab::Assistant); });
    // Counting reads every order: the shell is drawn first, then the figures
    // of its section (which wait for it to be shown too), then its badges.
    runAfterShown(this, [this] { runAfterShown(this, [this] { refreshShellBadges(); }); });
    // A pending tutorial opens its welcome once the shell is on screen.
    runAfterShown(this, [] {
        if (const auto &start = ShellHooks::instance().startTourIfPending)
            start(QStringLiteral("desktop"));
    });
}

DesktopShellState::~DesktopShellState()
{
    *m_alive = false;
    ShellHooks &hooks = ShellHooks::instance();
    hooks.desktopTourMenu.clearIfOwner(this);
    hooks.selectTab.clearIfOwner(this);
    hooks.openSection.clearIfOwner(this);
    hooks.showMoneyTab.clearIfOwner(this);
    hooks.openDictation.clearIfOwner(this);
    // Only its own: a layout switch builds the next shell before this one
    // goes, and emptying the slot then left the mascot's tap doing nothing.
    hooks.startVoice.clearIfOwner(this);
}

QString DesktopShellState::destinationKey() const { return destinationFor(m_tab, m_section).key; }
QString DesktopShellState::destinationLabel() const { return destinationFor(m_tab, m_section).label; }

QString DesktopShellState::kicker() const
{
    return pageOpen() ? m_pageKicker : destinationFor(m_tab, m_section).kicker;
}

QString DesktopShellState::title() const { return pageOpen() ? m_pageTitle : destinationFor(m_tab, m_section).title; }

void DesktopShellState::setPanelCollapsed(bool on)
{
    if (on == m_panelCollapsed)
        return;
    m_panelCollapsed = on;
    Q_EMIT panelCollapsedChanged();
}

void DesktopShellState::setHoveredLabel(const QString &label)
{
    if (label == m_hoveredLabel)
        return;
    m_hoveredLabel = label;
    Q_EMIT hoveredLabelChanged();
}

void DesktopShellState::clearHoveredLabel(const QString &label)
{
    if (m_hoveredLabel == label)
        setHoveredLabel({});
}

QVariantList DesktopShellState::sidePanelItems() const
{
    QVariantList out;
    for (const Destination &d : destinations()) {
        if (d.tab == Tab::Profile)
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), d.key},
                               {QStringLiteral("tab"), d.tab},
                               {QStringLiteral("section"), d.section},
                               {QStringLiteral("label"), d.label},
                               {QStringLiteral("digit"), d.digit},
                               {QStringLiteral("icon"), d.icon},
                               {QStringLiteral("tourTarget"), d.tourTarget},
                               {QStringLiteral("group"), d.tab == Tab::Personal || d.section == QLatin1String("team")
                                                             ? QStringLiteral("ЛИЧНОЕ")
                                                             : QStringLiteral("РАБОЧЕЕ ПРОСТРАНСТВО")}});
    }
    // The side panel lists Личное and Команда after Деньги.
    std::stable_sort(out.begin(), out.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("group")).toString() == QLatin1String("РАБОЧЕЕ ПРОСТРАНСТВО")
               && b.toMap().value(QStringLiteral("group")).toString() != QLatin1String("РАБОЧЕЕ ПРОСТРАНСТВО");
    });
    return out;
}

void DesktopShellState::setPage(const QString &kicker, const QString &title)
{
    m_pageKicker = kicker;
    m_pageTitle = title;
    Q_EMIT pageChanged();
    Q_EMIT titlesChanged();
}

void DesktopShellState::selectTab(int index)
{
    m_tab = index;
    m_section.clear();
    Q_EMIT destinationChanged();
    showSectionRoot();
}

void DesktopShellState::openSection(const QString &key, int moneyTab)
{
    m_section = key;
    m_moneyTab = moneyTab;
    Q_EMIT destinationChanged();
    showSectionRoot();
}

QVariantMap DesktopShellState::rootScreenProperties() const
{
    if (m_section == QLatin1String("finance"))
        return {{QStringLiteral("initialTab"), m_moneyTab}};
    return {};
}

void DesktopShellState::showSectionRoot()
{
    m_pageDepth = 0;
    m_pagesBelow.clear();
    setPage({}, {});
    ++m_rootSerial;
    Q_EMIT rootRequested(destinationKey());
}

void DesktopShellState::openShellPage(const QString &pageKey)
{
    const ShellPage *page = shellPageByKey(pageKey);
    if (!page)
        return;
    if (pageOpen())
        m_pagesBelow.append({m_pageKicker, m_pageTitle});
    ++m_pageDepth;
    setPage(page->kicker, page->title);
    Q_EMIT pageRequested(page->key, page->maxWidth);
}

void DesktopShellState::shellPageClosed()
{
    if (m_pageDepth > 0)
        --m_pageDepth;
    if (m_pageDepth > 0 && !m_pagesBelow.isEmpty()) {
        const auto [kicker, title] = m_pagesBelow.takeLast();
        setPage(kicker, title);
        return;
    }
    m_pagesBelow.clear();
    setPage({}, {});
}

void DesktopShellState::setOpenPageTitle(const QString &title)
{
    if (!pageOpen() || title == m_pageTitle)
        return;
    // A null title would read as "no page"; an empty one is a page without a title.
    setPage(m_pageKicker, title.isNull() ? QStringLiteral("") : title);
}

void DesktopShellState::showMoneyTab(int tab)
{
    if (m_section != QLatin1String("finance"))
        openSection(QStringLiteral("finance"), tab);
    m_moneyTab = tab;
    m_moneyTabRequest = tab;
    Q_EMIT moneyTabRequestChanged();
    if (const auto &request = ShellHooks::instance().requestMoneyTab)
        request(tab);
}

void DesktopShellState::openCommandPalette() { openCommandPaletteTask(); }

QCoro::Task<void> DesktopShellState::openCommandPaletteTask()
{
    if (m_paletteOpen)
        co_return;
    m_paletteOpen = true;
    Q_EMIT paletteOpenChanged();
    const auto alive = m_alive;
    Rows clients, orders;
    try {
        clients = co_await ShellData::instance().listClients();
        orders = co_await ShellData::instance().listOrders();
    } catch (const std::exception &e) {
        // The fixed entries still work without the records.
        logWarn(QStringLiteral("shell"), QStringLiteral("палитра без записей: ") + QString::fromUtf8(e.what()));
        clients.clear();
        orders.clear();
    }
    if (!*alive)
        co_return;
    m_palette.setItems(buildPaletteItems(clients, orders));
    Q_EMIT paletteRequested();
}

void DesktopShellState::paletteClosed()
{
    if (!m_paletteOpen)
        return;
    m_paletteOpen = false;
    Q_EMIT paletteOpenChanged();
}

void DesktopShellState::showHotkeysSheet()
{
    if (m_hotkeysSheetOpen)
        return;
    m_hotkeysSheetOpen = true;
    Q_EMIT hotkeysSheetOpenChanged();
    Q_EMIT hotkeysSheetRequested();
}

void DesktopShellState::hotkeysSheetClosed()
{
    if (!m_hotkeysSheetOpen)
        return;
    m_hotkeysSheetOpen = false;
    Q_EMIT hotkeysSheetOpenChanged();
}

void DesktopShellState::runPaletteAction(const QVariantMap &action)
{
    const QString kind = action.value(QStringLiteral("kind")).toString();
    const QVariant arg = action.value(QStringLiteral("arg"));
    if (kind == QLatin1String("tab"))
        selectTab(arg.toInt());
    else if (kind == QLatin1String("section"))
        openSection(arg.toString());
    else if (kind == QLatin1String("page"))
        openShellPage(arg.toString());
    else if (kind == QLatin1String("dictation"))
        openDictationDialog();
    else if (kind == QLatin1String("hotkeys"))
        showHotkeysSheet();
    else if (kind == QLatin1String("feedback"))
        Q_EMIT feedbackRequested();
    else if (kind == QLatin1String("achievements"))
        Q_EMIT achievementsRequested();
    else if (kind == QLatin1String("clearChat")) {
        // The assistant is built (or shown again) first, so its hook is there.
        selectTab(Tab::Assistant);
        if (ShellHooks::instance().clearChat)
            ShellHooks::instance().clearChat();
    } else if (kind == QLatin1String("client")) {
        openSection(QStringLiteral("clients"));
        Q_EMIT clientCardRequested(action.value(QStringLiteral("row")).toMap());
    } else if (kind == QLatin1String("order")) {
        selectTab(Tab::Work);
        Q_EMIT orderCardRequested(action.value(QStringLiteral("row")).toMap());
    }
}

void DesktopShellState::dictationFinished(const QString &text, bool sent)
{
    if (!sent)
        return;
    selectTab(Tab::Assistant);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // Kept until the assistant view takes it on mount, however late that is.
    AssistantInput::instance().deliver(trimmed);
}

void DesktopShellState::refreshShellBadges() { refreshShellBadgesTask(); }

QCoro::Task<void> DesktopShellState::refreshShellBadgesTask()
{
    const auto alive = m_alive;
    const BadgeCounts counts = co_await countShellBadges();
    if (!*alive || counts == m_counts)
        co_return;
    m_counts = counts;
    Q_EMIT countsChanged();
}

bool DesktopShellState::onShellHotkey(const QKeyEvent &event)
{
    // Nothing acts behind the palette or the shortcut sheet; they take their own keys.
    if (m_paletteOpen || m_hotkeysSheetOpen)
        return false;
    const HotkeyMatch m = matchHotkeyEvent(event);
    switch (m.action) {
    case HotkeyAction::None:
        return false;
    case HotkeyAction::CommandPalette:
        openCommandPalette();
        return true;
    case HotkeyAction::TogglePanel:
        togglePanel();
        return true;
    case HotkeyAction::HotkeysSheet:
        showHotkeysSheet();
        return true;
    case HotkeyAction::NewOrder:
        openDictationDialog();
        return true;
    case HotkeyAction::Destination:
        for (const Destination &d : destinations()) {
            if (d.digit != m.digit)
                continue;
            if (d.section.isEmpty())
                selectTab(d.tab);
            else
                openSection(d.section, 0);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace tarvolen
