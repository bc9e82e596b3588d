#pragma once

#include "commandpalette.h"
#include "shelldata.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QKeyEvent;

namespace tarvolen {

class HotkeyFilter;

// The desktop shell's state: the current destination, the open shell page,
// the palette flag, the side panel and the badge counts. Its hotkeys live
// exactly as long as it does. Views follow its signals: a new root route on
// every destination switch, a page pushed over it.
class DesktopShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab NOTIFY destinationChanged)
    Q_PROPERTY(QString section READ section NOTIFY destinationChanged)
    Q_PROPERTY(QString destinationKey READ destinationKey NOTIFY destinationChanged)
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY destinationChanged)
    Q_PROPERTY(int moneyTab READ moneyTab NOTIFY destinationChanged)
    Q_PROPERTY(int moneyTabRequest READ moneyTabRequest NOTIFY moneyTabRequestChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    Q_PROPERTY(QString pageKicker READ pageKicker NOTIFY pageChanged)
    Q_PROPERTY(bool pageOpen READ pageOpen NOTIFY pageChanged)
    Q_PROPERTY(QString kicker READ kicker NOTIFY titlesChanged)
    Q_PROPERTY(QString title READ title NOTIFY titlesChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen NOTIFY paletteOpenChanged)
    Q_PROPERTY(bool hotkeysSheetOpen READ hotkeysSheetOpen NOTIFY hotkeysSheetOpenChanged)
    Q_PROPERTY(bool panelCollapsed READ panelCollapsed WRITE setPanelCollapsed NOTIFY panelCollapsedChanged)
    Q_PROPERTY(QString hoveredLabel READ hoveredLabel WRITE setHoveredLabel NOTIFY hoveredLabelChanged)
    Q_PROPERTY(int urgentCount READ urgentCount NOTIFY countsChanged)
    Q_PROPERTY(int unseenImportant READ unseenImportant NOTIFY countsChanged)
    // The side panel's "Важное" and the top bar's bell.
    Q_PROPERTY(int importantCount READ importantCount NOTIFY countsChanged)
    Q_PROPERTY(bool importantHot READ importantHot NOTIFY countsChanged)
    Q_PROPERTY(int unreadMessages READ unreadMessages NOTIFY countsChanged)
    Q_PROPERTY(int issues READ issues NOTIFY countsChanged)
    Q_PROPERTY(int rootSerial READ rootSerial NOTIFY rootRequested)
    Q_PROPERTY(tarvolen::PaletteModel *palette READ palette CONSTANT)
    Q_PROPERTY(QVariantList sidePanelItems READ sidePanelItems CONSTANT)
public:
    explicit DesktopShellState(QObject *parent = nullptr);
    ~DesktopShellState() override;

    int tab() const { return m_tab; }
    QString section() const { return m_section; }
    QString destinationKey() const;
    QString destinationLabel() const;
    int moneyTab() const { return m_moneyTab; }
    int moneyTabRequest() const { return m_moneyTabRequest; }
    QString pageTitle() const { return m_pageTitle; }
    QString pageKicker() const { return m_pageKicker; }
    bool pageOpen() const { return !m_pageTitle.isNull(); }
    QString kicker() const;
    QString title() const;
    bool paletteOpen() const { return m_paletteOpen; }
    bool hotkeysSheetOpen() const { return m_hotkeysSheetOpen; }
    bool panelCollapsed() const { return m_panelCollapsed; }
    void setPanelCollapsed(bool on);
    QString hoveredLabel() const { return m_hoveredLabel; }
    void setHoveredLabel(const QString &label);
    int urgentCount() const { return m_counts.urgent; }
    int unseenImportant() const { return m_counts.unseenImportant; }
    int importantCount() const { return importantEntryBadge(m_counts).count; }
    bool importantHot() const { return importantEntryBadge(m_counts).hot; }
    int unreadMessages() const { return m_counts.unreadMessages; }
    int issues() const { return m_counts.issues; }
    int rootSerial() const { return m_rootSerial; }
    PaletteModel *palette() { return &m_palette; }
    QVariantList sidePanelItems() const;

    Q_INVOKABLE void selectTab(int index);
    // "finance" opens on `moneyTab` (the screen's `initialTab`), and a money
    // screen already shown switches to it.
    Q_INVOKABLE void openSection(const QString &key, int moneyTab = 0);
    // What the current section's screen is built with.
    Q_INVOKABLE QVariantMap rootScreenProperties() const;
    Q_INVOKABLE void openShellPage(const QString &pageKey);
    // The top page was closed (back button or its own close).
    Q_INVOKABLE void shellPageClosed();
    // A page that names itself (an order card: the order's title) replaces the
    // generic title in the bar; only while a page is open.
    Q_INVOKABLE void setOpenPageTitle(const QString &title);
    Q_INVOKABLE void showMoneyTab(int tab);
    Q_INVOKABLE void togglePanel() { setPanelCollapsed(!m_panelCollapsed); }
    // Leave only while the pointer still rests on that label.
    Q_INVOKABLE void clearHoveredLabel(const QString &label);

    Q_INVOKABLE void openCommandPalette();
    QCoro::Task<void> openCommandPaletteTask();
    // The palette closed, however it closed.
    Q_INVOKABLE void paletteClosed();
    Q_INVOKABLE void runPaletteAction(const QVariantMap &action);

    Q_INVOKABLE void openDictationDialog() { Q_EMIT dictationRequested(); }
    // The dialog's answer: the text, or null when it was cancelled.
    Q_INVOKABLE void dictationFinished(const QString &text, bool sent);
    Q_INVOKABLE void showHotkeysSheet();
    // The shortcut sheet closed, however it closed.
    Q_INVOKABLE void hotkeysSheetClosed();

    Q_INVOKABLE void refreshShellBadges();
    QCoro::Task<void> refreshShellBadgesTask();

    // The hotkey rule; true when the event was consumed.
    bool onShellHotkey(const QKeyEvent &event);

Q_SIGNALS:
    void destinationChanged();
    void pageChanged();
    void titlesChanged();
    void paletteOpenChanged();
    void hotkeysSheetOpenChanged();
    void panelCollapsedChanged();
    void hoveredLabelChanged();
    void countsChanged();
    void moneyTabRequestChanged();
    // Replace the inner navigator's stack with the destination's view.
    void rootRequested(const QString &destinationKey);
    void pageRequested(const QString &pageKey, int maxWidth);
    void paletteRequested();
    void hotkeysSheetRequested();
    void dictationRequested();
    void feedbackRequested();
    void achievementsRequested();
    void clientCardRequested(const QVariantMap &row);
    void orderCardRequested(const QVariantMap &row);

private:
    void showSectionRoot();
    void setPage(const QString &kicker, const QString &title);

    int m_tab = 1;
    QString m_section;
    int m_moneyTab = 0;
    int m_moneyTabRequest = -1;
    QString m_pageTitle;
    QString m_pageKicker;
    // Kicker and title of each page under the open one, so closing a page
    // names the one it uncovers again.
    QList<std::pair<QString, QString>> m_pagesBelow;
    int m_pageDepth = 0;
    bool m_paletteOpen = false;
    bool m_hotkeysSheetOpen = false;
    bool m_panelCollapsed = false;
    QString m_hoveredLabel;
    BadgeCounts m_counts;
    int m_rootSerial = 0;
    PaletteModel m_palette;
    std::unique_ptr<HotkeyFilter> m_hotkeys;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QMetaObject::Connection m_dataConnection;
};

} // namespace tarvolen
