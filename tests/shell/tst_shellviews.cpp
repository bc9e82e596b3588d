// Drives the real QML shell offscreen: layout switch, palette by keyboard,
// section switching, compact mode.
#include "../common/testenv.h"

#include "platform/windowcontrol.h"
#include "shell/desktopshellstate.h"
#include "shell/hotkeys.h"
#include "shell/shelldata.h"
#include "shell/windowtrayservice.h"
#include "ui/appearance.h"
#include "ui/overlayhost.h"
#include "platform/prefs.h"
#include "settings/appearancesettings.h"

#include <QKeyEvent>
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
    void resize(int w, int h = 800)
    {
        m_window->resize(w, h);
        m_shell->setSize(QSizeF(w, h));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ShellData::reset();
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
};

QTEST_MAIN(TestShellViews)
#include "tst_shellviews.moc"
