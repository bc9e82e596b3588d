#pragma once

// The real app as main() builds it (the same composition, window, QML and
// services) on a private profile, headless, and the hands of a user over it:
// items are found by objectName or by the text they show, clicked and typed
// into; the rows are read back from the app's own database.
#include "../common/testenv.h"

#include "app/appgatestate.h"
#include "app/composition.h"
#include "app/startupchain.h"
#include "data/databaseservice.h"
#include "documents/legaldocuments.h"
#include "reminders/alarmplanner.h"
#include "platform/filedialogs.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "shell/session.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace tarvolen::test {

class JourneyApp
{
public:
    // A returning user's profile (intro seen, set up, documents accepted), a
    // fresh one that starts at the intro, or a first run past the intro that
    // starts at the profile setup.
    enum class Profile { Returning, Fresh, FirstSetup };

    explicit JourneyApp(QSize size = QSize(1280, 800), qreal scale = 1.25) : m_size(size), m_scale(scale) {}

    // Composes the app, opens its window and waits for the first page.
    // Returns false (with the reason in failure()) when it never came.
    // `beforeCompose` runs on the fresh profile before the app is built (a
    // benchmark writes its business there, with nobody listening yet).
    bool start(Profile profile = Profile::Returning, const std::function<void()> &beforeCompose = {})
    {
        m_env = std::make_unique<TestEnv>();
        m_notifier = new FakeNotifier;
        Notifier::setInstance(m_notifier);
        m_dialogs = new FakeFileDialogs;
        FileDialogs::setInstance(m_dialogs);
        Motion::instance().setDisabledForTest(true);
        if (profile == Profile::Returning) {
            Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
            Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
            Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
            // The guided tour is its own journey; here it would cover the screen.
            Prefs::instance().setValue(QStringLiteral("tutorial_pending"), false);
        }
        if (profile == Profile::FirstSetup)
            Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        if (beforeCompose)
            beforeCompose();
        composeApp(AppPlatform::StandIns, nullptr);
        Appearance::instance().setUiScale(m_scale);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_window = mountAppWindow(*m_engine);
        if (!m_window)
            return fail(QStringLiteral("the window did not load"));
        if (AppGateState *gate = gateState())
            gate->setMinimumBootMs(0);
        startAppServices();
        m_window->resize(m_size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return fail(QStringLiteral("the window was never exposed"));
        QMetaObject::invokeMethod(m_window, "firstFrameShown");
        QMetaObject::invokeMethod(m_window, "bootContentShown");
        const QString first = profile == Profile::Returning   ? QStringLiteral("phase_root")
                              : profile == Profile::FirstSetup ? QStringLiteral("phase_setup")
                                                               : QStringLiteral("phase_intro");
        if (!waitUntil([&] { return findItem(first) != nullptr && findItem(first)->isVisible(); }, 20000))
            return fail(QStringLiteral("no ") + first + QStringLiteral(" within 20 s"));
        settle();
        return true;
    }

    ~JourneyApp()
    {
        // An alarm pass cut off mid-way would leave its coroutine frames behind,
        // suspended for a resumption the closed event loop never delivers.
        waitUntil([] { return !AlarmPlanner::resyncRunning(); }, 20000);
        // The window goes before the services it shows.
        m_engine.reset();
        m_env.reset();
    }

    QString failure() const { return m_failure; }
    // The file dialogs' stand-in: each ask takes the next answer (empty: cancel).
    FakeFileDialogs &fileDialogs() { return *m_dialogs; }
    // The desktop's notifications as the app planned them.
    FakeNotifier &notifier() { return *m_notifier; }
    QString profileDir() const { return m_env ? m_env->path() : QString(); }
    QQuickWindow *window() const { return m_window; }
    QQuickItem *root() const { return m_window ? m_window->contentItem() : nullptr; }

    // --- finding -------------------------------------------------------------

    // The first item (depth first over the visual tree) with that objectName
    // that is visible on screen, else the first one at all.
    QQuickItem *findItem(const QString &objectName) const
    {
        QQuickItem *any = nullptr;
        QQuickItem *shown = find(root(), [&](QQuickItem *i) {
            if (i->objectName() != objectName)
                return false;
            if (!any)
                any = i;
            return isShown(i);
        });
        return shown ? shown : any;
    }
    // The item named `name` inside the one named `within` (a row's own switch).
    QQuickItem *findIn(const QString &within, const QString &name) const
    {
        QQuickItem *outer = findItem(within);
        return outer ? find(outer, [&](QQuickItem *i) { return i->objectName() == name && isShown(i); }) : nullptr;
    }
    // A visible item whose `text` (a label, a button's label) is exactly `text`.
    QQuickItem *findText(const QString &text) const
    {
        return find(root(), [&](QQuickItem *i) {
            return isShown(i) && (i->property("text").toString() == text || i->property("label").toString() == text);
        });
    }
    // A visible item whose text contains `part`.
    QQuickItem *findTextContaining(const QString &part) const
    {
        return find(root(), [&](QQuickItem *i) {
            const QString t = i->property("text").toString();
            return isShown(i) && t.contains(part);
        });
    }
    // Every visible text on screen, in tree order (for failure messages and asserts).
    QStringList visibleTexts() const
    {
        QStringList out;
        find(root(), [&](QQuickItem *i) {
            if (isShown(i)) {
                const QVariant t = i->property("text");
                if (t.isValid() && !t.toString().isEmpty() && i->inherits("QQuickText"))
                    out << t.toString();
            }
            return false;
        });
        return out;
    }
    bool showsText(const QString &part) const { return findTextContaining(part) != nullptr; }
    // Every visible text under the named item, joined by spaces.
    QString textOf(const QString &objectName) const
    {
        QQuickItem *at = findItem(objectName);
        if (!at)
            return {};
        QStringList out;
        find(at, [&](QQuickItem *i) {
            if (isShown(i) && i->inherits("QQuickText"))
                out << i->property("text").toString();
            return false;
        });
        return out.join(QLatin1Char(' '));
    }
    // The desktop top bar's title: which section or page is open.
    QString topTitle() const
    {
        QQuickItem *t = findItem(QStringLiteral("topTitle"));
        return t ? t->property("text").toString() : QString();
    }

    // --- acting --------------------------------------------------------------

    // Scrolls every flickable the item lies in until it is in view, as a
    // user scrolls to what they want to press.
    void reveal(QQuickItem *item)
    {
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            if (!content)
                continue;
            const QPointF at = item->mapToItem(content, QPointF(0, 0));
            const qreal viewH = p->height(), contentH = p->property("contentHeight").toReal();
            const qreal top = p->property("contentY").toReal();
            if (at.y() >= top && at.y() + item->height() <= top + viewH)
                continue;
            const qreal y = std::clamp(at.y() - viewH / 3, 0.0, std::max(0.0, contentH - viewH));
            p->setProperty("contentY", y);
            // A press right after a scroll goes to the flickable, not to its child.
            settle(400);
        }
    }

    // A left click at the item's centre, as the pointer would give it.
    bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        if (!item)
            return false;
        reveal(item);
        // A page still sliding in moves its buttons away from the pointer:
        // press once the item stands still, as a person's eye waits for it.
        // A stack view takes no input while a page slides in or out.
        waitUntil([&] {
            for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
                if (p->inherits("QQuickStackView") && p->property("busy").toBool())
                    return false;
            return true;
        }, 3000);
        QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (now == centre && i >= 2)
                break;
            centre = now;
        }
        if (qEnvironmentVariableIsSet("TARVOLEN_JOURNEY_TRACE")) {
            qDebug() << "click" << item->objectName() << centre << isShown(item);
            traceAt(root(), centre, 0);
        }
        // A press and a release apart, as a finger gives them: a Flickable
        // holds a press back for a moment before its child sees it.
        QTest::mousePress(m_window, button, Qt::NoModifier, centre.toPoint());
        QTest::mouseRelease(m_window, button, Qt::NoModifier, centre.toPoint(), 40);
        settle();
        return true;
    }
    bool doubleClick(QQuickItem *item)
    {
        if (!item)
            return false;
        reveal(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
        settle();
        return true;
    }
    bool clickName(const QString &objectName) { return click(findItem(objectName)); }
    bool clickText(const QString &text) { return click(findText(text)); }

    // Focuses the field, selects what it holds (Ctrl+A) and types the text
    // over it key by key, as a keyboard would.
    // `append`: the keys go after what the field holds, as a user adds to it.
    bool type(QQuickItem *field, const QString &text, bool append = false)
    {
        if (!field)
            return false;
        // A labelled field: the input inside it takes the keys.
        if (!field->inherits("QQuickTextInput") && !field->inherits("QQuickTextEdit"))
            if (QQuickItem *input = find(field, [](QQuickItem *i) { return i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"); }))
                field = input;
        field->forceActiveFocus();
        if (append)
            QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        else
            QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        // Qt Test types only Latin-1 into a window: each character goes as
        // the key event a keyboard layout would give for it.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QGuiApplication::sendEvent(m_window, &press);
            QGuiApplication::sendEvent(m_window, &release);
        }
        settle();
        return true;
    }
    // Types a message into the assistant's field and sends it with Enter.
    bool say(const QString &text, bool append = false)
    {
        if (!type(findItem(QStringLiteral("assistantField")), text, append))
            return false;
        key(Qt::Key_Return);
        settle(300);
        return true;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(m_window, k, mods);
        settle();
    }
    // The item holding the keyboard focus, or nothing.
    QQuickItem *focused() const { return m_window ? m_window->activeFocusItem() : nullptr; }
    // Presses Tab until the item named `objectName` holds the focus, at most
    // `maxPresses` times; answers whether it got there.
    bool tabTo(const QString &objectName, int maxPresses = 4)
    {
        for (int i = 0; i < maxPresses; ++i) {
            key(Qt::Key_Tab);
            if (focused() && focused()->objectName() == objectName)
                return true;
        }
        return false;
    }

    // Opens a section of the side panel (desktop) by its key.
    bool openSection(const QString &key)
    {
        if (key == QLatin1String("profile"))
            return clickName(QStringLiteral("profileTile"));
        return clickName(QStringLiteral("navItem_") + key);
    }

    // --- waiting -------------------------------------------------------------

    bool waitUntil(const std::function<bool()> &done, int timeoutMs = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    bool waitForText(const QString &part, int timeoutMs = 8000)
    {
        return waitUntil([&] { return showsText(part); }, timeoutMs);
    }
    bool waitForItem(const QString &objectName, int timeoutMs = 8000)
    {
        return waitUntil([&] { QQuickItem *i = findItem(objectName); return i && isShown(i); }, timeoutMs);
    }
    // Lets queued work, coroutines and a frame or two run.
    void settle(int ms = 120) { QTest::qWait(ms); }

    // --- the records ---------------------------------------------------------

    Rows rows(const QString &sql, const QVariantList &args = {})
    {
        std::shared_ptr<Database> db = await(DatabaseService::instance().getDatabase());
        return db->rawQuery(sql, args);
    }

    // The window as it is drawn now, for a person to look at (TARVOLEN_JOURNEY_SHOTS=dir).
    void shot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("TARVOLEN_JOURNEY_SHOTS");
        if (dir.isEmpty() || !m_window)
            return;
        m_window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    static bool isShown(const QQuickItem *item)
    {
        for (const QQuickItem *i = item; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() <= 0.01)
                return false;
        return item->width() > 0 && item->height() > 0;
    }

private:
    static void traceAt(QQuickItem *i, QPointF scene, int depth)
    {
        if (!i->isVisible())
            return;
        const QPointF local = i->mapFromScene(scene);
        if (!i->contains(local) && !i->childItems().isEmpty() && i->clip())
            return;
        if (i->contains(local) && (i->acceptedMouseButtons() != Qt::NoButton || i->objectName().size()))
            qDebug().noquote() << QString(depth, QLatin1Char(' ')) << i << "z" << i->z() << "mouse" << i->acceptedMouseButtons();
        for (QQuickItem *c : i->childItems())
            traceAt(c, scene, depth + 1);
    }
    bool fail(const QString &why)
    {
        m_failure = why;
        return false;
    }
    AppGateState *gateState() const
    {
        QQuickItem *gate = m_window ? m_window->findChild<QQuickItem *>(QStringLiteral("gate")) : nullptr;
        return gate ? gate->property("state").value<AppGateState *>() : nullptr;
    }
    static QQuickItem *find(QQuickItem *from, const std::function<bool(QQuickItem *)> &match)
    {
        if (!from)
            return nullptr;
        if (match(from))
            return from;
        for (QQuickItem *c : from->childItems())
            if (QQuickItem *hit = find(c, match))
                return hit;
        return nullptr;
    }

    QSize m_size;
    qreal m_scale;
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    FakeFileDialogs *m_dialogs = nullptr;
    FakeNotifier *m_notifier = nullptr;
    QString m_failure;
};

} // namespace tarvolen::test
