// A lead tapped on the integrations panel, through the real shell and the
// stand-in bridge: it reaches the assistant's input from any page, and the
// bridge forgets it only after that.
#include "../common/testmain.h"
#include "../integrations/bridgefixture.h"

#include "app/assistantroute.h"
#include "integrations/assistanthandoff.h"
#include "integrations/leadinboxpanelstate.h"
#include "platform/windowcontrol.h"
#include "shell/desktopshellstate.h"
#include "shell/narrowshellstate.h"
#include "shell/screenregistry.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "shell/windowtrayservice.h"
#include "ui/appearance.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class TestLeadHandoff : public QObject
{
    Q_OBJECT

    std::unique_ptr<BridgeFixture> m_bridge;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_shell = nullptr;

    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
    {
        if (!root)
            return;
        if (root->objectName() == name)
            out << root;
        for (QQuickItem *c : root->childItems())
            collect(c, name, out);
    }
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> all, out;
        collect(m_window->contentItem(), name, all);
        for (QQuickItem *i : all)
            if (i->isVisible())
                out << i;
        return out;
    }
    QString assistantText() const
    {
        // In the narrow layout every swipe page is "visible"; the assistant has one input.
        const QList<QQuickItem *> inputs = shown(QStringLiteral("assistantInput"));
        return inputs.size() == 1 ? inputs.first()->property("text").toString() : QStringLiteral("<%1 inputs>").arg(inputs.size());
    }
    DesktopShellState *desktop() const
    {
        auto *item = m_shell->property("shell").value<QQuickItem *>();
        return item ? item->property("state").value<DesktopShellState *>() : nullptr;
    }
    NarrowShellState *narrow() const
    {
        auto *item = m_shell->property("shell").value<QQuickItem *>();
        return item ? item->property("state").value<NarrowShellState *>() : nullptr;
    }
    // Tall enough that the panel's lead cards sit inside the window in either layout.
    void resize(int w, int h = 1600)
    {
        m_window->resize(w, h);
        m_shell->setSize(QSizeF(w, h));
        QCoreApplication::processEvents();
    }
    // The panel's lead cards once they are laid out.
    QList<QQuickItem *> leadCards() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *c : shown(QStringLiteral("leadCard")))
            if (c->width() > 0 && c->height() > 0)
                out << c;
        return out;
    }
    // Once no page is sliding in: a busy stack takes no input.
    bool settled() const
    {
        for (const char *name : {"content", "narrowStack"}) {
            QList<QQuickItem *> stacks;
            collect(m_window->contentItem(), QString::fromLatin1(name), stacks);
            for (QQuickItem *st : stacks)
                if (st->property("busy").toBool())
                    return false;
        }
        return true;
    }
    void tap(QQuickItem *item)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    QList<qint64> bridgeIds() const
    {
        QList<qint64> ids;
        for (const QJsonObject &l : m_bridge->server.leads())
            ids << l.value(QStringLiteral("id")).toInteger();
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ScreenRegistry::instance().registerScreen(
            QStringLiteral("integrations"), QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Integrations/LeadInboxPanel.qml")));
    }
    void init()
    {
        m_bridge = std::make_unique<BridgeFixture>();
        m_bridge->server.setLeads({BridgeFixture::lead(1), BridgeFixture::lead(2), BridgeFixture::lead(3)});
        m_bridge->configure(true);
        ShellData::reset();
        AssistantInput::instance().resetForTest();
        AssistantHandoff::instance().resetForTest();
        routeLeadsToAssistant();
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
        m_bridge.reset();
        // Acknowledgements still on the way were cut off with the bridge: let their tasks end.
        QCoreApplication::processEvents();
    }

    // Three leads tapped one after another from the panel opened over
    // "Работа", over "Ассистент" and over "Пульс": each one's text is in the
    // input, and each is acknowledged.
    void desktopLeadsReachTheInputFromAnyPage()
    {
        DesktopShellState *s = desktop();
        QVERIFY(s);
        const QList<int> fromTabs{0, 2, 1};
        QList<qint64> left{1, 2, 3};
        for (int tab : fromTabs) {
            s->selectTab(tab);
            s->openShellPage(QStringLiteral("integrations"));
            QTRY_COMPARE(leadCards().size(), left.size());
            QTRY_VERIFY(settled());
            const qint64 id = left.takeFirst();
            tap(leadCards().first());
            QTRY_COMPARE(s->tab(), 2);
            QTRY_COMPARE(assistantText(), QStringLiteral("бриф %1").arg(id));
            QVERIFY(!s->pageOpen());
            QTRY_COMPARE(bridgeIds(), left);
        }
    }

    // Until the assistant's input has the text, the bridge keeps the lead.
    void leadStaysOnTheBridgeUntilTheInputHasIt()
    {
        DesktopShellState *s = desktop();
        s->selectTab(0);
        s->openShellPage(QStringLiteral("integrations"));
        QTRY_COMPARE(leadCards().size(), 3);
        QTRY_VERIFY(settled());
        // No view can take it: a shell that does not bring the assistant forward.
        QObject::disconnect(&AssistantInput::instance(), &AssistantInput::assistantRequested, s, nullptr);
        tap(leadCards().first());
        QTRY_VERIFY(AssistantInput::instance().hasPending());
        QTest::qWait(200);
        QCOMPARE(bridgeIds(), (QList<qint64>{1, 2, 3}));
        s->selectTab(2);
        QTRY_COMPARE(assistantText(), QStringLiteral("бриф 1"));
        QTRY_COMPARE(bridgeIds(), (QList<qint64>{2, 3}));
    }

    void narrowLeadReachesTheInput()
    {
        resize(800);
        NarrowShellState *n = narrow();
        QVERIFY(n);
        ScreenRegistry::instance().openPage(QStringLiteral("integrations"));
        QTRY_COMPARE(leadCards().size(), 3);
        QTRY_VERIFY(settled());
        tap(leadCards().at(1));
        QTRY_COMPARE(n->currentPage(), 2);
        QTRY_COMPARE(assistantText(), QStringLiteral("бриф 2"));
        QTRY_COMPARE(bridgeIds(), (QList<qint64>{1, 3}));
        QTRY_COMPARE(shown(QStringLiteral("leadCard")).size(), 0); // the panel closed
    }
};

TARVOLEN_TEST_MAIN(TestLeadHandoff)
#include "tst_leadhandoff.moc"
