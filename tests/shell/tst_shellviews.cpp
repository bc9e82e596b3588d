// Drives the real QML shell offscreen: layout switch, palette by keyboard,
// section switching, compact mode.
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "../common/screenprobe.h"
#include "../common/testenv.h"

#include "platform/windowcontrol.h"
#include "data/datachange.h"
#include "shell/desktopshellstate.h"
#include "shell/destinations.h"
#include "shell/hotkeys.h"
#include "shell/narrowshellstate.h"
#include "shell/screenregistry.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "shell/windowtrayservice.h"
#include "ui/appearance.h"
#include "ui/overlayhost.h"
#include "ui/textstyles.h"
#include "platform/prefs.h"
#include "settings/appearancesettings.h"

#include <QColor>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QQuickTextDocument>
#include <functional>
#include <memory>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class TestShellViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_shell = nullptr;

    // Popups live in the window's overlay, outside the content's object tree.
    static QQuickItem *findVisual(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *c : root->childItems())
            if (QQuickItem *hit = findVisual(c, name))
                return hit;
        return nullptr;
    }
    QQuickItem *visual(const QString &name) const
    {
        QQuickItem *root = m_window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findVisual(root, name);
    }

    // The visible items of the shown shell with that objectName (list delegates included).
    QList<QQuickItem *> visualsNamed(const QString &name) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == name)
                out.append(item);
            for (QQuickItem *c : item->childItems())
                walk(c);
        };
        if (auto *shown = m_shell->property("shell").value<QQuickItem *>())
            walk(shown);
        return out;
    }
    QString layout() const { return m_shell->property("layout").toString(); }
    DesktopShellState *desktop() const
    {
        auto *item = m_shell->property("shell").value<QQuickItem *>();
        return item ? item->property("state").value<DesktopShellState *>() : nullptr;
    }
    void key(quint32 scan, int qtKey, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, mods, scan, 0, 0);
        QCoreApplication::sendEvent(m_window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, mods, scan, 0, 0);
        QCoreApplication::sendEvent(m_window.get(), &up);
    }
    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
    {
        if (!root)
            return;
        if (root->objectName() == name)
            out << root;
        for (QQuickItem *c : root->childItems())
            collect(c, name, out);
    }
    // The assistant input the user sees; null unless there is exactly one.
    QQuickItem *shownAssistantInput() const
    {
        QList<QQuickItem *> all, shown;
        collect(m_window->contentItem(), QStringLiteral("assistantInput"), all);
        for (QQuickItem *i : all)
            if (i->isVisible() && i->window())
                shown << i;
        return shown.size() == 1 ? shown.first() : nullptr;
    }
    QString assistantText() const
    {
        QQuickItem *i = shownAssistantInput();
        return i ? i->property("text").toString() : QStringLiteral("<no single assistant input>");
    }
    QQuickItem *content() const { return m_shell->findChild<QQuickItem *>(QStringLiteral("content")); }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    void typeText(const QString &text)
    {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, ch, Qt::NoModifier);
    }
    static int countVisual(QQuickItem *item, const QString &name)
    {
        int n = item->objectName() == name ? 1 : 0;
        for (QQuickItem *c : item->childItems())
            n += countVisual(c, name);
        return n;
    }
    int rows(const QString &key) const { return countVisual(m_shell, QStringLiteral("probeRow_") + key); }
    QTemporaryDir m_probeDir;

    void resize(int w, int h = 800)
    {
        m_window->resize(w, h);
        m_shell->setSize(QSizeF(w, h));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerNarrowPageProbes(m_probeDir);
    }
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ShellData::reset();
        AssistantInput::instance().resetForTest();
        WindowControl::setInstance(new FakeWindowControl);
        WindowTrayService::instance().resetForTest();
        Appearance::instance().setUiScale(1.0);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Shell/AppShell.qml")));
        QObject *o = c.create();
        QVERIFY2(o, qPrintable(c.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_shell = qobject_cast<QQuickItem *>(o);
        m_shell->setParentItem(m_window->contentItem());
        resize(1280);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        delete m_shell;
        m_shell = nullptr;
        m_window.reset();
        m_engine.reset();
        m_env.reset();
    }

    void layoutSwitchAtNineHundred_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("900") << 900 << 1.0 << "desktop";
        QTest::newRow("899") << 899 << 1.0 << "narrow";
        QTest::newRow("990 at 1.1") << 990 << 1.1 << "desktop";
        QTest::newRow("989 at 1.1") << 989 << 1.1 << "narrow";
    }
    void layoutSwitchAtNineHundred()
    {
        QFETCH(int, width);
        QFETCH(double, scale);
        QFETCH(QString, expected);
        Appearance::instance().setUiScale(scale);
        resize(width);
        QCOMPARE(layout(), expected);
        auto *loader = m_shell->findChild<QQuickItem *>(QStringLiteral("layoutLoader"));
        QVERIFY(loader);
        // The shell lays itself out in scaled pixels.
        QCOMPARE(qRound(loader->width() * scale), width);
    }

    // Toasts, snack bars and context menus of every screen need the kit's
    // overlay above the shell, at the shell's scale.
    void overlayIsHostedAboveEitherShell_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void overlayIsHostedAboveEitherShell()
    {
        QFETCH(int, width);
        Appearance::instance().setUiScale(1.0);
        resize(width);
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("contextMenu"));
        QVERIFY(menu);
        QVERIFY(!menu->isVisible());
        OverlayHost::instance().showContextMenu(QPointF(40, 40), QJSValue());
        QVERIFY(menu->isVisible());
        OverlayHost::instance().closeMenu();
        QVERIFY(!menu->isVisible());
    }

    // At 1280 × 800 and 125 % every destination is in full view and a click
    // on Команда opens it, not the profile tile below it.
    void sidePanelShowsEveryItemAtTheCommonSize()
    {
        Appearance::instance().setUiScale(1.25);
        resize(1280, 800);
        DesktopShellState *s = desktop();
        auto *list = visual(QStringLiteral("sidePanelList"));
        auto *team = visual(QStringLiteral("navItem_team"));
        auto *profile = visual(QStringLiteral("profileTile"));
        QVERIFY(list && team && profile);
        QTRY_VERIFY(list->property("contentHeight").toReal() <= list->height() + 0.5);
        const QRectF r = team->mapRectToItem(list, QRectF(0, 0, team->width(), team->height()));
        QVERIFY2(r.top() >= 0 && r.bottom() <= list->height() + 0.5, qPrintable(QStringLiteral("%1..%2 of %3").arg(r.top()).arg(r.bottom()).arg(list->height())));
        const QRectF teamInScene = team->mapRectToScene(QRectF(0, 0, team->width(), team->height()));
        const QRectF profileInScene = profile->mapRectToScene(QRectF(0, 0, profile->width(), profile->height()));
        QVERIFY(teamInScene.bottom() < profileInScene.top());
        QVERIFY(!visual(QStringLiteral("sidePanelScroll"))->property("active").toBool());
        // Each corner of the item, just inside, is Команда's.
        for (const QPointF at : {teamInScene.topLeft() + QPointF(4, 2), teamInScene.bottomRight() - QPointF(4, 2)}) {
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at.toPoint());
            QTRY_COMPARE(s->section(), QStringLiteral("team"));
            s->selectTab(0);
            QTRY_VERIFY(s->section().isEmpty());
        }
    }

    // A shorter window still leaves the last item below the fold: the list
    // says it scrolls, the wheel reaches it, and opening it scrolls it in.
    void sidePanelReachesItsLastItem()
    {
        Appearance::instance().setUiScale(1.25);
        resize(1280, 620);
        DesktopShellState *s = desktop();
        auto *list = visual(QStringLiteral("sidePanelList"));
        auto *team = visual(QStringLiteral("navItem_team"));
        QVERIFY(list && team);
        const auto shown = [&] {
            const QRectF r = team->mapRectToItem(list, QRectF(0, 0, team->width(), team->height()));
            return r.top() >= 0 && r.bottom() <= list->height() + 0.5;
        };
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height());
        QVERIFY(!shown());
        QVERIFY(visual(QStringLiteral("sidePanelScroll"))->property("active").toBool());

        const QPointF inside = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QWheelEvent wheel(inside, m_window->mapToGlobal(inside), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window.get(), &wheel);
        QTRY_VERIFY(shown());

        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTRY_VERIFY(!shown());
        key(18, Qt::Key_9); // Ctrl 9: Команда
        QTRY_COMPARE(s->section(), QStringLiteral("team"));
        QTRY_VERIFY(shown());
    }

    // Esc closes the card menu, with or without a page open, and the next
    // click reaches what it lands on (the side panel here).
    void escClosesTheMenuAndTheNextClickCounts_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<double>("scale");
        QTest::newRow("section") << false << 1.0;
        QTest::newRow("section at 1.25") << false << 1.25;
        QTest::newRow("page open") << true << 1.0;
    }
    void escClosesTheMenuAndTheNextClickCounts()
    {
        QFETCH(bool, withPage);
        QFETCH(double, scale);
        Appearance::instance().setUiScale(scale);
        resize(1280, 800);
        DesktopShellState *s = desktop();
        if (withPage)
            s->openShellPage(QStringLiteral("news"));
        QTRY_COMPARE(s->pageOpen(), withPage);
        QJSEngine *js = qjsEngine(m_shell);
        QJSValue items = js->evaluate(QStringLiteral("[{ icon: 'pencil', label: 'Изменить', action: function() {} }]"));
        OverlayHost::instance().showContextMenu(QPointF(600, 300), items);
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("contextMenu"));
        QTRY_VERIFY(menu->isVisible());

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!OverlayHost::instance().menuOpen());
        QCOMPARE(s->pageOpen(), withPage); // Esc went to the menu, not to the page

        click(visual(QStringLiteral("navItem_clients")));
        QTRY_COMPARE(s->section(), QStringLiteral("clients"));
    }

    // Dialogs live in the window's overlay; at a UI scale it is drawn scaled
    // and its own size is the window's in scaled units, so what fits it fits.
    void overlayFollowsTheScale()
    {
        Appearance::instance().setUiScale(1.25);
        resize(1280, 800);
        QQuickItem *overlay = nullptr;
        for (QQuickItem *i : m_window->contentItem()->childItems())
            if (QByteArray(i->metaObject()->className()) == "QQuickOverlay")
                overlay = i;
        QVERIFY(overlay);
        QCOMPARE(overlay->scale(), 1.25);
        QCOMPARE(overlay->width() * overlay->scale(), 1280.0);
        QCOMPARE(overlay->height() * overlay->scale(), 800.0);
        resize(1000, 700);
        QCOMPARE(overlay->width() * overlay->scale(), 1000.0);
        Appearance::instance().setUiScale(1.0);
        QCOMPARE(overlay->width(), 1000.0);
    }

    void narrowMenuFollowsTheStoredHand()
    {
        Appearance::instance().setUiScale(1.0);
        resize(800);
        auto *handle = m_shell->findChild<QQuickItem *>(QStringLiteral("menuHandle"));
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QVERIFY(handle && menu);
        NavHandedness::instance().setRightHanded(false);
        QCOMPARE(handle->x(), 0.0);
        NavHandedness::instance().setRightHanded(true);
        QCOMPARE(handle->x() + handle->width(), menu->width());
        // A choice in the menu is stored and moves the handle.
        QMetaObject::invokeMethod(menu, "handChosen", Q_ARG(bool, false));
        QCOMPARE(Prefs::instance().boolean(QStringLiteral("nav_right_handed"), true), false);
        QCOMPARE(handle->x(), 0.0);
        NavHandedness::instance().setRightHanded(true);
    }

    void narrowTitledPageGoesBack()
    {
        Appearance::instance().setUiScale(1.0);
        resize(800);
        auto *stack = m_shell->findChild<QQuickItem *>(QStringLiteral("narrowStack"));
        QVERIFY(stack);
        QVERIFY(QMetaObject::invokeMethod(m_shell->property("shell").value<QQuickItem *>(), "openPage",
                                          Q_ARG(QVariant, QStringLiteral("profile")), Q_ARG(QVariant, QVariant())));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        auto *header = m_shell->findChild<QQuickItem *>(QStringLiteral("titledHeader"));
        QVERIFY(header);
        QVERIFY(QMetaObject::invokeMethod(header, "back"));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
    }

    // The lead inbox (an important event's target, and the menu's "Интеграции")
    // draws its own header: under the narrow page's title it keeps only its actions.
    void narrowTitledPageEmbedsAHeadedScreen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("lead inbox") << "leadInbox" << true;
        QTest::newRow("integrations") << "integrations" << true;
        QTest::newRow("trash") << "trash" << true;
        QTest::newRow("achievements") << "achievements" << true;
        QTest::newRow("access") << "access" << true;
        QTest::newRow("showcase") << "marketDemo" << true;
        QTest::newRow("profile keeps its own") << "profile" << false;
    }
    void narrowTitledPageEmbedsAHeadedScreen()
    {
        QFETCH(QString, key);
        QFETCH(bool, embedded);
        Appearance::instance().setUiScale(1.0);
        const QUrl before = ScreenRegistry::instance().urlFor(key);
        ScreenRegistry::instance().registerScreen(key, QUrl::fromLocalFile(tarvolen::test::besideExecutable(SHELL_TEST_QML "/HeadedScreen.qml")));
        resize(420);
        auto *stack = m_shell->findChild<QQuickItem *>(QStringLiteral("narrowStack"));
        QVERIFY(stack);
        ScreenRegistry::instance().openPage(key);
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = visual(QStringLiteral("headedScreen"))));
        QTRY_COMPARE(screen->property("embedded").toBool(), embedded);
        ScreenRegistry::instance().closePages();
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        ScreenRegistry::instance().registerScreen(key, before);
    }

    // "Демо маркета" from the narrow side menu and from the desktop command
    // menu opens the showcase page itself, not the shell's placeholder.
    void showcaseEntriesOpenThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow side menu") << 420;
        QTest::newRow("desktop command menu") << 1280;
    }
    void showcaseEntriesOpenThePage()
    {
        QFETCH(int, width);
        Appearance::instance().setUiScale(1.0);
        const QString key = QStringLiteral("marketDemo");
        const QUrl before = ScreenRegistry::instance().urlFor(key);
        ScreenRegistry::instance().registerScreen(key, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Settings/MarketDemoPage.qml")));
        resize(width);
        if (width < 900) {
            QTRY_COMPARE(layout(), QStringLiteral("narrow"));
            auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
            QVERIFY(menu);
            QVERIFY(QMetaObject::invokeMethod(menu, "pageChosen", Q_ARG(QString, key)));
        } else {
            QTRY_VERIFY(desktop());
            desktop()->runPaletteAction({{QStringLiteral("kind"), QStringLiteral("page")}, {QStringLiteral("arg"), key}});
        }
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = visual(QStringLiteral("openDemo"))));
        QVERIFY(button->isVisible());
        const QRectF inWindow = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(QRectF(0, 0, width, 800).contains(inWindow), qPrintable(QStringLiteral("the button stands at %1,%2").arg(inWindow.x()).arg(inWindow.y())));
        ScreenRegistry::instance().closePages();
        ScreenRegistry::instance().registerScreen(key, before);
    }

    // A narrow page that is not shown builds nothing, not even its list's
    // rows; it is built the first time it is shown and kept after.
    void hiddenNarrowPagesBuildNothing()
    {
        ScreenProbe::keys().clear();
        resize(800);
        QCOMPARE(layout(), QStringLiteral("narrow"));
        QTRY_VERIFY(rows(QStringLiteral("assistant")) > 0);
        for (const QString &key : {QStringLiteral("pulse"), QStringLiteral("work"), QStringLiteral("finance")})
            QCOMPARE(rows(key), 0);
        QCOMPARE(ScreenProbe::keys(), QStringList{QStringLiteral("assistant")});
        auto *narrow = m_shell->property("shell").value<QQuickItem *>()->property("state").value<NarrowShellState *>();
        QVERIFY(narrow);
        narrow->selectMobileTab(1);
        QTRY_VERIFY(rows(QStringLiteral("work")) > 0);
        QVERIFY(rows(QStringLiteral("assistant")) > 0);
        QCOMPARE(rows(QStringLiteral("finance")), 0);
        QCOMPARE(ScreenProbe::keys(), (QStringList{QStringLiteral("assistant"), QStringLiteral("work")}));
    }

    // Each label is drawn in the menu's own text style, so it sits level
    // with its icon instead of falling back to another font.
    void narrowMenuLabelsKeepTheBodyStyle()
    {
        Appearance::instance().setUiScale(1.0);
        resize(420);
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        QList<QQuickItem *> labels;
        QTRY_VERIFY((labels = visualsNamed(QStringLiteral("menuLabel"))).size() > 4);
        const QFont body = textStyle(QStringLiteral("body")).font();
        for (QQuickItem *label : labels) {
            const QFont f = label->property("font").value<QFont>();
            QCOMPARE(f.family(), body.family());
            QCOMPARE(f.pixelSize(), body.pixelSize());
            QVERIFY2(f.weight() == QFont::Medium || f.weight() == QFont::Bold, qPrintable(label->property("text").toString()));
        }
    }

    // A group's label and its hairline end inside the open menu, with the
    // rows' own margin, however wide the phone-narrow window is.
    void narrowMenuGroupsEndInsideThePanel_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("420") << 420;
        QTest::newRow("340") << 340;
    }
    void narrowMenuGroupsEndInsideThePanel()
    {
        QFETCH(int, width);
        Appearance::instance().setUiScale(1.0);
        resize(width);
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        const qreal panelWidth = menu->property("panelWidth").toReal();
        QVERIFY(panelWidth > 0);
        QList<QQuickItem *> groups;
        QTRY_VERIFY((groups = visualsNamed(QStringLiteral("menuGroup"))).size() > 1);
        QTRY_COMPARE(menu->property("position").toReal(), 1.0);
        for (QQuickItem *group : groups) {
            const QPointF left = group->mapToItem(menu, QPointF(0, 0));
            const qreal panelLeft = menu->property("rightHanded").toBool() ? menu->width() - panelWidth : 0;
            QVERIFY2(left.x() - panelLeft + group->width() <= panelWidth - 12 + 0.5,
                     qPrintable(QStringLiteral("%1 ends at %2 of %3").arg(group->property("title").toString())
                                    .arg(left.x() - panelLeft + group->width()).arg(panelWidth)));
        }
        QMetaObject::invokeMethod(menu, "close");
    }

    // The placeholder of a page still being built keeps its note inside its card at 340 px.
    void narrowPlaceholderWrapsInsideItsCard()
    {
        Appearance::instance().setUiScale(1.0);
        resize(340, 700);
        QTRY_COMPARE(layout(), QStringLiteral("narrow"));
        // A page nobody registered: the shell's own placeholder.
        QVERIFY(QMetaObject::invokeMethod(m_shell->property("shell").value<QQuickItem *>(), "openPage",
                                          Q_ARG(QVariant, QStringLiteral("important")), Q_ARG(QVariant, QVariant())));
        QList<QQuickItem *> notes;
        QTRY_VERIFY(!(notes = visualsNamed(QStringLiteral("placeholderNote"))).isEmpty());
        for (QQuickItem *note : notes) {
            QQuickItem *card = note->parentItem()->parentItem()->parentItem();
            QVERIFY2(!note->property("truncated").toBool(), qPrintable(QStringLiteral("%1: %2 wide, %3 lines, max %4").arg(note->property("text").toString()).arg(note->width()).arg(note->property("lineCount").toInt()).arg(note->property("maximumLineCount").toInt())));
            QVERIFY(note->property("lineCount").toInt() >= 2);
            const QPointF right = note->mapToItem(card, QPointF(note->width(), 0));
            QVERIFY2(right.x() <= card->width(), qPrintable(QString::number(right.x())));
        }
    }

    // A page that names itself (the order card) shows that name in the bar.
    void openPageShowsItsOwnTitle()
    {
        ScreenRegistry::instance().registerScreen(QStringLiteral("orderCard"),
                                                  QUrl::fromLocalFile(tarvolen::test::besideExecutable(SHELL_TEST_QML "/TitledScreen.qml")));
        auto *title = m_shell->findChild<QQuickItem *>(QStringLiteral("topTitle"));
        QVERIFY(title);
        ScreenRegistry::instance().openPage(QStringLiteral("orderCard"));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Логотип для кофейни"));
        QCOMPARE(desktop()->kicker(), QStringLiteral("ЗАКАЗ"));
        ScreenRegistry::instance().closePage();
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Пульс дела"));
        ScreenRegistry::instance().registerScreen(QStringLiteral("orderCard"), QUrl());
    }

    // A narrow page draws the title bar: a screen with one of its own is told
    // to drop it, or the page shows its title twice.
    // However a page leaves, the registry says which one, once.
    void closedPagesAreReported_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("all");
        QTest::newRow("desktop, back") << 1280 << false;
        QTest::newRow("desktop, all pages") << 1280 << true;
        QTest::newRow("narrow, back") << 420 << false;
        QTest::newRow("narrow, all pages") << 420 << true;
    }
    void closedPagesAreReported()
    {
        QFETCH(int, width);
        QFETCH(bool, all);
        resize(width);
        QSignalSpy closed(&ScreenRegistry::instance(), &ScreenRegistry::pageClosed);
        ScreenRegistry::instance().openPage(QStringLiteral("orderCard"));
        ScreenRegistry::instance().openPage(QStringLiteral("news"));
        QTest::qWait(100);
        QCOMPARE(closed.count(), 0);
        if (all)
            ScreenRegistry::instance().closePages();
        else
            ScreenRegistry::instance().closePage();
        QTRY_COMPARE(closed.count(), all ? 2 : 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("news"));
        if (all)
            QCOMPARE(closed.at(1).first().toString(), QStringLiteral("orderCard"));
        ScreenRegistry::instance().closePages();
    }

    // The narrow header's bell carries the badge of what is new and what burns.
    void narrowHeaderBellCountsImportant()
    {
        ShellData::instance().countUnseenImportant = []() -> QCoro::Task<int> { co_return 4; };
        ShellData::instance().countUrgent = []() -> QCoro::Task<int> { co_return 1; };
        resize(420);
        auto *button = m_shell->findChild<QQuickItem *>(QStringLiteral("importantButton"));
        QVERIFY(button);
        auto *text = button->findChild<QQuickItem *>(QStringLiteral("importantBadgeText"));
        QVERIFY(text);
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("5"));
        ShellData::instance().countUrgent = []() -> QCoro::Task<int> { co_return 0; };
        notifyDataChanged();
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("4"));
        ShellData::reset();
    }

    // One pair of counts read by every place that shows "Важное": the narrow
    // header's bell adds them up, the side panel, the top bar's bell and the
    // narrow menu show what burns first and what is new only when nothing does.
    void importantCountsAgreeAcrossTheShells_data()
    {
        QTest::addColumn<int>("unseen");
        QTest::addColumn<int>("urgent");
        QTest::addColumn<QString>("bell");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("hot");
        QTest::newRow("new and burning") << 35 << 8 << "43" << 8 << true;
        QTest::newRow("centre opened: only what burns") << 0 << 8 << "8" << 8 << true;
        QTest::newRow("only new") << 5 << 0 << "5" << 5 << false;
        QTest::newRow("nothing") << 0 << 0 << "" << 0 << false;
    }
    void importantCountsAgreeAcrossTheShells()
    {
        QFETCH(int, unseen);
        QFETCH(int, urgent);
        QFETCH(QString, bell);
        QFETCH(int, entry);
        QFETCH(bool, hot);
        ShellData::instance().countUnseenImportant = [unseen]() -> QCoro::Task<int> { co_return unseen; };
        ShellData::instance().countUrgent = [urgent]() -> QCoro::Task<int> { co_return urgent; };
        Appearance::instance().setUiScale(1.0);

        resize(1280);
        notifyDataChanged();
        QTRY_COMPARE(desktop()->importantCount(), entry);
        QCOMPARE(desktop()->importantHot(), hot);
        auto *top = visual(QStringLiteral("topBarImportantBadge"));
        QVERIFY(top);
        QCOMPARE(top->isVisible(), entry > 0);
        QCOMPARE(top->property("count").toInt(), entry);
        QCOMPARE(top->property("urgent").toBool(), hot);
        auto *topButton = visual(QStringLiteral("topBarImportantButton"));
        QCOMPARE(topButton->property("tooltip").toString(),
                 hot ? QStringLiteral("Горит сейчас: %1").arg(urgent) : QStringLiteral("Центр важного"));

        resize(420);
        auto *button = m_shell->findChild<QQuickItem *>(QStringLiteral("importantButton"));
        QVERIFY(button);
        auto *text = button->findChild<QQuickItem *>(QStringLiteral("importantBadgeText"));
        auto *badge = button->findChild<QQuickItem *>(QStringLiteral("importantBadge"));
        QTRY_COMPARE(text->property("text").toString(), bell);
        QCOMPARE(badge->isVisible(), !bell.isEmpty());
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(menu, "open"));
        if (entry > 0) {
            QQuickItem *menuBadge = nullptr;
            QTRY_VERIFY((menuBadge = visual(QStringLiteral("menuBadge_important"))) && menuBadge->isVisible());
            QTRY_COMPARE(menuBadge->findChild<QQuickItem *>(QStringLiteral("menuBadgeText"))->property("text").toString(),
                         QString::number(entry));
            QCOMPARE(menuBadge->property("color").value<QColor>() == QColor(QStringLiteral("#F5A623")), hot);
        } else {
            QTest::qWait(100);
            auto *menuBadge = visual(QStringLiteral("menuBadge_important"));
            QVERIFY(!menuBadge || !menuBadge->isVisible());
        }
        QVERIFY(QMetaObject::invokeMethod(menu, "close"));
        ShellData::reset();
    }

    void crossingTheLineStartsAFreshShell()
    {
        desktop()->openSection(QStringLiteral("team"));
        resize(800);
        QCOMPARE(layout(), QStringLiteral("narrow"));
        resize(1280);
        QCOMPARE(desktop()->tab(), 1);
        QVERIFY(desktop()->section().isEmpty());
    }

    void compactModeReplacesEitherShell()
    {
        WindowTrayService::instance().enterCompactMode();
        QCOMPARE(layout(), QStringLiteral("compact"));
        QVERIFY(m_shell->findChild<QQuickItem *>(QStringLiteral("compactPanel")));
        auto *loader = m_shell->findChild<QQuickItem *>(QStringLiteral("layoutLoader"));
        Appearance::instance().setUiScale(1.25);
        // The UI scale never enlarges the compact panel.
        QCOMPARE(loader->mapRectToScene(QRectF(0, 0, 100, 100)).width(), 100.0);
        WindowTrayService::instance().exitCompactMode();
        QCOMPARE(layout(), QStringLiteral("desktop"));
    }

    void sectionSwitchingUpdatesTheTopBar()
    {
        DesktopShellState *s = desktop();
        QVERIFY(s);
        auto *title = m_shell->findChild<QQuickItem *>(QStringLiteral("topTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Пульс дела"));
        key(14, Qt::Key_5); // Ctrl 5
        QCOMPARE(title->property("text").toString(), QStringLiteral("Центр важного"));
        QCOMPARE(s->section(), QStringLiteral("important"));
        s->openShellPage(QStringLiteral("news"));
        auto *back = m_shell->findChild<QQuickItem *>(QStringLiteral("backButton"));
        QVERIFY(back->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("Новости"));
        key(10, Qt::Key_1); // Ctrl 1 closes the page
        QVERIFY(!back->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("Пульс дела"));
    }

    void paletteByKeyboard()
    {
        DesktopShellState *s = desktop();
        key(ScanCode::K, 0x041B); // Ctrl with the key that types "л"
        QTRY_VERIFY(s->paletteOpen());
        auto *field = visual(QStringLiteral("paletteField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(s->palette()->rowCount(), 28);
        for (QChar ch : QStringLiteral("налоги"))
            QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, ch, Qt::NoModifier);
        QCOMPARE(s->palette()->rowCount(), 2);
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QCOMPARE(s->palette()->selectedIndex(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Down); // wraps
        QCOMPARE(s->palette()->selectedIndex(), 0);
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!s->paletteOpen());
        QCOMPARE(s->title(), QStringLiteral("Финансовая схема"));
    }

    void escapeClosesThePaletteAndFreesTheShortcuts()
    {
        DesktopShellState *s = desktop();
        key(ScanCode::K, Qt::Key_K);
        QTRY_VERIFY(s->paletteOpen());
        key(ScanCode::B, Qt::Key_B); // blocked while open
        QVERIFY(!s->panelCollapsed());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s->paletteOpen());
        key(ScanCode::B, Qt::Key_B);
        QVERIFY(s->panelCollapsed());
    }

    // The dictation dialog's text lands in the assistant's input whether the
    // assistant is already shown or not, sent by Enter or by the button.
    void dictationLandsInTheAssistantInput_data()
    {
        QTest::addColumn<int>("fromTab");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("assistant shown, Enter") << 2 << true;
        QTest::newRow("assistant shown, button") << 2 << false;
        QTest::newRow("from Работа, Enter") << 0 << true;
        QTest::newRow("from Работа, button") << 0 << false;
        QTest::newRow("assistant visited before, from Пульс") << -1 << true;
    }
    void dictationLandsInTheAssistantInput()
    {
        QFETCH(int, fromTab);
        QFETCH(bool, byEnter);
        DesktopShellState *s = desktop();
        if (fromTab < 0) {
            s->selectTab(2); // an earlier assistant view must not keep the text
            s->selectTab(1);
        } else {
            s->selectTab(fromTab);
        }
        key(ScanCode::N, Qt::Key_N);
        QQuickItem *field = visual(QStringLiteral("dictationField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(QStringLiteral("Съёмка для Ирины"));
        if (byEnter)
            QTest::keyClick(m_window.get(), Qt::Key_Return);
        else
            click(visual(QStringLiteral("dictationSend")));
        QTRY_COMPARE(s->tab(), 2);
        QTRY_COMPARE(assistantText(), QStringLiteral("Съёмка для Ирины"));
        QVERIFY(!AssistantInput::instance().hasPending());
        QTRY_VERIFY(shownAssistantInput()->hasActiveFocus());
    }

    // Switching destinations leaves exactly one view alive in the content area.
    void destinationSwitchesDestroyTheOldView()
    {
        DesktopShellState *s = desktop();
        for (int tab : {2, 0, 2, 1, 2})
            s->selectTab(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QQuickItem *> inputs;
        collect(m_window->contentItem(), QStringLiteral("assistantInput"), inputs);
        QCOMPARE(content()->property("depth").toInt(), 1);
        QVERIFY(shownAssistantInput());
        QCOMPARE(AssistantInput::instance().hasInput(), true);
        // A text delivered now reaches the one shown view.
        AssistantInput::instance().handToAssistant(QStringLiteral("бриф"));
        QCOMPARE(assistantText(), QStringLiteral("бриф"));
    }

    // The section left is freed once a frame made after the switch is on
    // screen: the swap of a frame made before it (still on its way at the
    // click) shows the old section and frees nothing.
    void theSectionLeftIsFreedAfterTheNewOnesFrame()
    {
        DesktopShellState *s = desktop();
        s->selectTab(Tab::Work);
        QVERIFY(QTest::qWaitFor([&] { return m_window->isExposed(); }));
        QPointer<QObject> left = content()->property("currentItem").value<QObject *>();
        QVERIFY(left);
        s->selectTab(Tab::Pulse);
        QVERIFY(content()->property("currentItem").value<QObject *>() != left.data());
        Q_EMIT m_window->frameSwapped();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(left);
        m_window->update();
        QTRY_VERIFY(!left);
    }

    // A kept-alive section is hidden, not unloaded, while another one shows,
    // even with a page opened over it; the others are still built anew.
    void keptAliveSectionSurvivesSwitches()
    {
        auto &r = ScreenRegistry::instance();
        r.registerScreen(QStringLiteral("assistant"), QUrl::fromLocalFile(QStringLiteral(SHELL_TEST_QML "/KeptScreen.qml")));
        r.setKeepAlive(QStringLiteral("assistant"));
        DesktopShellState *s = desktop();
        const auto kept = [this] { return m_shell->findChild<QQuickItem *>(QStringLiteral("keptScreen")); };
        s->selectTab(Tab::Assistant);
        QPointer<QQuickItem> first = kept();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        first->setProperty("marks", 7);
        for (int tab : {int(Tab::Work), int(Tab::Pulse), int(Tab::Assistant), int(Tab::Assistant), int(Tab::Work)})
            s->selectTab(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first);
        QVERIFY(!first->isVisible());
        QCOMPARE(content()->property("depth").toInt(), 1);
        s->selectTab(Tab::Assistant);
        ScreenRegistry::instance().openPage(QStringLiteral("about"));
        QCoreApplication::processEvents();
        s->selectTab(Tab::Assistant);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(kept(), first.data());
        QCOMPARE(first->property("marks").toInt(), 7);
        QVERIFY(first->isVisible());
        QCOMPARE(content()->property("depth").toInt(), 1);
        r.setKeepAlive(QStringLiteral("assistant"), false);
        r.registerScreen(QStringLiteral("assistant"), QUrl());
    }

    // A section is made at the size it shows at and keeps it while parked:
    // made at no size, every text and layout of a large screen was laid out
    // again as it came in, and the one left was laid out at no size.
    void sectionIsMadeAndParkedAtItsSize_data()
    {
        QTest::addColumn<bool>("keptAlive");
        QTest::newRow("built anew") << false;
        QTest::newRow("kept alive") << true;
    }
    void sectionIsMadeAndParkedAtItsSize()
    {
        QFETCH(bool, keptAlive);
        auto &r = ScreenRegistry::instance();
        r.registerScreen(QStringLiteral("assistant"), QUrl::fromLocalFile(QStringLiteral(SHELL_TEST_QML "/SizedScreen.qml")));
        r.setKeepAlive(QStringLiteral("assistant"), keptAlive);
        DesktopShellState *s = desktop();
        s->selectTab(Tab::Work);
        s->selectTab(Tab::Assistant);
        QPointer<QQuickItem> screen;
        QTRY_VERIFY((screen = m_shell->findChild<QQuickItem *>(QStringLiteral("sizedScreen"))));
        const qreal shown = content()->width();
        QVERIFY(shown > 0);
        QCOMPARE(screen->property("madeWidth").toReal(), shown);
        QCoreApplication::processEvents();
        s->selectTab(Tab::Work);
        QCoreApplication::processEvents();
        if (screen)
            QCOMPARE(screen->property("widthChanges").toInt(), 0);
        r.setKeepAlive(QStringLiteral("assistant"), false);
        r.registerScreen(QStringLiteral("assistant"), QUrl());
    }

    // With the assistant's own screen registered, the hidden placeholder page
    // under it never takes a text meant for that screen's input.
    void registeredAssistantScreenKeepsItsText()
    {
        auto &r = ScreenRegistry::instance();
        r.registerScreen(QStringLiteral("assistant"), QUrl::fromLocalFile(QStringLiteral(SHELL_TEST_QML "/KeptScreen.qml")));
        DesktopShellState *s = desktop();
        s->selectTab(Tab::Work);
        s->selectTab(Tab::Assistant);
        QTRY_VERIFY(m_shell->findChild<QQuickItem *>(QStringLiteral("keptScreen")));
        QVERIFY(!AssistantInput::instance().hasInput());
        AssistantInput::instance().handToAssistant(QStringLiteral("бриф"));
        QCoreApplication::processEvents();
        QVERIFY(AssistantInput::instance().hasPending());
        AssistantInput::instance().resetForTest();
        r.registerScreen(QStringLiteral("assistant"), QUrl());
    }

    // The palette finds clients by name, company and phone and orders by title;
    // choosing one opens its card over its section.
    void paletteOpensRecordCards_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("page");
        QTest::newRow("company") << "барбершоп" << "Олег Лебедев" << "clientCard";
        QTest::newRow("surname") << "лебедев" << "Олег Лебедев" << "clientCard";
        QTest::newRow("phone fragment") << "922" << "Олег Лебедев" << "clientCard";
        QTest::newRow("phone in another form") << "8 922 41" << "Олег Лебедев" << "clientCard";
        QTest::newRow("order title") << "вывеска" << "Вывеска для барбершопа" << "orderCard";
    }
    void paletteOpensRecordCards()
    {
        QFETCH(QString, query);
        QFETCH(QString, label);
        QFETCH(QString, page);
        const qint64 client = await(insertClient({{QStringLiteral("name"), QStringLiteral("Олег Лебедев")},
                                                  {QStringLiteral("company"), QStringLiteral("Барбершоп «Борода»")},
                                                  {QStringLiteral("phone"), QStringLiteral("+7 922 410-20-30")},
                                                  {QStringLiteral("createdAt"), isoNow()}}));
        await(insertNote({{QStringLiteral("type"), kOrderType},
                          {QStringLiteral("title"), QStringLiteral("Вывеска для барбершопа")},
                          {QStringLiteral("body"), QStringLiteral("Вывеска")},
                          {QStringLiteral("clientId"), client},
                          {QStringLiteral("clientName"), QStringLiteral("Олег Лебедев")},
                          {QStringLiteral("status"), QStringLiteral("Новые")},
                          {QStringLiteral("createdAt"), isoNow()}}));
        DesktopShellState *s = desktop();
        key(ScanCode::K, Qt::Key_K);
        QTRY_VERIFY(s->paletteOpen());
        QQuickItem *field = visual(QStringLiteral("paletteField"));
        QTRY_VERIFY(field && field->hasActiveFocus());
        typeText(query);
        QVERIFY(s->palette()->rowCount() >= 1);
        const QModelIndex first = s->palette()->index(0);
        QCOMPARE(first.data(PaletteModel::LabelRole).toString(), label);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!s->paletteOpen());
        QTRY_COMPARE(content()->property("depth").toInt(), 2);
        auto *top = content()->property("currentItem").value<QQuickItem *>();
        QVERIFY(top);
        QCOMPARE(top->property("pageKey").toString(), page);
        const QVariantMap props = top->property("pageProperties").toMap();
        if (page == QLatin1String("clientCard")) {
            QCOMPARE(s->section(), QStringLiteral("clients"));
            QCOMPARE(props.value(QStringLiteral("client")).toMap().value(QStringLiteral("name")).toString(), label);
        } else {
            QCOMPARE(s->tab(), 0);
            QVERIFY(s->section().isEmpty());
            QCOMPARE(props.value(QStringLiteral("order")).toMap().value(QStringLiteral("title")).toString(), label);
        }
    }

    void hotkeysSheetTakesEscAndHoldsTheShellKeys()
    {
        DesktopShellState *s = desktop();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        // A page under the sheet: Esc closes the sheet and leaves the page.
        s->openShellPage(QStringLiteral("news"));
        key(ScanCode::Slash, Qt::Key_Slash);
        QTRY_VERIFY(s->hotkeysSheetOpen());
        auto *list = visual(QStringLiteral("hotkeysList"));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->height() > 0);
        QSignalSpy dictation(s, &DesktopShellState::dictationRequested);

        key(ScanCode::B, Qt::Key_B);
        QVERIFY(!s->panelCollapsed());
        key(ScanCode::N, Qt::Key_N);
        QCoreApplication::processEvents();
        QCOMPARE(dictation.count(), 0);
        key(ScanCode::K, Qt::Key_K);
        QVERIFY(!s->paletteOpen());
        key(10, Qt::Key_1); // Ctrl 1 would close the page
        QVERIFY(s->pageOpen());

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s->hotkeysSheetOpen());
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(s->pageOpen());

        // Closed, the shell answers its keys again, and the next Esc closes the page.
        key(ScanCode::B, Qt::Key_B);
        QVERIFY(s->panelCollapsed());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s->pageOpen());
    }

    void hotkeysSheetClosesByItsButton()
    {
        DesktopShellState *s = desktop();
        s->showHotkeysSheet();
        auto *ok = visual(QStringLiteral("hotkeysOk"));
        QVERIFY(ok);
        QTRY_VERIFY(ok->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return ok->width() > 0; }));
        const QPointF centre = ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(!s->hotkeysSheetOpen());
        key(ScanCode::Slash, Qt::Key_Slash); // opens again
        QTRY_VERIFY(s->hotkeysSheetOpen());
    }

    void checkChipAppearsWithFindings()
    {
        DesktopShellState *s = desktop();
        auto *chip = m_shell->findChild<QQuickItem *>(QStringLiteral("checkChip"));
        QVERIFY(chip);
        QVERIFY(!chip->isVisible());
        auto findings = std::make_shared<int>(9);
        ShellData::instance().countAdvisorFindings = [findings]() -> QCoro::Task<int> { co_return *findings; };
        notifyDataChanged();
        QTRY_VERIFY(chip->isVisible());
        // The bar's row places the chip at its next polish.
        auto *next = chip->parentItem()->childItems().at(chip->parentItem()->childItems().indexOf(chip) + 1);
        QTRY_VERIFY(chip->x() + chip->width() <= next->x());
        auto *text = m_shell->findChild<QQuickItem *>(QStringLiteral("checkChipText"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("Проверить 9"));
        QVERIFY(chip->width() > text->property("implicitWidth").toReal());

        const QPointF centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(s->section(), QStringLiteral("finance"));
        QCOMPARE(s->moneyTab(), 3);

        *findings = 0;
        notifyDataChanged();
        QTRY_VERIFY(!chip->isVisible());
    }

    void narrowMenuCountsTheCheck()
    {
        ShellData::instance().countAdvisorFindings = []() -> QCoro::Task<int> { co_return 10; };
        ShellData::instance().countUrgent = []() -> QCoro::Task<int> { co_return 2; };
        Appearance::instance().setUiScale(1.0);
        resize(420);
        auto *menu = m_shell->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(menu, "open"));
        QQuickItem *badge = nullptr;
        QTRY_VERIFY((badge = visual(QStringLiteral("menuBadge_reconciliation"))) && badge->isVisible());
        QCOMPARE(badge->findChild<QQuickItem *>(QStringLiteral("menuBadgeText"))->property("text").toString(),
                 QStringLiteral("10"));
        auto *important = visual(QStringLiteral("menuBadge_important"));
        QVERIFY(important && important->isVisible());
        QCOMPARE(important->property("color").value<QColor>(), QColor(QStringLiteral("#F5A623")));
        auto *messages = visual(QStringLiteral("menuBadge_messages"));
        QVERIFY(messages && !messages->isVisible());

        // Open, the menu follows data changes.
        ShellData::instance().countAdvisorFindings = []() -> QCoro::Task<int> { co_return 120; };
        notifyDataChanged();
        QTRY_COMPARE(badge->findChild<QQuickItem *>(QStringLiteral("menuBadgeText"))->property("text").toString(),
                     QStringLiteral("99+"));
    }
};

TARVOLEN_TEST_MAIN(TestShellViews)
#include "tst_shellviews.moc"
