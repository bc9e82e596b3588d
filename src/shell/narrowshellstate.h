#pragma once

#include "documents/requisites.h"
#include "shelldata.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The greeting of the pulse page by the local hour.
QString greetingForHour(int hour);

// Which shell a window shows: the compact panel, the desktop shell from 900
// logical (UI-scaled) pixels on, or the narrow shell.
class ShellLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr double kDesktopMinWidth = 900;
    using QObject::QObject;
    static QString layoutFor(double windowWidth, double uiScale, bool compact);
    Q_INVOKABLE QString choose(double windowWidth, double uiScale, bool compact) const
    {
        return layoutFor(windowWidth, uiScale, compact);
    }
    // The side menu: 80 % of the window, 280 to 320 px.
    Q_INVOKABLE static double menuWidth(double windowWidth);
};

// The narrow shell: four pages (0 Пульс, 1 Работа, 2 Ассистент, 3 Деньги),
// the history of earlier pages for the back gesture, the greeting, and the
// navigation hooks it publishes while it exists.
class NarrowShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged)
    Q_PROPERTY(QString greetingName READ greetingName NOTIFY greetingChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString headerEyebrow READ headerEyebrow NOTIFY headerChanged)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries CONSTANT)
    Q_PROPERTY(QVariantMap menuBadges READ menuBadges NOTIFY menuBadgesChanged)
public:
    static constexpr int kHistoryLimit = 20;
    static constexpr int kStartPage = 2;

    explicit NarrowShellState(QObject *parent = nullptr);
    ~NarrowShellState() override;

    int currentPage() const { return m_page; }
    bool canGoBack() const { return !m_history.isEmpty(); }
    QList<int> history() const { return m_history; }
    QString greetingName() const { return m_greetingName; }
    QString headerTitle() const;
    QString headerEyebrow() const;
    QVariantList menuEntries() const;
    // The side menu's badges by entry key: {count, hot}; an entry without a count is absent.
    QVariantMap menuBadges() const { return menuBadgesFor(m_counts); }
    static QVariantMap menuBadgesFor(const BadgeCounts &counts);
    // While the menu is open its badges follow every data change.
    Q_INVOKABLE void menuOpened();
    Q_INVOKABLE void menuClosed();
    Q_INVOKABLE void refreshMenuBadges();
    QCoro::Task<void> refreshMenuBadgesTask();

    Q_INVOKABLE static QString pageTitle(int page);
    // The header title of a page pushed by key: the narrow layout's own name,
    // else the desktop page's or destination's; never the bare key.
    Q_INVOKABLE static QString titledPageTitle(const QString &key);
    Q_INVOKABLE void selectMobileTab(int page, bool addToHistory = false);
    Q_INVOKABLE void selectMobileDestination(int code);
    // Closes the side menu when it is open, then selects the tab.
    Q_INVOKABLE void switchMobileTab(int page);
    // The pager settled on a page after a swipe.
    Q_INVOKABLE void onSwiped(int page);
    // A back gesture; false when the history is empty and the route may be left.
    Q_INVOKABLE bool goBackOneTab();
    // The assistant menu's result: "wake" or "clearChat" run the assistant's
    // hooks when they are set; anything else (the sheet just closed) nothing.
    Q_INVOKABLE void assistantMenuChosen(const QString &result);
    Q_INVOKABLE void refreshGreetingName();

Q_SIGNALS:
    void currentPageChanged();
    void historyChanged();
    void greetingChanged();
    void headerChanged();
    void menuBadgesChanged();
    // Animate the pager to the page (not after a swipe).
    void animateToPage(int page);
    void titledPageRequested(const QString &title, const QString &pageKey);
    // The side menu, opened or closed from outside (the tour's steps).
    void sideMenuOpenRequested();
    void sideMenuCloseRequested();

private:
    void pushHistory(int page);
    void setPage(int page);

    int m_page = kStartPage;
    QList<int> m_history;
    QString m_greetingName;
    BadgeCounts m_counts;
    QMetaObject::Connection m_menuSourcesConnection;
    QMetaObject::Connection m_menuDataConnection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
