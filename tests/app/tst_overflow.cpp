// Every registered view, shown in the app's shell over the demo business at
// one window size, UI scale and theme, laid out with motion off and checked
// for what a person would see as broken: text that does not fit and is not
// elided, text cut by a clipping parent, siblings drawn over each other in a
// positioner or layout, and any warning the QML engine gives while the view
// loads. CTest runs one process per size and theme:
//   tst_overflow --size 1280x800 --scale 1.25 --theme dark
//
// A deliberate overlap is allowed by an entry in overflow-allow.txt in the
// view's own source folder; faults being mended elsewhere wait in
// overflow-pending.txt beside this test, to leave when they are mended.
#include "../common/testpaths.h"
#include "../common/testenv.h"
#include "../common/fakeclock.h"

#include "app/screens.h"
#include "assistant/ui/assistantscreenmodel.h"
#include "assistant/understanding/assistantstate.h"
#include "demobusiness.h"
#include "onboarding/ui/tourstate.h"
#include "overflowcheck.h"
#include "platform/appenv.h"
#include "platform/windowcontrol.h"
#include "reminders/signalnotifier.h"
#include "shell/windowtrayservice.h"
#include "shell/screenregistry.h"
#include "shellstage.h"
#include "ui/motion.h"

#include <QApplication>
#include <QDirIterator>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct Config
{
    QSize size{1280, 800};
    double scale = 1.0;
    bool dark = true;
    QString tag() const
    {
        return QStringLiteral("%1x%2@%3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark ? "dark" : "light");
    }
};
Config g_config;

// Engine warnings that come past the engine (a polish loop has no QML context).
QStringList *g_loose = nullptr;
QtMessageHandler g_previous = nullptr;
void catchLoose(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (g_loose && (type == QtWarningMsg || type == QtCriticalMsg)
        && (msg.contains(QLatin1String("polish() loop")) || msg.contains(QLatin1String("Binding loop"))
            || msg.contains(QLatin1String("Polish loop detected")) || msg.contains(QLatin1String("recursive rearrange"))
            || msg.contains(QLatin1String("TypeError")) || msg.contains(QLatin1String("ReferenceError"))))
        g_loose->append(msg);
    if (g_previous)
        g_previous(type, ctx, msg);
}

void collectLoaders(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->inherits("QQuickLoader"))
        out << item;
    for (QQuickItem *c : item->childItems())
        collectLoaders(c, out);
}

// Whether the item lies wholly inside `holder` and the window, with no Flickable
// between them (a button below a bubble's scrolled fold does).
bool wholeOnShow(const QQuickItem *item, const QQuickItem *holder)
{
    const QRectF r = item->mapRectToItem(holder, QRectF(0, 0, item->width(), item->height())).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!QRectF(0, 0, holder->width(), holder->height()).contains(r))
        return false;
    const QQuickWindow *w = item->window();
    if (!w || !QRectF(0, 0, w->width(), w->height()).contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))))
        return false;
    for (const QQuickItem *a = item->parentItem(); a && a != holder; a = a->parentItem())
        if (a->inherits("QQuickFlickable"))
            return false;
    return true;
}

// Searched through the visual tree: the overlay's layers are not QObject children of the window's content.
QQuickItem *shownItem(QQuickItem *root, const QString &name)
{
    if (!root->isVisible() || root->opacity() <= 0)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *c : root->childItems())
        if (QQuickItem *found = shownItem(c, name))
            return found;
    return nullptr;
}

// The named actions a person can reach in a view: shown items with an
// objectName that answer a tap or a click. One action placed in two layouts
// of a view names each place "action@place": it counts as the action.
void collectActions(const QQuickItem *item, QSet<QString> &out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    const QMetaObject *mo = item->metaObject();
    if (!item->objectName().isEmpty()
        && (mo->indexOfSignal("tapped()") >= 0 || mo->indexOfSignal("clicked()") >= 0)) {
        // A row's name carries its record's id ("memberCard_1859…"): the action is the kind.
        static const QRegularExpression id(QStringLiteral("_\\d+$"));
        out << item->objectName().section(QLatin1Char('@'), 0, 0).replace(id, QStringLiteral("_#"));
    }
    for (const QQuickItem *c : item->childItems())
        collectActions(c, out);
}

// Where each size's run leaves the actions of its views, for the comparison after.
QString actionsDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/overflow-actions"); }

} // namespace

class TestOverflow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<ShellStage> m_stage;
    QList<AllowList> m_allow;     // one per view folder
    AllowList m_pending;          // faults being mended elsewhere
    QList<OverflowFinding> m_warnings;
    QStringList m_loose;
    QSet<QString> m_reported;     // shell findings are reported once, with the first view that shows them
    QSet<QString> m_reachedUrls;
    QStringList m_actions;        // "<view url>\t<objectName>", one per action shown

    QString registeredFile(const QUrl &url) const
    {
        for (const QString &key : ScreenRegistry::instance().keys())
            if (ScreenRegistry::instance().urlFor(key) == url)
                return url.fileName();
        return {};
    }

    // Loads the per-folder allow-lists and the pending list.
    void loadAllowLists()
    {
        QDirIterator it(tarvolen::test::besideExecutable(TARVOLEN_SOURCE_DIR "/src"),
                        {QStringLiteral("overflow-allow.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString module = moduleOfFolder(QFileInfo(file).path());
            QVERIFY2(!module.isEmpty(), qPrintable(file + QStringLiteral(": no QML module at or above this folder")));
            AllowList list;
            QString error;
            QVERIFY2(list.load(file, module, &error), qPrintable(error));
            m_allow << list;
        }
        QString error;
        QVERIFY2(m_pending.load(tarvolen::test::besideExecutable(TARVOLEN_TEST_DIR "/overflow-pending.txt"), {}, &error),
                 qPrintable(error));
    }

    // The entry that allows the finding: the pending list, or the list of a
    // module that declares one of its items or the view it is in.
    const AllowList::Entry *allowed(const OverflowFinding &f, const QString &viewFile)
    {
        if (const AllowList::Entry *e = m_pending.match(f))
            return e;
        QSet<QString> modules{moduleOfFile(viewFile)};
        for (const QString &file : f.files)
            modules << moduleOfFile(file);
        for (AllowList &list : m_allow)
            if (modules.contains(list.module()))
                if (const AllowList::Entry *e = list.match(f))
                    return e;
        return nullptr;
    }

    void takeWarnings(QList<OverflowFinding> &out)
    {
        out += m_warnings;
        m_warnings.clear();
        for (const QString &m : std::as_const(m_loose))
            out.append({QStringLiteral("warning"), QStringLiteral("(no file)"), m, {}});
        m_loose.clear();
    }

    // Opens every modal dialog a view holds, one by one, and fails on a button
    // of it out of sight (below its fold, past the window).
    void checkDialogs(QQuickItem *screen, const QString &key)
    {
        QList<QObject *> dialogs;
        for (QObject *o : screen->findChildren<QObject *>())
            if (o->inherits("QQuickPopup") && !o->inherits("QQuickMenu") && !o->inherits("QQuickToolTip")
                && !o->inherits("QQuickDrawer") && o->property("modal").toBool())
                dialogs << o;
        QStringList failures;
        for (QObject *d : std::as_const(dialogs)) {
            if (d->property("visible").toBool())
                continue;
            QVERIFY(QMetaObject::invokeMethod(d, "open"));
            m_stage->settle();
            QQuickItem *item = d->property("contentItem").value<QQuickItem *>();
            while (item && !item->inherits("QQuickPopupItem"))
                item = item->parentItem();
            const QQmlContext *ctx = qmlContext(d);
            const QString file = ctx ? ctx->baseUrl().toString() : QString();
            const QString name = d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()).section(QLatin1Char('_'), 0, 0)
                                                           : d->objectName();
            const QString label = key + QStringLiteral(" dialog ") + name;
            if (item && d->property("visible").toBool()) {
                for (const OverflowFinding &f : dialogActionsOutOfSight(item, QUrl(file).fileName() + QLatin1Char('#') + name))
                    if (!allowed(f, file))
                        failures << QStringLiteral("[%1] %2 at %3: %4 — %5").arg(f.kind, label, g_config.tag(), f.path, f.detail);
            }
            QMetaObject::invokeMethod(d, "close");
            m_stage->settle();
        }
        for (const QString &line : std::as_const(failures))
            qInfo().noquote() << line;
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 dialog button(s) out of sight in %2 at %3, listed above")
                                                    .arg(failures.size()).arg(key, g_config.tag())));
    }

    // Walks the shown view (and the shell around it) and fails on what is not allowed.
    void check(QQuickItem *host, const QString &name, QList<OverflowFinding> findings)
    {
        const QString viewFile = host ? host->property("screenUrl").toUrl().toString() : QString();
        QList<QQuickItem *> loaders;
        collectLoaders(m_stage->window().contentItem(), loaders);
        QHash<const QQuickItem *, QString> roots;
        QSet<const QQuickItem *> others;
        for (QQuickItem *l : loaders) {
            auto *item = l->property("item").value<QQuickItem *>();
            const QUrl source = l->property("source").toUrl();
            if (!item || registeredFile(source).isEmpty())
                continue;
            m_reachedUrls << source.toString();
            roots.insert(item, source.fileName());
        }
        // Other sections' hosts (the narrow pager's neighbours) are their own views.
        std::function<void(QQuickItem *)> hosts = [&](QQuickItem *i) {
            if (i != host && QByteArray(i->metaObject()->className()).startsWith("SectionHost")) {
                bool inside = false;
                for (QQuickItem *p = i->parentItem(); p && !inside; p = p->parentItem())
                    inside = p == host;
                if (!inside && (!host || !i->isAncestorOf(host)))
                    others << i;
            }
            for (QQuickItem *c : i->childItems())
                hosts(c);
        };
        hosts(m_stage->window().contentItem());
        OverflowWalker walker;
        walker.setViewRoots(roots);
        walker.setSkipped(others);
        // From the window's own content: the toolkit's pop-ups live beside the shell.
        findings += walker.walk(m_stage->window().contentItem(), QStringLiteral("shell"));
        // The narrow shell's menu handle stays pinned over the pages: nothing of a page lies under it.
        if (QQuickItem *handle = shownItem(m_stage->window().contentItem(), QStringLiteral("menuHandle")))
            findings += contentUnderPinned(handle, QStringLiteral("NarrowShell.qml#menuHandle"));

        QStringList failures;
        for (const OverflowFinding &f : std::as_const(findings)) {
            if (allowed(f, viewFile))
                continue;
            const QString key = f.kind + f.path;
            if (m_reported.contains(key))
                continue;
            m_reported << key;
            failures << QStringLiteral("[%1] %2 at %3: %4 — %5").arg(f.kind, name, g_config.tag(), f.path, f.detail);
        }
        // One line each: a failure message is cut short by the test log.
        for (const QString &line : std::as_const(failures))
            qInfo().noquote() << line;
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 fault(s) in %2 at %3, listed above")
                                                    .arg(failures.size()).arg(name, g_config.tag())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUnderTest(true);
        m_env = std::make_unique<TestEnv>();
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Анна"));
        WindowControl::setInstance(new FakeWindowControl);
        Motion::instance().setDisabledForTest(true);
        await(seedDemoBusiness(Clock::instance().now()));
        registerScreens();
        loadAllowLists();

        g_loose = &m_loose;
        g_previous = qInstallMessageHandler(catchLoose);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->setOutputWarningsToStandardError(false);
        connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &errors) {
            for (const QQmlError &e : errors) {
                qInfo().noquote() << e.toString();
                m_warnings.append({QStringLiteral("warning"), QStringLiteral("%1:%2").arg(e.url().fileName()).arg(e.line()),
                                   e.description(), {e.url().toString()}});
            }
        });
        m_stage = std::make_unique<ShellStage>(*m_engine);
        QString error;
        QVERIFY2(m_stage->build({g_config.size, g_config.scale, g_config.dark, true}, &error), qPrintable(error));
        qInfo().noquote() << g_config.tag() << "lays out as" << m_stage->layout();
    }

    void cleanupTestCase()
    {
        m_stage.reset();
        m_engine.reset();
        qInstallMessageHandler(g_previous);
        g_loose = nullptr;
        for (const AllowList &list : std::as_const(m_allow))
            for (const AllowList::Entry &e : list.entries())
                if (!e.hits && e.kind != QLatin1String("action-missing")) // matched after every size ran
                    qInfo().noquote() << "not needed at" << g_config.tag() << ":" << e.source;
    }

    // The shell itself: at its start page (with the warnings of building it),
    // with the command palette open on the desktop, the side menu when narrow,
    // and with three signal cards over it.
    void shell_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("start") << QString();
        QTest::newRow("signals") << QStringLiteral("signals");
        if (m_stage->layout() == QLatin1String("narrow"))
            QTest::newRow("menu") << QStringLiteral("menu");
        else {
            QTest::newRow("palette") << QStringLiteral("palette");
            // The palette's "Сообщить о проблеме" over the shell.
            QTest::newRow("feedback") << QStringLiteral("feedback");
            // «Создать заказ» (Ctrl+N): the brief's dialog.
            QTest::newRow("new order") << QStringLiteral("new order");
        }
    }
    void shell()
    {
        QFETCH(QString, part);
        QList<OverflowFinding> findings;
        takeWarnings(findings);
        m_stage->reset();
        m_stage->settle();
        auto *current = m_stage->shell()->property("shell").value<QQuickItem *>();
        QQuickItem *menu = current->findChild<QQuickItem *>(QStringLiteral("mobileMenu"));
        QObject *dialog = nullptr;
        if (part == QLatin1String("menu")) {
            QVERIFY(menu);
            QMetaObject::invokeMethod(menu, "open");
        } else if (part == QLatin1String("palette")) {
            QMetaObject::invokeMethod(current->property("state").value<QObject *>(), "openCommandPalette");
        } else if (part == QLatin1String("feedback")) {
            const QVariantMap action{{QStringLiteral("kind"), QStringLiteral("feedback")}};
            QMetaObject::invokeMethod(current->property("state").value<QObject *>(), "runPaletteAction", Q_ARG(QVariantMap, action));
        } else if (part == QLatin1String("new order")) {
            for (QObject *o : current->findChildren<QObject *>(QStringLiteral("dictationDialog")))
                if (o->inherits("QQuickPopup"))
                    dialog = o;
            QVERIFY2(dialog, "the desktop shell has no brief dialog");
            QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        } else if (part == QLatin1String("signals")) {
            SignalNotifier &cards = SignalNotifier::instance();
            cards.showSignalPopup({QStringLiteral("Алё, задача горит: Логотип для «Ромашки» и баннер к открытию салона"),
                                   QStringLiteral("Срок прошёл 20 минут назад"), NotifyKind::deadline, true, {}});
            cards.showSignalPopup({QStringLiteral("Этап: Согласовать эскизы"),
                                   QStringLiteral("Проект «Сайт пекарни на Лесной» — подготовься"), NotifyKind::stage, false, {}});
            cards.showSignalPopup({QStringLiteral("И ещё 22 напоминания"), QStringLiteral("Пока вас не было. Всё лежит в «Важном»."),
                                   NotifyKind::system, false, {}});
            QCOMPARE(cards.count(), 3);
        }
        m_stage->settle();
        if (part == QLatin1String("palette")) {
            QObject *palette = nullptr;
            for (QObject *o : current->findChildren<QObject *>())
                if (QByteArray(o->metaObject()->className()).startsWith("CommandPalette"))
                    palette = o;
            QVERIFY(palette && palette->property("opened").toBool());
        } else if (part == QLatin1String("menu")) {
            QVERIFY(menu->property("opened").toBool() && menu->isVisible());
        }
        takeWarnings(findings);
        if (dialog) {
            QVERIFY(dialog->property("visible").toBool());
            QQuickItem *item = dialog->property("contentItem").value<QQuickItem *>();
            while (item && !item->inherits("QQuickPopupItem"))
                item = item->parentItem();
            findings += dialogActionsOutOfSight(item, QStringLiteral("DictationDialog.qml#dictationDialog"));
        }
        check(nullptr, part.isEmpty() ? QStringLiteral("shell") : QStringLiteral("shell ") + part, findings);
        if (dialog)
            QMetaObject::invokeMethod(dialog, "close");
        for (int id : SignalNotifier::instance().cardIds())
            SignalNotifier::instance().dismissSignalPopup(id);
        if (menu)
            QMetaObject::invokeMethod(menu, "close");
        if (QObject *feedback = current->findChild<QObject *>(QStringLiteral("feedbackLoader")))
            feedback->setProperty("active", false);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_stage->window(), &esc);
        m_stage->settle();
    }

    // The tour over the shell: its welcome, its menu and every step of every
    // chapter, each step's control found as a tagged item of this layout.
    void tour_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("welcome") << QStringLiteral("welcome");
        // With motion on, as a user meets it: the breathing mark in place of the still one.
        QTest::newRow("welcome moving") << QStringLiteral("welcome moving");
        QTest::newRow("menu") << QStringLiteral("menu");
        QTest::newRow("steps") << QStringLiteral("steps");
    }
    void tour()
    {
        QFETCH(QString, part);
        QList<OverflowFinding> findings;
        takeWarnings(findings);
        m_stage->reset();
        m_stage->settle();
        const QString layout = m_stage->layout() == QLatin1String("desktop") ? QStringLiteral("desktop") : QStringLiteral("narrow");
        TourService &tour = TourService::instance();
        const bool moving = part == QLatin1String("welcome moving");
        if (moving)
            Motion::instance().setDisabledForTest(false);
        if (part.startsWith(QLatin1String("welcome")))
            tour.showTourWelcome(layout);
        else
            tour.showTourMenu(layout);
        if (moving)
            m_stage->settle(1200);
        else
            m_stage->settle();
        QVERIFY(tour.shown());
        TourOverlayState *state = tour.overlay();
        if (part == QLatin1String("steps")) {
            QStringList missing, hidden;
            for (int c = 0; c < state->chapters().size(); ++c) {
                state->openChapter(c);
                const TourChapter chapter = state->chapters().at(c);
                for (int i = 0; i < chapter.steps.size(); ++i) {
                    QTRY_VERIFY_WITH_TIMEOUT(!state->transitioning() && state->stepIndex() == i, 3000);
                    m_stage->settle(400);
                    state->remeasure();
                    if (!chapter.steps.at(i).target.isEmpty() && state->targetRect().isEmpty())
                        missing << chapter.id + QLatin1Char(':') + QString::number(i + 1) + QLatin1Char(' ') + chapter.steps.at(i).target;
                    // The way on and back stays in sight, however long the step.
                    for (const QString &button : {QStringLiteral("tourNext"), i ? QStringLiteral("tourBack") : QStringLiteral("tourSkip")}) {
                        QQuickItem *bubble = shownItem(m_stage->window().contentItem(), QStringLiteral("tourBubble"));
                        QQuickItem *b = bubble ? shownItem(bubble, button) : nullptr;
                        if (!b || !wholeOnShow(b, bubble))
                            hidden << chapter.id + QLatin1Char(':') + QString::number(i + 1) + QLatin1Char(' ') + button;
                    }
                    if (i == 0) {
                        takeWarnings(findings);
                        check(nullptr, QStringLiteral("tour ") + chapter.id, findings);
                        findings.clear();
                    }
                    if (i + 1 < chapter.steps.size())
                        state->next();
                }
                state->next(); // "Готово": back to the menu
                QTRY_COMPARE_WITH_TIMEOUT(state->view(), QStringLiteral("menu"), 3000);
            }
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
            QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("buttons out of sight: ") + hidden.join(QStringLiteral(", "))));
        } else {
            takeWarnings(findings);
            // The welcome opens whole: no card of it under the fade that says more is below.
            // A phone-sized layout (one card to a row, at most 700 px high) cannot hold
            // the three cards: there the column scrolls under the fade.
            QQuickItem *welcome = shownItem(m_stage->window().contentItem(), QStringLiteral("tourWelcome"));
            const bool roomy = welcome && (welcome->width() >= 720 || welcome->height() > 700);
            if (QQuickItem *fade = roomy ? shownItem(welcome, QStringLiteral("tourWelcomeFade")) : nullptr)
                findings += contentUnderPinned(fade, QStringLiteral("TourWelcomeView.qml#fade"));
            check(nullptr, QStringLiteral("tour ") + part, findings);
        }
        state->close();
        Motion::instance().setDisabledForTest(true);
        m_stage->settle();
        QVERIFY(!tour.shown());
    }

    // The compact window's panel, at its own sizes: the timer and the order choice.
    void compactPanel_data()
    {
        QTest::addColumn<bool>("choice");
        QTest::newRow("timer") << false;
        QTest::newRow("choice") << true;
    }
    void compactPanel()
    {
        QFETCH(bool, choice);
        QList<OverflowFinding> findings;
        takeWarnings(findings);
        findings.clear();
        WindowTrayService &tray = WindowTrayService::instance();
        tray.enterCompactMode();
        const QSize size = choice ? WindowTrayService::kCompactTallSize : WindowTrayService::kCompactSize;
        const QSize before = m_stage->window().size();
        m_stage->window().resize(size);
        m_stage->shell()->parentItem()->setSize(QSizeF(size));
        m_stage->settle();
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *i) -> QQuickItem * {
            if (i->objectName() == QLatin1String("pomodoroPanel"))
                return i;
            for (QQuickItem *c : i->childItems())
                if (QQuickItem *f = find(c))
                    return f;
            return nullptr;
        };
        QQuickItem *panel = find(m_stage->window().contentItem());
        QVERIFY2(panel, "the compact layout shows no pomodoro panel");
        if (choice) {
            QObject *st = panel->property("panelState").value<QObject *>();
            QVERIFY(QMetaObject::invokeMethod(st, "openTimeTargetPicker"));
            QTRY_VERIFY(!st->property("pickerLoading").toBool());
            m_stage->settle();
        }
        takeWarnings(findings);
        check(nullptr, choice ? QStringLiteral("compact panel, choice") : QStringLiteral("compact panel"), findings);
        tray.exitCompactMode();
        m_stage->window().resize(before);
        m_stage->shell()->parentItem()->setSize(QSizeF(before));
        m_stage->settle();
    }

    void views_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : m_stage->mountableKeys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void views()
    {
        QFETCH(QString, key);
        QList<OverflowFinding> findings;
        takeWarnings(findings); // what the last view left behind is its own
        findings.clear();
        const QVariantMap props = await(demoPageProperties(key));
        QQuickItem *host = m_stage->show(key, props);
        QVERIFY2(host, qPrintable(key + QStringLiteral(": the shell shows no view for it")));
        QVERIFY2(host->property("hasScreen").toBool(), qPrintable(key + QStringLiteral(": not registered")));
        auto *screen = host->property("screen").value<QQuickItem *>();
        QVERIFY2(screen, qPrintable(key + QStringLiteral(": the view did not load")));
        m_stage->settle();
        // The assistant's payment strip shows only while a payment question is open.
        if (key == QLatin1String("assistant"))
            if (auto *model = qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())) {
                model->state().setPaymentPrompt({{QStringLiteral("taskId"), 1},
                                                 {QStringLiteral("title"), QStringLiteral("Свадьба Петровых в загородном клубе")},
                                                 {QStringLiteral("rest"), 100000.0},
                                                 {QStringLiteral("income"), 40000.0}});
                m_stage->settle();
            }
        takeWarnings(findings);
        check(host, key + QStringLiteral(" (") + QUrl(hostedViewFile(host)).fileName() + QStringLiteral(")"), findings);
        {
            QSet<QString> actions;
            collectActions(screen, actions);
            const QString url = hostedViewFile(host);
            for (const QString &a : std::as_const(actions))
                m_actions << url + QLatin1Char('\t') + a;
            // A view of tabs is compared tab by tab: an action may live in any of
            // them. Its state keeps the tab in range, so the last one is where
            // the next is refused.
            QObject *tabs = screen->property("initialTab").isValid() ? screen->property("state").value<QObject *>() : nullptr;
            int count = 0;
            for (int t = 1; tabs && t < 10; ++t) {
                tabs->setProperty("tab", t);
                if (tabs->property("tab").toInt() != t)
                    break;
                count = t + 1;
                m_stage->settle();
                QSet<QString> inTab;
                collectActions(screen, inTab);
                for (const QString &a : std::as_const(inTab))
                    m_actions << url + QStringLiteral("#tab") + QString::number(t) + QLatin1Char('\t') + a;
            }
            if (count > 1) {
                tabs->setProperty("tab", 0);
                m_stage->settle();
            }
        }
        // Each modal dialog of the view, opened: its buttons are in sight without scrolling it.
        checkDialogs(screen, key);
        // A draft waiting for its answer: its card, its three buttons and the input's hint.
        if (key == QLatin1String("assistant"))
            if (auto *model = qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())) {
                model->state().setPaymentPrompt({});
                model->state().setPendingDraft({{QStringLiteral("fio"), QStringLiteral("Мария Кузнецова")},
                                                {QStringLiteral("title"), QStringLiteral("Баннеры для соцсетей")},
                                                {QStringLiteral("amount"), QStringLiteral("36000")},
                                                {QStringLiteral("datetime"), QStringLiteral("2026-03-20T10:00:00")},
                                                {QStringLiteral("deadline"), QStringLiteral("2026-03-27T00:00:00")},
                                                {QStringLiteral("readLocally"), QStringLiteral("1")}});
                m_stage->settle();
                QVERIFY2(host->findChild<QQuickItem *>(QStringLiteral("draftCard")), "the draft shows no card");
                findings.clear();
                takeWarnings(findings);
                check(host, QStringLiteral("assistant draft"), findings);
                model->state().setPendingDraft({});
                m_stage->settle();
            }
        // The order just created: its three actions in a row that scrolls sideways.
        // A pill past the row's edge is announced by the cue at that edge.
        if (key == QLatin1String("assistant"))
            if (auto *model = qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())) {
                model->state().setCreatedOrder(CreatedOrder{1, QStringLiteral("Баннеры для соцсетей")});
                m_stage->settle();
                auto *actions = host->findChild<QQuickItem *>(QStringLiteral("createdOrderActions"));
                QVERIFY2(actions && actions->isVisible(), "the created order shows no actions");
                // The part that scrolls, where the actions keep one.
                auto *row = actions->findChild<QQuickItem *>(QStringLiteral("createdOrderRow"));
                row = row ? row : actions;
                findings.clear();
                takeWarnings(findings);
                check(host, QStringLiteral("assistant created order"), findings);
                QStringList past;
                for (const char *name : {"createdOpen", "createdSend", "createdExpense"}) {
                    auto *pill = row->findChild<QQuickItem *>(QLatin1String(name));
                    if (!pill || !pill->isVisible())
                        continue;
                    const QRectF r = pill->mapRectToItem(row, pill->boundingRect());
                    if (r.left() < -0.5 || r.right() > row->width() + 0.5)
                        past << QLatin1String(name);
                }
                const auto cue = [&](const char *name) {
                    auto *c = host->findChild<QQuickItem *>(QLatin1String(name));
                    return c && c->isVisible();
                };
                QVERIFY2(past.isEmpty() || cue("createdMoreRight") || cue("createdMoreLeft"),
                         qPrintable(QStringLiteral("past the row's edge with nothing saying it scrolls: ") + past.join(QStringLiteral(", "))));
                model->state().setCreatedOrder(std::nullopt);
                m_stage->settle();
            }
        // The demo's conversation hides the home: emptied, the briefing over the demo money shows.
        if (key == QLatin1String("assistant"))
            if (auto *model = qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())) {
                await(model->state().clearConversation());
                QTRY_VERIFY(model->conversationEmpty() && model->state().hasHomePulse() && !model->state().pulseLoading());
                m_stage->settle();
                QVERIFY2(host->findChild<QQuickItem *>(QStringLiteral("assistantBriefing")), "the home shows no briefing");
                findings.clear();
                takeWarnings(findings);
                check(host, QStringLiteral("assistant home"), findings);
            }
        // The narrow assistant's menu is a popup of the shell: its tiles show only while it is open.
        if (key == QLatin1String("assistant") && m_stage->layout() == QLatin1String("narrow"))
            if (QObject *menu = m_stage->shell()->findChild<QObject *>(QStringLiteral("assistantMenu"))) {
                QVERIFY(QMetaObject::invokeMethod(menu, "open"));
                m_stage->settle();
                findings.clear();
                takeWarnings(findings);
                check(host, QStringLiteral("assistant menu"), findings);
                QVERIFY(QMetaObject::invokeMethod(menu, "close"));
                m_stage->settle();
            }
    }

    // Every registered view was shown at this size: a new screen is checked
    // as soon as it is registered, or this says why not.
    void everyViewReached()
    {
        const bool narrow = m_stage->layout() == QLatin1String("narrow");
        const QStringList keys = ScreenRegistry::instance().keys();
        QStringList missed;
        for (const QString &key : keys) {
            const bool narrowKey = key.startsWith(QLatin1String("narrow:"));
            // The narrow layout shows a narrow variant in place of the wide view.
            // The team section has no narrow form: the narrow menu's contractors page stands for it.
            const bool desktopOnly = key == QLatin1String("team")
                // Only the desktop's command palette opens the feedback form.
                || key == QLatin1String("feedback");
            // The assistant's menu, with its wake tile, is the narrow shell's own;
            // so is the results tile, the narrow money page's last item.
            const bool narrowOnly = key == QLatin1String("assistantMenuWake") || key == QLatin1String("shareResultsTile");
            const bool wanted = narrow ? (narrowKey || !keys.contains(QStringLiteral("narrow:") + key)) && !desktopOnly
                                       : !narrowKey && !narrowOnly;
            if (wanted && !m_reachedUrls.contains(ScreenRegistry::instance().urlFor(key).toString()))
                missed << key;
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("never shown at %1: %2").arg(g_config.tag(), missed.join(", "))));
        // Only a run that showed every view speaks for its size in the comparison.
        QDir().mkpath(actionsDir());
        QFile out(actionsDir() + QStringLiteral("/%1x%2@%4-%3.txt").arg(g_config.size.width()).arg(g_config.size.height()).arg(g_config.dark ? "dark" : "light").arg(g_config.scale));
        QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text), qPrintable(out.fileName()));
        m_actions.sort();
        m_actions.removeDuplicates();
        out.write((m_actions.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
};

// After every size has run: an action a view shows at one size and not at
// another is one a person at that size cannot reach, unless a view's
// overflow-allow.txt says the other layout has it in another form.
int compareActions()
{
    QList<AllowList> lists;
    QDirIterator it(tarvolen::test::besideExecutable(TARVOLEN_SOURCE_DIR "/src"), {QStringLiteral("overflow-allow.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        AllowList list;
        QString error;
        if (!list.load(file, moduleOfFolder(QFileInfo(file).path()), &error)) {
            qCritical().noquote() << error;
            return 1;
        }
        lists << list;
    }
    AllowList pending;
    QString error;
    if (!pending.load(tarvolen::test::besideExecutable(TARVOLEN_TEST_DIR "/overflow-pending.txt"), {}, &error)) {
        qCritical().noquote() << error;
        return 1;
    }
    QHash<QString, QHash<QString, QSet<QString>>> byView; // view url -> run -> actions
    const QFileInfoList runs = QDir(actionsDir()).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (runs.size() < 2) {
        qCritical().noquote() << "fewer than two sizes left their actions in" << actionsDir();
        return 1;
    }
    for (const QFileInfo &run : runs) {
        QFile f(run.filePath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return 1;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString url = line.section(QLatin1Char('\t'), 0, 0);
            byView[url][run.completeBaseName()] << line.section(QLatin1Char('\t'), 1);
        }
    }
    QStringList failures;
    for (auto v = byView.cbegin(); v != byView.cend(); ++v) {
        QSet<QString> all;
        for (const QSet<QString> &a : v.value())
            all += a;
        for (const QString &action : std::as_const(all)) {
            QStringList with, without;
            for (auto r = v.value().cbegin(); r != v.value().cend(); ++r)
                (r.value().contains(action) ? with : without) << r.key();
            if (without.isEmpty())
                continue;
            with.sort();
            without.sort();
            const OverflowFinding f{QStringLiteral("action-missing"), QUrl(v.key()).fileName() + (QUrl(v.key()).hasFragment() ? QLatin1Char('#') + QUrl(v.key()).fragment() : QString())
                                        + QLatin1Char(':') + action,
                                    QStringLiteral("shown at %1, not at %2").arg(with.join(QLatin1Char(' ')), without.join(QLatin1Char(' '))),
                                    {v.key()}};
            bool ok = pending.match(f);
            for (AllowList &list : lists)
                ok = ok || (list.module() == moduleOfFile(v.key()) && list.match(f));
            if (!ok)
                failures << QStringLiteral("[%1] %2 — %3").arg(f.kind, f.path, f.detail);
        }
    }
    failures.sort();
    for (const QString &line : std::as_const(failures))
        qInfo().noquote() << line;
    qInfo().noquote() << failures.size() << "action(s) missing at some size," << byView.size() << "views compared over" << runs.size() << "runs";
    return failures.isEmpty() ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--compare-actions") {
        QCoreApplication app(argc, argv);
        return compareActions();
    }
    // Our own options first; QTest takes the rest.
    QList<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if ((a == "--size" || a == "--scale" || a == "--theme") && i + 1 < argc) {
            const QByteArray v(argv[++i]);
            if (a == "--size") {
                const QList<QByteArray> wh = v.split('x');
                g_config.size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
            } else if (a == "--scale") {
                g_config.scale = v.toDouble();
            } else {
                g_config.dark = v != "light";
            }
            continue;
        }
        rest << argv[i];
    }
    int n = int(rest.size());
    QApplication app(n, rest.data());
    TestOverflow t;
    return QTest::qExec(&t, n, rest.data());
}

#include "tst_overflow.moc"
