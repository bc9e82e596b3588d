#pragma once

#include "mascot/mascotbus.h"

#include <QObject>
#include <QPointer>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <limits>
#include <optional>

class QQuickItem;

namespace tarvolen {

// Whether a control lies anywhere under a box of the scene (sampled on a grid).
bool controlUnderBox(const QQuickItem *overlay, const QRectF &sceneBox);
// The scene rectangles of what the user reads or presses in the overlay's
// window (its own layer left out): the controls of a control's size, the
// texts, and the items marked as being read, with a true `mascotKeepsOff`
// property (the newest assistant messages, a draft card).
QList<QRectF> controlRects(const QQuickItem *overlay);
// Past `enough` the sum stops counting (a search only needs to know it is worse).
double coveredArea(const QList<QRectF> &controls, const QRectF &box, double enough = std::numeric_limits<double>::infinity());
// Whether a modal layer (a dialog's or a menu's barrier over the whole window,
// outside the cat's own layer) is up: the cat stays below it, out of sight.
bool modalLayerShown(const QQuickItem *overlay);

// The mascot's behaviour: where it stands, its mood and line, blinking,
// falling asleep, idle acts, walks, drags and snap hops. Every timer is a
// deadline on the process clock and every animation a span of it, so one
// tick computes the whole frame; a fake clock drives it in tests. The tick
// runs at the frame rate only while an act moves the cat, at a slow rate for
// the resting sway, and draws nothing while nobody sees the cat.
class MascotOverlayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool placed READ placed NOTIFY frameChanged)
    Q_PROPERTY(double shownX READ shownX NOTIFY frameChanged)
    Q_PROPERTY(double shownY READ shownY NOTIFY frameChanged)
    Q_PROPERTY(double hopLift READ hopLift NOTIFY frameChanged)
    Q_PROPERTY(int mood READ moodIndex NOTIFY frameChanged)
    Q_PROPERTY(QString moodName READ moodName NOTIFY frameChanged)
    Q_PROPERTY(double idlePhase READ idlePhase NOTIFY frameChanged)
    Q_PROPERTY(double reactionPhase READ reactionPhase NOTIFY frameChanged)
    Q_PROPERTY(double blink READ blink NOTIFY frameChanged)
    Q_PROPERTY(QPointF eyeOffset READ eyeOffset NOTIFY frameChanged)
    Q_PROPERTY(double hop READ hop NOTIFY frameChanged)
    Q_PROPERTY(double walkWeight READ walkWeight NOTIFY frameChanged)
    Q_PROPERTY(double walkPhase READ walkPhase NOTIFY frameChanged)
    Q_PROPERTY(int direction READ direction NOTIFY frameChanged)
    Q_PROPERTY(QString line READ lineText NOTIFY lineChanged)
    Q_PROPERTY(bool hasLine READ hasLine NOTIFY lineChanged)
    // Whether the cat is on screen in its window (not covered, not stepped out).
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    // A modal layer is up: the cat keeps out of sight below it.
    Q_PROPERTY(bool modalUp READ modalUp NOTIFY lookedChanged)
    // The cat has looked at what lies under it at least once, so it first
    // appears where it covers nothing.
    Q_PROPERTY(bool looked READ looked NOTIFY lookedChanged)
public:
    static constexpr double kBoxW = 104, kBoxH = 124;
    static constexpr double kSide = 26, kTop = 92, kBottom = 24;
    static constexpr qint64 kIdleLoopMs = 2400, kBlinkEveryMs = 4000, kBlinkShutMs = 130;
    static constexpr qint64 kSleepCheckMs = 30000, kSleepAfterMs = 300000, kFirstWalkMs = 8000;
    static constexpr qint64 kBubbleMs = 6000, kHopMs = 640, kFrameMs = 16;
    // Between acts the idle loop is drawn in steps this far apart, on a grid
    // from the state's creation: every frame redraws the whole window, so a
    // resting cat breathes in quarter-loop steps (2.4 s loop, 3 s apart: the
    // sway and the sleeper's letters still go forward) and blinks.
    static constexpr qint64 kRestFrameMs = 3000;
    // With no input to the app this long the user is reading, not acting:
    // the resting cat stands still (no breath steps, no blinks, no idle acts)
    // and steps off what comes up under it in one frame, not a walk, so the
    // window draws nothing at rest; the next input brings its life back. Two
    // blinks after the last input: every frame of the cat redraws the whole
    // window, 45 ms of CPU on software GL.
    static constexpr qint64 kAwayAfterMs = 10000;
    // How soon after a frame the cat looks again at what lies under it.
    static constexpr int kLookAfterFrameMs = 400;
    static constexpr double kDragThreshold = 6;

    struct MoodTiming
    {
        int reactionMs;
        int holdMs; // 0: stays
    };
    static MoodTiming timingOf(MascotMood mood);
    // The mood's default line for the switch's value; none when it has none.
    static std::optional<QString> defaultLine(MascotMood mood, bool edgy);
    static const QStringList &politeLines();
    static const QStringList &sharpLines();

    static QPointF clampTo(QPointF p, QSizeF window);
    // Where a drag released at `position` hops to.
    static double snapX(double positionX, double windowWidth);
    static int walkDurationMs(double distance);

    explicit MascotOverlayState(QObject *parent = nullptr);
    ~MascotOverlayState() override;

    bool enabled() const { return MascotBus::instance().enabled(); }
    bool placed() const { return m_position.x() >= 0; }
    QPointF position() const { return m_position; }
    QPointF shownPosition() const { return m_shown; }
    double shownX() const { return m_shown.x(); }
    double shownY() const { return m_shown.y(); }
    double hopLift() const { return m_hopLift; }
    MascotMood mood() const { return m_mood; }
    int moodIndex() const { return int(m_mood); }
    QString moodName() const { return mascotMoodName(m_mood); }
    double idlePhase() const { return m_idlePhase; }
    double reactionPhase() const { return m_reactionPhase; }
    double blink() const { return m_blink; }
    QPointF eyeOffset() const { return m_eyeOffset; }
    double hop() const { return m_hop; }
    double walkWeight() const { return m_walkWeight; }
    double walkPhase() const { return m_walkPhase; }
    int direction() const { return m_direction; }
    std::optional<QString> line() const { return m_line; }
    QString lineText() const { return m_line.value_or(QString()); }
    bool hasLine() const { return m_line.has_value(); }
    bool walking() const { return m_walking; }
    bool hopping() const { return m_hopping; }
    bool dragging() const { return m_dragging; }
    qint64 lastInteractionMs() const { return m_lastInteraction; }

    // The window's logical size; the first one places the mascot.
    Q_INVOKABLE void setWindowSize(double width, double height);
    Q_INVOKABLE void pointerPressed(QPointF global);
    Q_INVOKABLE void pointerMoved(QPointF global);
    Q_INVOKABLE void pointerReleased();
    // A hover at a point of the figure's box; leave clears the gaze.
    Q_INVOKABLE void hovered(QPointF local);
    Q_INVOKABLE void hoverLeft();

    // Where the cat keeps clear of controls: its layer and the item its
    // positions are in. Spots it walks to are picked clear of them.
    Q_INVOKABLE void keepClearIn(QQuickItem *overlay, QQuickItem *units);
    // A resting cat over a control walks to a clear spot; answers whether it moved.
    Q_INVOKABLE bool stepAsideIfCovering();
    Q_INVOKABLE bool modalShown(QQuickItem *overlay) const { return modalLayerShown(overlay); }
    Q_INVOKABLE bool coversControl() const { return coversControlAt(m_position); }
    // Looks at the window now: a modal layer, what the cat covers.
    Q_INVOKABLE void lookAround();
    bool modalUp() const { return m_modalUp; }
    bool looked() const { return m_looked; }

    void playMascotMood(MascotMood mood, std::optional<QString> text = std::nullopt);
    void walkTo(QPointF target);
    void snapHopTo(QPointF target);
    void onMascotTapped();
    // Runs what is due on the clock and computes the frame.
    void tick();
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool on);
    // How often a frame is drawn now; 0 while none is.
    qint64 frameIntervalMs() const;
    // When the next tick is due, from now; -1 when nothing is.
    qint64 nextTickMs() const;

    // Tests drive the clock and the ticks themselves; no timer runs.
    void setManualTicks(bool on);
    // The user gave the app input (the app's event filter calls it); a key press.
    void notePresence();
    void noteKey();
    // An idle act waits until the keys have rested this long.
    static constexpr qint64 kTypingMs = 4000;
    // Input came within the last kAwayAfterMs.
    bool attended() const;
    // Tests may pin the reduced-motion and window-shown answers.
    std::function<bool()> reducedMotion;
    std::function<bool()> motionActive;

Q_SIGNALS:
    void enabledChanged();
    void frameChanged();
    void lineChanged();
    void onScreenChanged();
    void lookedChanged();
    // The short haptic tick of a tap (the desktop has none).
    void tapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 now() const;
    bool reduced() const { return reducedMotion ? reducedMotion() : false; }
    bool active() const { return motionActive ? motionActive() : true; }
    void onBusEvent();
    void place();
    void setLine(std::optional<QString> line);
    void startReaction(qint64 durationMs);
    // A mood shown without counting as an interaction (the idle clock runs on).
    void showMood(MascotMood mood, std::optional<QString> text = std::nullopt);
    void idleAct();
    void scheduleIdleAct();
    QPointF randomSpot();
    QPointF clearestSpot(const QList<QRectF> &controls) const;
    double uniform();
    void computeFrame();
    // Nothing moves but the idle loop: it is drawn in rest steps.
    bool resting() const;
    void rearm();
    // Seen by the user: switched on, the window shown, the cat on screen in it.
    bool seen() const { return enabled() && m_onScreen && active(); }
    void onSeenChanged();

    struct Span
    {
        qint64 start = 0;
        qint64 duration = 0;
        bool running = false;
        double value(qint64 t) const { return duration <= 0 ? 1.0 : std::clamp(double(t - start) / double(duration), 0.0, 1.0); }
    };

    QSizeF m_window;
    QPointer<QQuickItem> m_clearOverlay, m_clearUnits;
    // The window changes only with a frame: the cat looks again after one, never on a poll.
    QTimer m_look;
    QMetaObject::Connection m_frames;
    bool m_modalUp = false;
    bool m_looked = false;
    bool m_appearing = false;
    QList<QRectF> m_searchedControls;
    QPointF m_searchedFrom{-1, -1};
    void watchWindow();
    bool coversControlAt(QPointF position) const;
    QRectF sceneBoxAt(QPointF position) const;
    QPointF m_position{-1, -1};
    QPointF m_walkFrom, m_walkTo;
    bool m_walking = false;
    double m_walkDistance = 0;
    QPointF m_shown;
    MascotMood m_mood = MascotMood::idle;
    qint64 m_created = 0;
    qint64 m_lastInteraction = 0;
    double m_blink = 0;
    bool m_hopping = false;
    bool m_dragging = false;
    bool m_pressed = false;
    QPointF m_dragStart, m_lastPointer;
    QPointF m_eyeOffset;
    std::optional<QString> m_line;

    Span m_reaction, m_walk;
    std::optional<qint64> m_blinkAt, m_blinkOpenAt, m_sleepCheckAt, m_firstWalkAt, m_idleActAt, m_holdAt, m_bubbleAt;

    double m_idlePhase = 0, m_reactionPhase = 1, m_hop = 0, m_hopLift = 0, m_walkWeight = 0, m_walkPhase = 0;
    int m_direction = 0;

    QTimer m_timer;
    bool m_manual = false;
    bool m_onScreen = true;
    bool m_wasSeen = true;
    qint64 m_lastPresence = 0;
    qint64 m_lastKey = std::numeric_limits<qint64>::min() / 2;
    // What the last frame showed, so that a tick which changes nothing draws nothing.
    QVariantList m_lastFrame;
};

} // namespace tarvolen
