#include "mascot/mascotbus.h"
#include "mascot/ui/mascotoverlaystate.h"
#include "ui/motion.h"
#include "mascot/ui/mascotpainter.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "shell/shellhooks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MascotPlugin)

using namespace tarvolen;

Q_DECLARE_METATYPE(tarvolen::MascotMood)

namespace {
// A state on a fake clock, ticked by hand, in a 1280 × 800 window.
struct Cat
{
    FakeClock *clock = new FakeClock;
    bool reduced = false;
    std::unique_ptr<MascotOverlayState> state;

    explicit Cat(QList<quint64> randoms = {39}, bool reducedMotion = false)
    {
        reduced = reducedMotion;
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        Random::setInstance(std::make_unique<ScriptedRandom>(std::move(randoms)));
        state = std::make_unique<MascotOverlayState>();
        state->setManualTicks(true);
        state->reducedMotion = [this] { return reduced; };
        state->setWindowSize(1280, 800);
    }
    ~Cat()
    {
        state.reset();
        Clock::setInstance(nullptr);
        Random::setInstance(nullptr);
    }
    // A user at the window: input keeps coming while the clock runs (a test
    // of the cat alone with its window sets this false).
    bool present = true;
    void advance(qint64 ms, qint64 step = 100)
    {
        for (qint64 done = 0; done < ms;) {
            const qint64 d = std::min(step, ms - done);
            clock->advanceMs(d);
            done += d;
            if (present)
                state->notePresence();
            state->tick();
        }
    }
    // Follows the state's own ticker for `ms`: how many ticks it asked for
    // and how long it drew at the full frame rate.
    struct Run
    {
        int ticks = 0;
        qint64 fullRateMs = 0;
    };
    Run run(qint64 ms)
    {
        Run r;
        for (qint64 done = 0; done < ms;) {
            const qint64 wait = state->nextTickMs();
            if (wait < 0 || wait > ms - done) {
                clock->advanceMs(ms - done);
                break;
            }
            if (state->frameIntervalMs() == MascotOverlayState::kFrameMs)
                r.fullRateMs += wait;
            clock->advanceMs(wait);
            done += wait;
            if (present)
                state->notePresence();
            state->tick();
            if (++r.ticks > 100000)
                break; // a ticker stuck at zero
        }
        return r;
    }
};
// A QML scene with the cat over it, shown in a 1280 x 800 window.
struct CatScene
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickItem *scene = nullptr;
    QQuickWindow window;

    CatScene() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    // Loads and shows `qml`; the error text, or empty once the window is up.
    QString show(const QByteArray &qml, const QString &url)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(url));
        root.reset(component.create());
        scene = qobject_cast<QQuickItem *>(root.get());
        if (!scene)
            return component.errorString().isEmpty() ? QStringLiteral("not an item") : component.errorString();
        window.resize(1280, 800);
        scene->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window) ? QString() : QStringLiteral("the window was not exposed");
    }
    QQuickItem *item(const char *name) const { return scene->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *column() const { return item("mascotColumn"); }
    MascotOverlayState *cat() const
    {
        QQuickItem *overlay = item("mascotOverlay");
        return overlay ? overlay->property("mascotState").value<MascotOverlayState *>() : nullptr;
    }
    static QRectF rectOf(QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
};
} // namespace

class TestMascot : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        Prefs::setInstance(new Prefs(m_dir.filePath(QStringLiteral("prefs-%1.ini").arg(QTest::currentTestFunction()))));
        MascotBus::instance().resetForTest();
        ShellHooks::instance().startVoice.clear();
    }

    void moodOrderAndNames()
    {
        QCOMPARE(int(MascotMood::idle), 0);
        QCOMPARE(int(MascotMood::troll), 15);
        QCOMPARE(mascotMoodText(MascotMood::shades), QStringLiteral("MascotMood.shades"));
        QCOMPARE(mascotMoodByName(QStringLiteral("gun")), std::optional<MascotMood>(MascotMood::gun));
        QVERIFY(!mascotMoodByName(QStringLiteral("dance")));
    }

    void switchesLoadWithDefaultsAndStore()
    {
        // Nothing stored: shown and polite.
        MascotBus::instance().setEnabledValue(false);
        MascotBus::instance().setEdgyValue(true);
        loadMascotSwitches();
        QVERIFY(MascotBus::instance().enabled());
        QVERIFY(!MascotBus::instance().edgy());

        QSignalSpy edgy(&MascotBus::instance(), &MascotBus::edgyChanged);
        setMascotEdgy(true);
        QCOMPARE(edgy.size(), 1);
        setMascotEnabled(false);
        QCOMPARE(Prefs::instance().value(QStringLiteral("mascot_edgy")).toBool(), true);
        QCOMPARE(Prefs::instance().value(QStringLiteral("mascot_enabled")).toBool(), false);
        MascotBus::instance().resetForTest();
        loadMascotSwitches();
        QVERIFY(MascotBus::instance().edgy());
        QVERIFY(!MascotBus::instance().enabled());
    }

    void postsReachTheOverlayOnThePostersStack()
    {
        Cat cat;
        mascotNag(QStringLiteral("Сдача: логотип"));
        // Played before the post returned, and the slot is empty again.
        QCOMPARE(cat.state->mood(), MascotMood::nag);
        QCOMPARE(cat.state->line(), std::optional<QString>(QStringLiteral("Сдача: логотип")));
        QVERIFY(!MascotBus::instance().event());

        // The same mood twice plays twice: the second restarts the reaction.
        QSignalSpy frames(cat.state.get(), &MascotOverlayState::frameChanged);
        cat.advance(500);
        const double midway = cat.state->reactionPhase();
        QVERIFY(midway > 0.4 && midway < 0.7);
        mascotNag(QStringLiteral("Сдача: логотип"));
        QCOMPARE(cat.state->reactionPhase(), 0.0);

        mascotOnFailure();
        QCOMPARE(cat.state->mood(), MascotMood::angry);
        QCOMPARE(cat.state->lineText(), QStringLiteral("Не вышло. Разбираюсь."));
        mascotThinking();
        QCOMPARE(cat.state->mood(), MascotMood::think);
        // No text and no default line: the angry line stays until its bubble ends.
        QCOMPARE(cat.state->lineText(), QStringLiteral("Не вышло. Разбираюсь."));
    }

    void anEventPostedBeforeTheOverlayIsNotPlayedLater()
    {
        mascotCheer(QStringLiteral("Заказ «Логотип» в деле."));
        Cat cat;
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        QVERIFY(!cat.state->hasLine());
    }

    void sharpTongueSaysItsShadesLine()
    {
        Cat cat;
        setMascotEdgy(true);
        postMascotEvent(MascotMood::shades);
        QCOMPARE(cat.state->mood(), MascotMood::shades);
        QCOMPARE(cat.state->lineText(), QStringLiteral("Deal with it. Я всё посчитал."));
        setMascotEdgy(false);
        postMascotEvent(MascotMood::shades);
        QCOMPARE(cat.state->lineText(), QStringLiteral("Готово. Deal with it."));
        // An empty text is a text.
        postMascotEvent(MascotMood::gun, QString(""));
        QVERIFY(cat.state->hasLine());
        QCOMPARE(cat.state->lineText(), QString());
    }

    void holdsReturnToIdle_data()
    {
        QTest::addColumn<MascotMood>("mood");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("watch") << MascotMood::watch << 4000;
        QTest::newRow("think") << MascotMood::think << 12000;
        QTest::newRow("cheer") << MascotMood::cheer << 4000;
        QTest::newRow("fix") << MascotMood::fix << 6000;
        QTest::newRow("snoop") << MascotMood::snoop << 8000;
        QTest::newRow("party") << MascotMood::party << 7000;
        QTest::newRow("troll") << MascotMood::troll << 6000;
        QTest::newRow("idle stays") << MascotMood::idle << 0;
        QTest::newRow("sleep stays") << MascotMood::sleep << 0;
    }
    void holdsReturnToIdle()
    {
        QFETCH(MascotMood, mood);
        QFETCH(int, holdMs);
        Cat cat;
        cat.state->playMascotMood(mood);
        if (holdMs == 0) {
            cat.advance(15000, 500);
            QCOMPARE(cat.state->mood(), mood);
            return;
        }
        cat.advance(holdMs - 100);
        QCOMPARE(cat.state->mood(), mood);
        cat.advance(100);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
    }

    void aNewPlayCancelsTheOldHold()
    {
        Cat cat;
        cat.state->playMascotMood(MascotMood::think); // 12 s
        cat.advance(3000);
        cat.state->playMascotMood(MascotMood::fix);   // 6 s from now
        cat.advance(5900);
        QCOMPARE(cat.state->mood(), MascotMood::fix);
        cat.advance(100);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
    }

    void reactionTimes_data()
    {
        QTest::addColumn<MascotMood>("mood");
        QTest::addColumn<int>("reactionMs");
        QTest::newRow("cheer") << MascotMood::cheer << 900;
        QTest::newRow("angry") << MascotMood::angry << 800;
        QTest::newRow("glue") << MascotMood::glue << 1600;
        QTest::newRow("gun") << MascotMood::gun << 1500;
        QTest::newRow("silly") << MascotMood::silly << 1100;
    }
    void reactionTimes()
    {
        QFETCH(MascotMood, mood);
        QFETCH(int, reactionMs);
        Cat cat;
        cat.state->playMascotMood(mood);
        cat.advance(reactionMs / 2, 10);
        QVERIFY(std::abs(cat.state->reactionPhase() - 0.5) < 0.02);
        cat.advance(reactionMs / 2 + 10, 10);
        QCOMPARE(cat.state->reactionPhase(), 1.0);
    }

    void bubbleEndsAfterSixSeconds()
    {
        Cat cat;
        mascotNag(QStringLiteral("первый"));
        cat.advance(3000);
        mascotNag(QStringLiteral("второй")); // a new line restarts the bubble's time
        cat.advance(5900);
        QCOMPARE(cat.state->lineText(), QStringLiteral("второй"));
        cat.advance(100);
        QVERIFY(!cat.state->hasLine());
    }

    void blinksEveryFourSecondsButNotAsleep()
    {
        Cat cat;
        cat.advance(3990, 10);
        QCOMPARE(cat.state->blink(), 0.0);
        cat.advance(10, 10);
        QCOMPARE(cat.state->blink(), 1.0);
        cat.advance(130, 10);
        QCOMPARE(cat.state->blink(), 0.0);
        cat.state->playMascotMood(MascotMood::sleep);
        for (int i = 0; i < 500; ++i) {
            cat.advance(10, 10);
            QCOMPARE(cat.state->blink(), 0.0);
        }
    }

    void fallsAsleepOnlyFromIdleAndWakesToWatch()
    {
        Cat cat({39, 7}); // idle acts at 59 s, each only a walk
        cat.advance(290000, 1000);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        cat.advance(40000, 1000); // the first check past 300 s
        QCOMPARE(cat.state->mood(), MascotMood::sleep);
        // Asleep it does not act: idle acts would walk it.
        const QPointF where = cat.state->position();
        cat.advance(120000, 1000);
        QCOMPARE(cat.state->position(), where);
        QCOMPARE(cat.state->mood(), MascotMood::sleep);
        // Hovering wakes it into watch for 4 s.
        cat.state->hovered(QPointF(52, 62));
        QCOMPARE(cat.state->mood(), MascotMood::watch);
        cat.advance(4000);
        QCOMPARE(cat.state->mood(), MascotMood::idle);

    }

    // Every act plays "silly" here; a user or a post that stays away five
    // minutes still finds the cat asleep. A post is an interaction.
    void idleActsDoNotKeepItAwake()
    {
        Cat cat({1}); // an act every 21 s, each playing silly
        cat.advance(200000, 1000);
        mascotNag(QStringLiteral("Сдача: логотип"));
        cat.advance(300000, 1000);
        QVERIFY(cat.state->mood() != MascotMood::sleep);
        cat.advance(40000, 1000);
        QCOMPARE(cat.state->mood(), MascotMood::sleep);
    }

    void hoverMovesTheEyesOnlyPastTheDeadBand()
    {
        Cat cat;
        cat.state->hovered(QPointF(104, 0));
        QCOMPARE(cat.state->eyeOffset(), QPointF(1, -1));
        cat.state->hovered(QPointF(100, 4)); // 0.077 and 0.065: inside the band
        QCOMPARE(cat.state->eyeOffset(), QPointF(1, -1));
        cat.state->hovered(QPointF(0, 124));
        QCOMPARE(cat.state->eyeOffset(), QPointF(-1, 1));
        cat.state->hoverLeft();
        QCOMPARE(cat.state->eyeOffset(), QPointF(0, 0));
    }

    void placedAtTheRightSideFirst()
    {
        Cat cat;
        QVERIFY(cat.state->placed());
        QCOMPARE(cat.state->position(), QPointF(1280 - 130, 480));
    }

    void clamp_data()
    {
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QPointF>("out");
        QTest::newRow("inside") << QPointF(300, 300) << QSizeF(1280, 800) << QPointF(300, 300);
        QTest::newRow("left top") << QPointF(-50, 0) << QSizeF(1280, 800) << QPointF(26, 92);
        QTest::newRow("right bottom") << QPointF(5000, 5000) << QSizeF(1280, 800) << QPointF(1150, 652);
        QTest::newRow("narrow window pins x") << QPointF(100, 300) << QSizeF(155, 800) << QPointF(26, 300);
        QTest::newRow("low window pins y") << QPointF(100, 200) << QSizeF(1280, 239) << QPointF(100, 92);
    }
    void clamp()
    {
        QFETCH(QPointF, in);
        QFETCH(QSizeF, window);
        QFETCH(QPointF, out);
        QCOMPARE(MascotOverlayState::clampTo(in, window), out);
    }

    void snap_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("snapped");
        // W = 1000: the centre at or past 500 goes right.
        QTest::newRow("centre on half") << 448.0 << 870.0;
        QTest::newRow("just left") << 447.9 << 26.0;
        QTest::newRow("far right") << 860.0 << 870.0;
        QTest::newRow("far left") << 26.0 << 26.0;
    }
    void snap()
    {
        QFETCH(double, x);
        QFETCH(double, snapped);
        QCOMPARE(MascotOverlayState::snapX(x, 1000), snapped);
    }

    void walkDurations_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("ms");
        QTest::newRow("short at least 0.7 s") << 20.0 << 700;
        QTest::newRow("pace 115 px/s") << 230.0 << 2000;
        QTest::newRow("long at most 7 s") << 5000.0 << 7000;
    }
    void walkDurations()
    {
        QFETCH(double, distance);
        QFETCH(int, ms);
        QCOMPARE(MascotOverlayState::walkDurationMs(distance), ms);
    }

    void walksAndShortWalksAreSkipped()
    {
        Cat cat;
        const QPointF start = cat.state->position();
        cat.state->walkTo(start + QPointF(-11, 0));
        QVERIFY(!cat.state->walking());
        cat.state->walkTo(start + QPointF(-230, 0));
        QVERIFY(cat.state->walking());
        cat.advance(1000, 10);
        QVERIFY(std::abs(cat.state->shownX() - (start.x() - 115)) < 2);
        QCOMPARE(cat.state->direction(), -1);
        QVERIFY(cat.state->walkWeight() > 0.9);
        cat.advance(1010, 10);
        QVERIFY(!cat.state->walking());
        QCOMPARE(cat.state->position(), start + QPointF(-230, 0));
        QCOMPARE(cat.state->direction(), 0);
    }

    void aPressFreezesAWalkWhereItIsDrawn()
    {
        Cat cat;
        const QPointF start = cat.state->position();
        cat.state->walkTo(start + QPointF(-230, 0));
        cat.advance(1000, 10);
        const QPointF drawn = cat.state->shownPosition();
        cat.state->pointerPressed(QPointF(10, 10));
        QVERIFY(!cat.state->walking());
        QCOMPARE(cat.state->position(), drawn);
    }

    void tapAgainstDrag()
    {
        Cat cat;
        int voiced = 0;
        ShellHooks::instance().startVoice.set(this, [&] { ++voiced; });
        QSignalSpy ticks(cat.state.get(), &MascotOverlayState::tapped);
        // Moving less than 6 px is still a tap.
        cat.state->pointerPressed(QPointF(100, 100));
        cat.state->pointerMoved(QPointF(104, 103.5));
        cat.state->pointerReleased();
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(voiced, 1);
        QCOMPARE(cat.state->mood(), MascotMood::cheer);
        QCOMPARE(cat.state->lineText(), QStringLiteral("Слушаю."));
        const QPointF before = cat.state->position();
        QCOMPARE(before, QPointF(1150, 480));

        // 6 px starts a drag; every counted move carries the cat.
        cat.state->pointerPressed(QPointF(100, 100));
        cat.state->pointerMoved(QPointF(94, 100));
        QVERIFY(cat.state->dragging());
        QCOMPARE(cat.state->mood(), MascotMood::drag);
        QCOMPARE(cat.state->position(), before + QPointF(-6, 0));
        cat.state->pointerMoved(QPointF(-600, 120));
        QCOMPARE(cat.state->position(), before + QPointF(-700, 20));
        cat.state->pointerReleased();
        QCOMPARE(voiced, 1);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        // 450 + 52 < 640: it hops to the left side at the same height.
        QVERIFY(cat.state->hopping());
        cat.advance(320, 10);
        QVERIFY(cat.state->hopLift() > 30);
        cat.advance(330, 10);
        QVERIFY(!cat.state->hopping());
        QCOMPARE(cat.state->position(), QPointF(26, 500));
        QCOMPARE(cat.state->hopLift(), 0.0);
    }

    void reducedMotionMovesAtOnceAndStopsTheLoop()
    {
        Cat cat({39}, true);
        cat.state->walkTo(QPointF(26, 200));
        QVERIFY(!cat.state->walking());
        QCOMPARE(cat.state->position(), QPointF(26, 200));
        cat.state->snapHopTo(QPointF(1150, 200));
        QVERIFY(!cat.state->hopping());
        QCOMPARE(cat.state->position(), QPointF(1150, 200));
        cat.state->playMascotMood(MascotMood::cheer);
        QCOMPARE(cat.state->reactionPhase(), 1.0);
        cat.advance(1200, 10);
        QCOMPARE(cat.state->idlePhase(), 0.0);
        QCOMPARE(cat.state->reactionPhase(), 1.0);
        // Blinking goes on.
        bool blinked = false;
        for (int i = 0; i < 400; ++i) {
            cat.advance(10, 10);
            blinked = blinked || cat.state->blink() == 1.0;
        }
        QVERIFY(blinked);
    }

    // After an act the cat asks no frame until something it shows changes:
    // a blink (shut, open) or a step of its breath, seconds apart; the breath
    // goes on, in steps on one grid.
    void afterAnActNoFrameIsAskedBetweenBlinksAndBreaths_data()
    {
        QTest::addColumn<int>("mood");
        QTest::newRow("after a cheer") << int(MascotMood::cheer);
        QTest::newRow("after shades") << int(MascotMood::shades);
        QTest::newRow("asleep") << int(MascotMood::sleep);
    }
    void afterAnActNoFrameIsAskedBetweenBlinksAndBreaths()
    {
        QFETCH(int, mood);
        Cat cat({39}); // the first act at 59 s
        cat.advance(16000); // the first walk is over
        cat.state->playMascotMood(MascotMood(mood));
        cat.advance(7000); // the reaction and the hold are over
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        const auto pose = [&] {
            return QVariantList{cat.state->moodIndex(), cat.state->idlePhase(), cat.state->reactionPhase(),
                                cat.state->blink(),     cat.state->shownX(),    cat.state->shownY()};
        };
        constexpr qint64 spanMs = 24000;
        int ticks = 0, changes = 0, breaths = 0;
        qint64 at = 0, lastBreathAt = -1;
        QVariantList before = pose();
        while (at < spanMs) {
            const qint64 wait = cat.state->nextTickMs();
            QVERIFY(wait > 0);
            if (at + wait > spanMs)
                break;
            cat.clock->advanceMs(wait);
            at += wait;
            cat.state->notePresence();
            cat.state->tick();
            ++ticks;
            const QVariantList after = pose();
            if (after != before)
                ++changes;
            if (after.at(1) != before.at(1)) {
                if (lastBreathAt >= 0)
                    QCOMPARE(at - lastBreathAt, MascotOverlayState::kRestFrameMs);
                lastBreathAt = at;
                ++breaths;
            }
            before = after;
        }
        // 24 s: 8 breath steps, and awake 6 blinks of two frames, 2 of them with a step.
        const bool asleep = mood == int(MascotMood::sleep);
        QCOMPARE(breaths, int(spanMs / MascotOverlayState::kRestFrameMs));
        QVERIFY2(changes <= (asleep ? 8 : 18), qPrintable(QString::number(changes)));
        // A tick that changes nothing is a deadline: a sleep check, and asleep the blink clock.
        QVERIFY2(ticks <= changes + 1 + (asleep ? 6 : 0), qPrintable(QStringLiteral("%1 ticks, %2 changes").arg(ticks).arg(changes)));
    }

    // Between acts the cat only sways: a few frames a second, none at all
    // with reduced motion; asleep the same.
    void aRestingCatDrawsAtTheSlowRate_data()
    {
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<int>("maxTicks");
        // 20 s: the sway's frames plus the blinks' and a sleep check.
        QTest::newRow("idle") << false << false << int(20000 / MascotOverlayState::kRestFrameMs + 12);
        QTest::newRow("asleep") << true << false << int(20000 / MascotOverlayState::kRestFrameMs + 12);
        QTest::newRow("idle, reduced motion") << false << true << 12;
        QTest::newRow("asleep, reduced motion") << true << true << 7; // the blink clock still wakes it
    }
    void aRestingCatDrawsAtTheSlowRate()
    {
        QFETCH(bool, asleep);
        QFETCH(bool, reduced);
        QFETCH(int, maxTicks);
        Cat cat({39}, reduced); // the first act at 59 s
        cat.advance(16000); // the first walk is over
        QVERIFY(!cat.state->walking());
        if (asleep) {
            cat.state->playMascotMood(MascotMood::sleep);
            cat.advance(1000);
        }
        const Cat::Run r = cat.run(20000);
        QCOMPARE(r.fullRateMs, 0);
        QVERIFY2(r.ticks <= maxTicks, qPrintable(QString::number(r.ticks)));
        QCOMPARE(cat.state->frameIntervalMs(), reduced ? 0 : MascotOverlayState::kRestFrameMs);
    }

    // An act draws every frame while it moves and rests once it is over.
    void anActDrawsEveryFrameWhileItRuns_data()
    {
        QTest::addColumn<int>("mood"); // -1: a walk
        QTest::addColumn<int>("fullRateMs");
        QTest::newRow("cheer: its jump") << int(MascotMood::cheer) << 900;
        QTest::newRow("gun: its draw") << int(MascotMood::gun) << 1500;
        QTest::newRow("think: its dots for the hold") << int(MascotMood::think) << 12000;
        QTest::newRow("party: its confetti for the hold") << int(MascotMood::party) << 7000;
        QTest::newRow("a walk across") << -1 << MascotOverlayState::walkDurationMs(1280 - 104 - 2 * 26);
    }
    void anActDrawsEveryFrameWhileItRuns()
    {
        QFETCH(int, mood);
        QFETCH(int, fullRateMs);
        Cat cat({39}); // the first act at 59 s
        cat.advance(16000);
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        if (mood < 0)
            cat.state->walkTo(QPointF(0, cat.state->position().y()));
        else
            cat.state->playMascotMood(MascotMood(mood));
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kFrameMs);
        const Cat::Run r = cat.run(20000);
        QVERIFY2(std::abs(r.fullRateMs - fullRateMs) <= MascotOverlayState::kFrameMs,
                 qPrintable(QString::number(r.fullRateMs)));
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        QVERIFY(!cat.state->walking());
    }

    // A hidden window, a covered layer or a switched-off cat draws nothing,
    // while the cat's own deadlines still run; blinks are not made up after.
    void nobodySeesItNothingIsDrawn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window hidden") << QStringLiteral("hidden");
        QTest::newRow("under the screensaver") << QStringLiteral("covered");
        QTest::newRow("switched off") << QStringLiteral("off");
    }
    void nobodySeesItNothingIsDrawn()
    {
        QFETCH(QString, how);
        Cat cat({39}); // the first act at 59 s
        cat.advance(16000);
        bool shown = true;
        cat.state->motionActive = [&shown] { return shown; };
        cat.state->walkTo(QPointF(0, cat.state->position().y()));
        cat.state->playMascotMood(MascotMood::party);
        const QPointF target = QPointF(26, cat.state->position().y());
        if (how == QLatin1String("hidden"))
            shown = false;
        else if (how == QLatin1String("covered"))
            cat.state->setOnScreen(false);
        else
            setMascotEnabled(false);
        QCOMPARE(cat.state->frameIntervalMs(), 0);
        const Cat::Run r = cat.run(30000);
        QCOMPARE(r.fullRateMs, 0);
        // The walk's and the reaction's ends, the hold, the bubble, a sleep check.
        QVERIFY2(r.ticks <= 6, qPrintable(QString::number(r.ticks)));
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        QCOMPARE(cat.state->position(), target);
        QVERIFY(!cat.state->hasLine());
        if (how == QLatin1String("hidden"))
            shown = true;
        cat.state->setOnScreen(true);
        setMascotEnabled(true);
        cat.state->notePresence(); // the user back at the window
        cat.state->tick();
        QCOMPARE(cat.state->blink(), 0.0);
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
    }

    // With nobody at the window the resting cat draws nothing: no breath, no
    // blink, no act, for minutes; the first input brings them back.
    void anAwayUserSeesAStillCat()
    {
        Cat cat({39}); // the first act at 59 s
        cat.advance(16000); // the first walk is over
        cat.present = false;
        cat.advance(MascotOverlayState::kAwayAfterMs);
        QVERIFY(!cat.state->attended());
        QCOMPARE(cat.state->frameIntervalMs(), 0);
        const QPointF at = cat.state->position();
        QSignalSpy frames(cat.state.get(), &MascotOverlayState::frameChanged);
        const Cat::Run r = cat.run(120000);
        QCOMPARE(r.fullRateMs, 0);
        QCOMPARE(frames.count(), 0);
        // Only deadlines wake it: the sleep checks and the acts it lets pass.
        QVERIFY2(r.ticks <= 10, qPrintable(QString::number(r.ticks)));
        QCOMPARE(cat.state->position(), at);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        QCOMPARE(cat.state->blink(), 0.0);
        // The user is back: it breathes and blinks again.
        cat.present = true;
        cat.state->notePresence();
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        bool blinked = false;
        for (int i = 0; i < 50 && !blinked; ++i) {
            cat.advance(100);
            blinked = cat.state->blink() > 0;
        }
        QVERIFY(blinked);
    }

    // Away long enough, it still falls asleep: one change of pose, then stillness.
    void anAwayUserStillFindsItAsleep()
    {
        Cat cat({39});
        cat.advance(16000);
        cat.present = false;
        cat.run(MascotOverlayState::kAwayAfterMs + 1000);
        QSignalSpy frames(cat.state.get(), &MascotOverlayState::frameChanged);
        cat.run(MascotOverlayState::kSleepAfterMs + MascotOverlayState::kSleepCheckMs);
        QCOMPARE(cat.state->mood(), MascotMood::sleep);
        QCOMPARE(frames.count(), 1); // the doze, drawn once
    }

    // A user reading a screen a dozen seconds after the last click: the
    // resting cat draws nothing for the next minute (each frame of it redraws
    // the whole window), and its life comes back with the next input.
    void aReaderAfterTheLastClickSeesAStillCat()
    {
        Cat cat({39});
        cat.advance(16000); // the first walk is over; the last input now
        cat.present = false;
        cat.run(12000);
        QSignalSpy frames(cat.state.get(), &MascotOverlayState::frameChanged);
        const Cat::Run r = cat.run(60000);
        QCOMPARE(frames.count(), 0);
        QCOMPARE(r.fullRateMs, 0);
        cat.state->notePresence();
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
    }

    // The desktop's lock hides the window from everybody: the cat draws nothing until it lifts.
    void underTheDesktopLockNothingIsDrawn()
    {
        Cat cat({39});
        cat.state->motionActive = [] { return Motion::instance().onScreen(); };
        cat.advance(16000);
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        Motion::instance().setDesktopLocked(true);
        QCOMPARE(cat.state->frameIntervalMs(), 0);
        QSignalSpy frames(cat.state.get(), &MascotOverlayState::frameChanged);
        cat.state->walkTo(QPointF(0, cat.state->position().y()));
        const Cat::Run r = cat.run(30000);
        QCOMPARE(r.fullRateMs, 0);
        Motion::instance().setDesktopLocked(false);
        cat.state->notePresence(); // the user back at the window
        QCOMPARE(cat.state->frameIntervalMs(), MascotOverlayState::kRestFrameMs);
        QVERIFY(!cat.state->walking());
    }

    void idleActs_data()
    {
        QTest::addColumn<QList<quint64>>("randoms");
        QTest::addColumn<MascotMood>("mood");
        QTest::addColumn<QString>("line");
        // Values: the act's delay k, then the walk's side and height, then the act.
        QTest::newRow("a polite line") << QList<quint64>{0, 0, 0, 0, 3} << MascotMood::idle
                                       << QStringLiteral("Вставьте бриф — разберу на этапы.");
        QTest::newRow("silly") << QList<quint64>{0, 0, 0, 1} << MascotMood::silly << QString();
        QTest::newRow("gun with its line") << QList<quint64>{0, 0, 0, 2, 1} << MascotMood::gun
                                           << QStringLiteral("Срок на мушке. Открыть заказ?");
        QTest::newRow("only a walk") << QList<quint64>{0, 0, 0, 5} << MascotMood::idle << QString();
    }
    void idleActs()
    {
        QFETCH(QList<quint64>, randoms);
        QFETCH(MascotMood, mood);
        QFETCH(QString, line);
        Cat cat(randoms);
        cat.state->playMascotMood(MascotMood::think); // keeps the first walk away
        cat.advance(12000);
        cat.advance(7900);
        QVERIFY(!cat.state->walking());
        cat.advance(100); // 20 s: the act
        QCOMPARE(cat.state->mood(), mood);
        QCOMPARE(cat.state->lineText(), line);
        QVERIFY(cat.state->walking()); // to x = 26 from the right side
    }

    // An act due while the user types waits until the keys rest (a troll's
    // «Похоже, вы пишете письмо» read as an answer to a Tab), then plays.
    void anActWaitsWhileTheUserTypes()
    {
        Cat cat({0, 0, 0, 2, 2}); // the act at 20 s: the troll with its line
        cat.state->playMascotMood(MascotMood::think);
        cat.advance(12000);
        cat.advance(7000);
        for (int i = 0; i < 8; ++i) { // a key a second, from 19 s to 27 s
            cat.state->noteKey();
            cat.advance(1000);
            QVERIFY2(cat.state->mood() != MascotMood::troll, qPrintable(QString::number(i)));
            QVERIFY(!cat.state->hasLine());
        }
        cat.advance(MascotOverlayState::kTypingMs);
        QCOMPARE(cat.state->mood(), MascotMood::troll);
        QCOMPARE(cat.state->lineText(), QStringLiteral("Похоже, вы пишете письмо. Помочь?"));
    }

    void aHiddenCatStillTakesEvents()
    {
        Cat cat;
        setMascotEnabled(false);
        mascotNag(QStringLiteral("Срок"));
        QCOMPARE(cat.state->mood(), MascotMood::nag);
        cat.advance(4000);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
        cat.advance(2000);
        QVERIFY(!cat.state->hasLine());
        setMascotEnabled(true);
        QCOMPARE(cat.state->mood(), MascotMood::idle);
    }

    void painterRepaintsOnlyOnChange()
    {
        MascotFrame a;
        MascotFrame b = a;
        QVERIFY(!mascotShouldRepaint(a, b));
        b.eyeOffset = QPointF(0.1, 0);
        QVERIFY(mascotShouldRepaint(a, b));
        b = a;
        b.mood = MascotMood::gun;
        QVERIFY(mascotShouldRepaint(a, b));
        b = a;
        b.walkPhase = std::nan("");
        QVERIFY(mascotShouldRepaint(b, b));

        MascotPainter item;
        const int before = item.updateRequests();
        item.setReactionPhase(1);
        item.setDark(true);
        QCOMPARE(item.updateRequests(), before);
        item.setMood(int(MascotMood::cheer));
        QCOMPARE(item.updateRequests(), before + 1);
    }

    void painterKeepsProportionsAndCentres()
    {
        double s = 0;
        const QPointF overlayBox = mascotOrigin(QSizeF(104, 124), &s);
        QCOMPARE(s, 124.0 / 130);
        QCOMPARE(overlayBox, QPointF((104 - 100 * s) / 2, 0));
        const QPointF wide = mascotOrigin(QSizeF(400, 130), &s);
        QCOMPARE(s, 1.0);
        QCOMPARE(wide, QPointF(150, 0));
        const QPointF tall = mascotOrigin(QSizeF(100, 330), &s);
        QCOMPARE(tall, QPointF(0, 100));
        // Drawn in a wide box the cat stands in the middle.
        QImage img(400, 130, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            paintMascot(p, img.size(), MascotFrame{});
        }
        int minX = img.width(), maxX = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 40) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        QVERIFY(minX >= 150 && maxX < 250);
        QVERIFY(std::abs((minX + maxX) / 2.0 - 200) < 8);
    }

    void everyMoodDrawsSomethingInBothThemes()
    {
        for (int m = 0; m < kMascotMoodCount; ++m)
            for (bool dark : {true, false})
                for (double r : {0.0, 0.5, 1.0}) {
                    QImage img(208, 248, QImage::Format_ARGB32_Premultiplied);
                    img.fill(Qt::transparent);
                    {
                        QPainter p(&img);
                        MascotFrame f;
                        f.mood = MascotMood(m);
                        f.reactionPhase = r;
                        f.dark = dark;
                        paintMascot(p, img.size(), f);
                    }
                    // The chest is drawn, whatever the pose.
                    QVERIFY2(qAlpha(img.pixel(104, 150)) > 200, qPrintable(mascotMoodName(MascotMood(m))));
                }
    }

    // The frame is drawn apart and laid on the target: through a moved and
    // scaled painter (a painted item at two device pixels a point) it lands
    // where the painter puts it, as a turned painter, drawn on directly, draws
    // it, and nothing falls outside its box.
    void aFrameLandsWhereThePainterPutsIt()
    {
        MascotFrame f;
        f.mood = MascotMood::shades;
        f.reactionPhase = 1;
        f.dark = false;
        QImage direct(208, 248, QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        {
            // A turn too small to see, but a turn: drawn straight onto the target.
            QPainter p(&direct);
            p.translate(104, 124);
            p.rotate(0.001);
            p.translate(-104, -124);
            paintMascot(p, direct.size(), f);
        }
        QImage placed(400, 400, QImage::Format_ARGB32_Premultiplied);
        placed.fill(Qt::transparent);
        {
            QPainter p(&placed);
            p.translate(40, 60);
            p.scale(2, 2);
            paintMascot(p, QSizeF(104, 124), f);
        }
        qint64 off = 0, outside = 0;
        for (int y = 0; y < placed.height(); ++y)
            for (int x = 0; x < placed.width(); ++x) {
                const QRgb c = placed.pixel(x, y);
                if (x < 40 || y < 60 || x >= 248 || y >= 308) {
                    outside += qAlpha(c) > 0;
                    continue;
                }
                const QRgb d = direct.pixel(x - 40, y - 60);
                off += std::abs(qAlpha(c) - qAlpha(d)) > 24 || std::abs(qRed(c) - qRed(d)) > 24;
            }
        QCOMPARE(outside, 0);
        QVERIFY2(off < 208 * 248 / 200, qPrintable(QString::number(off))); // edges of the turned parts may differ
        QVERIFY(qAlpha(placed.pixel(40 + 104, 60 + 150)) > 200);
    }

    // On a board dense with controls the cat finds no clear spot and rests
    // over them: a press on any part of it is still the cat's. A drag moves
    // it (and hops it to a side), a tap opens the assistant, and the
    // controls beneath get neither.
    void aPressOnTheCatIsTheCatsOverControlsToo_data()
    {
        QTest::addColumn<QString>("board");
        QTest::newRow("buttons") << QStringLiteral("MouseArea { width: 80; height: 60; onPressed: root.presses++ }");
        QTest::newRow("tap handlers") << QStringLiteral("Item { width: 80; height: 60; TapHandler { onPressedChanged: if (pressed) root.presses++ } }");
        QTest::newRow("fields") << QStringLiteral("TextInput { width: 80; height: 60; text: \"x\"; onActiveFocusChanged: if (activeFocus) root.presses++ }");
    }
    void aPressOnTheCatIsTheCatsOverControlsToo()
    {
        QFETCH(QString, board);
        int voiced = 0;
        ShellHooks::instance().startVoice.set(this, [&] { ++voiced; });
        CatScene view;
        const QString failed = view.show(QStringLiteral(R"(
import QtQuick
import Tarvolen.Mascot
Item {
    id: root
    width: 1280; height: 800
    property int presses: 0
    Flickable { anchors.fill: parent; contentHeight: 2000 }
    Grid { columns: 16; Repeater { model: 16 * 14; %1 } }
    MascotOverlay { anchors.fill: parent; uiScale: 1 }
}
)").arg(board).toUtf8(), QStringLiteral("qrc:/mascotboard.qml"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QQuickItem *scene = view.scene;
        QQuickWindow &window = view.window;
        auto *column = view.column();
        QVERIFY(column);
        QTRY_VERIFY_WITH_TIMEOUT(column->isVisible(), 3000);
        const QPointF at = column->position();
        const auto rectOf = &CatScene::rectOf;
        QVERIFY2(controlUnderBox(view.item("mascotOverlay"), rectOf(column)), "no spot is clear of the controls");

        // A drag from its middle, over a control.
        const QPoint grip = column->mapToScene(QPointF(52, 62)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, grip);
        for (int dx = 20; dx <= 800; dx += 20)
            QTest::mouseMove(&window, grip - QPoint(dx, 0));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, grip - QPoint(800, 0));
        // Dropped left of the middle: hops to the left side, landing where it rested (the hop's arc lifts it on the way).
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(column->x() - 26) < 1 && std::abs(column->y() - at.y()) < 0.01,
                                  qPrintable(QStringLiteral("at %1, %2").arg(column->x()).arg(column->y())), 3000);
        QCOMPARE(scene->property("presses").toInt(), 0);
        QCOMPARE(voiced, 0);

        // A tap on it, over a control.
        QTest::mouseClick(&window, Qt::LeftButton, {}, column->mapToScene(QPointF(52, 62)).toPoint());
        QCOMPARE(voiced, 1);
        QCOMPARE(scene->property("presses").toInt(), 0);
        ShellHooks::instance().startVoice.clear();
    }

    // With nobody acting, a control that comes up under the resting cat (a
    // late list, a card) makes it step aside in one frame, not a walk drawn
    // at the frame rate; and it looks only after a frame, never on a poll.
    void withNobodyActingItStepsAsideAtOnce()
    {
        auto *clock = new FakeClock;
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        Random::setInstance(std::make_unique<ScriptedRandom>(QList<quint64>{39}));
        CatScene view;
        const QString failed = view.show(R"(
import QtQuick
import Tarvolen.Mascot
Item {
    width: 1280; height: 800
    MouseArea { objectName: "card"; visible: false; x: 1100; y: 440; width: 180; height: 200; onClicked: {} }
    MascotOverlay { anchors.fill: parent; uiScale: 1 }
}
)", QStringLiteral("qrc:/mascotlate.qml"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto *column = view.column();
        auto *card = view.item("card");
        auto *cat = view.cat();
        QVERIFY(column && card && cat);
        QTRY_VERIFY_WITH_TIMEOUT(column->isVisible(), 3000);
        const QPointF at = cat->position();
        clock->advanceMs(MascotOverlayState::kAwayAfterMs + 2000);
        QVERIFY(!cat->attended());
        card->setVisible(true);
        const auto rectOf = &CatScene::rectOf;
        QTRY_VERIFY_WITH_TIMEOUT(cat->position() != at, 3000);
        QVERIFY(!cat->walking());
        QVERIFY(!rectOf(column).intersects(rectOf(card)));
        view.root.reset();
        Clock::setInstance(nullptr);
        Random::setInstance(nullptr);
    }

    // A page of large pressable cards (Пульс): the empty room of a card is
    // where the cat may sit; their texts are what it keeps off.
    void onLargeCardsItKeepsOffTheirTextsOnly()
    {
        CatScene view;
        const QString failed = view.show(R"(
import QtQuick
import Tarvolen.Mascot
Item {
    width: 1280; height: 800
    MouseArea {
        x: 20; y: 10; width: 600; height: 780; onClicked: {}
        Text { objectName: "leftTitle"; x: 20; y: 20; width: 560; font.pixelSize: 28; text: "Доход за месяц" }
    }
    MouseArea {
        x: 660; y: 10; width: 600; height: 780; onClicked: {}
        Text { objectName: "rightTitle"; x: 20; y: 20; width: 560; font.pixelSize: 28; text: "Что горит" }
    }
    MascotOverlay { anchors.fill: parent; uiScale: 1 }
}
)", QStringLiteral("qrc:/mascotcards.qml"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto *column = view.column();
        auto *cat = view.cat();
        QVERIFY(column && cat);
        QTRY_VERIFY_WITH_TIMEOUT(column->isVisible(), 3000);
        // First placed in the right card's empty room: it covers nothing there and stays.
        QCOMPARE(cat->position(), QPointF(1150, 480));
        QTest::qWait(1000);
        QCOMPARE(cat->position(), QPointF(1150, 480));
        // Set down on a title, it leaves the text for the room of the card.
        auto *title = view.item("rightTitle");
        const QRectF text = title->mapRectToScene(QRectF(0, 0, title->property("contentWidth").toDouble(), title->property("contentHeight").toDouble()));
        cat->walkTo(QPointF(text.left(), text.top()));
        QTRY_VERIFY_WITH_TIMEOUT(!cat->walking() && !column->mapRectToScene(QRectF(0, 0, column->width(), column->height())).intersects(text), 12000);
        QVERIFY(cat->position().x() >= 660);
    }

    // A cat resting over a button walks off it to a clear spot, and steps out
    // of sight while a modal barrier covers the window.
    void keepsClearOfControlsAndBelowModals()
    {
        CatScene view;
        const QString failed = view.show(R"(
import QtQuick
import Tarvolen.Mascot
Item {
    width: 1280; height: 800
    MouseArea { objectName: "button"; x: 1120; y: 470; width: 140; height: 150; onClicked: {} }
    MascotOverlay { anchors.fill: parent; uiScale: 1 }
    MouseArea { objectName: "barrier"; anchors.fill: parent; visible: false; onClicked: {} }
}
)", QStringLiteral("qrc:/mascotclear.qml"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto *column = view.column();
        auto *button = view.item("button");
        QVERIFY(column && button);
        const auto rectOf = &CatScene::rectOf;
        QVERIFY2(rectOf(column).intersects(rectOf(button)), "placed over the button at first");
        QTRY_VERIFY_WITH_TIMEOUT(!rectOf(column).intersects(rectOf(button)), 5000);
        QVERIFY(column->isVisible());
        auto *barrier = view.item("barrier");
        barrier->setVisible(true);
        QTRY_VERIFY_WITH_TIMEOUT(!column->isVisible(), 2000);
        barrier->setVisible(false);
        QTRY_VERIFY_WITH_TIMEOUT(column->isVisible(), 2000);
    }
};

int main(int argc, char *argv[])
{
    // Widgets is linked in, so Qt Test takes qApp for a QApplication.
    QApplication app(argc, argv);
    TestMascot t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mascot.moc"
