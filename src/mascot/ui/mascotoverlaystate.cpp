#include "mascotoverlaystate.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/clock.h"
#include "platform/random.h"
#include "shell/shellhooks.h"
#include "ui/motion.h"

#include <QEasingCurve>
#include <QLineF>
#include <optional>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolen {

namespace {
bool takesClicks(const QQuickItem *item)
{
    if (item->inherits("QQuickFlickable"))
        return false;
    if (item->acceptedMouseButtons() & Qt::LeftButton)
        return true;
    const QObjectList &children = item->children();
    return std::any_of(children.cbegin(), children.cend(), [](const QObject *o) {
        return (o->inherits("QQuickTapHandler") || o->inherits("QQuickDragHandler"))
               && o->property("enabled").toBool();
    });
}

} // namespace

namespace {
// The part of a text item its text fills (a label is often as wide as its
// column and holds a short word at one side).
QRectF textBox(const QQuickItem *item)
{
    const QRectF b = item->boundingRect();
    const double w = std::min(b.width(), item->property("contentWidth").toDouble());
    const double h = std::min(b.height(), item->property("contentHeight").toDouble());
    if (w <= 0 || h <= 0)
        return {};
    const int ha = item->property("effectiveHorizontalAlignment").toInt();
    const int va = item->property("verticalAlignment").toInt();
    const double x = (ha & Qt::AlignRight) ? b.width() - w : (ha & Qt::AlignHCenter) ? (b.width() - w) / 2 : 0;
    const double y = (va & Qt::AlignBottom) ? b.height() - h : (va & Qt::AlignVCenter) ? (b.height() - h) / 2 : 0;
    return item->mapRectToScene(QRectF(b.x() + x, b.y() + y, w, h));
}

bool isText(const QQuickItem *item)
{
    return (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput"))
           && !item->property("text").toString().isEmpty();
}

void collectControls(const QQuickItem *item, const QQuickItem *overlay, QRectF clip, const QSizeF &window, QList<QRectF> &out)
{
    if (item == overlay || !item->isVisible() || item->opacity() < 0.01 || !item->isEnabled())
        return;
    const QRectF r = item->mapRectToScene(item->boundingRect());
    if (item->clip())
        clip = clip.intersected(r);
    if (clip.isEmpty())
        return;
    if (!item->isAncestorOf(overlay)) {
        // What the user reads or presses: a text, a control of a control's
        // size (a whole pressable card counts by its texts and controls, its
        // empty part is room), and an item marked as being read, at any size.
        QRectF what;
        if (item->property("mascotKeepsOff").toBool())
            what = r;
        else if (takesClicks(item) && r.width() * r.height() < window.width() * window.height() / 8)
            what = r;
        else if (isText(item))
            what = textBox(item);
        what = what.intersected(clip);
        if (!what.isEmpty())
            out << what;
    }
    for (const QQuickItem *c : item->childItems())
        collectControls(c, overlay, clip, window, out);
}
} // namespace

QList<QRectF> controlRects(const QQuickItem *overlay)
{
    QList<QRectF> out;
    if (!overlay || !overlay->window())
        return out;
    const QSizeF window = overlay->window()->size();
    collectControls(overlay->window()->contentItem(), overlay, QRectF(QPointF(0, 0), window), window, out);
    return out;
}

double coveredArea(const QList<QRectF> &controls, const QRectF &box, double enough)
{
    double area = 0;
    for (const QRectF &c : controls) {
        const QRectF hit = c.intersected(box);
        area += hit.width() * hit.height();
        if (area > enough)
            break;
    }
    return area;
}

bool controlUnderBox(const QQuickItem *overlay, const QRectF &sceneBox) { return coveredArea(controlRects(overlay), sceneBox) > 0; }

namespace {
// A barrier: a visible mouse area over (nearly) the whole window that takes
// presses, as a modal dialog's or a menu's scrim is.
bool barrierIn(const QQuickItem *item, const QQuickItem *overlay, const QSizeF &window)
{
    if (item == overlay || !item->isVisible() || item->opacity() < 0.01 || !item->isEnabled())
        return false;
    if (item->inherits("QQuickMouseArea") && (item->acceptedMouseButtons() & Qt::LeftButton) && !item->isAncestorOf(overlay)) {
        const QRectF r = item->mapRectToScene(item->boundingRect());
        if (r.width() >= window.width() * 0.9 && r.height() >= window.height() * 0.9)
            return true;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [&](const QQuickItem *c) { return barrierIn(c, overlay, window); });
}
} // namespace

bool modalLayerShown(const QQuickItem *overlay)
{
    if (!overlay || !overlay->window())
        return false;
    return barrierIn(overlay->window()->contentItem(), overlay, overlay->window()->size());
}


namespace {
double bezier(double x1, double y1, double x2, double y2, double t)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c.valueForProgress(std::clamp(t, 0.0, 1.0));
}
} // namespace

MascotOverlayState::MoodTiming MascotOverlayState::timingOf(MascotMood mood)
{
    switch (mood) {
    case MascotMood::idle: return {620, 0};
    case MascotMood::watch: return {620, 4000};
    case MascotMood::think: return {620, 12000};
    case MascotMood::cheer: return {900, 4000};
    case MascotMood::angry: return {800, 4000};
    case MascotMood::sleep: return {620, 0};
    case MascotMood::fix: return {1400, 6000};
    case MascotMood::glue: return {1600, 6000};
    case MascotMood::snoop: return {620, 8000};
    case MascotMood::nag: return {900, 4000};
    case MascotMood::drag: return {620, 4000};
    case MascotMood::silly: return {1100, 4000};
    case MascotMood::shades: return {1200, 6000};
    case MascotMood::gun: return {1500, 6000};
    case MascotMood::party: return {1600, 7000};
    case MascotMood::troll: return {1000, 6000};
    }
    return {620, 0};
}

std::optional<QString> MascotOverlayState::defaultLine(MascotMood mood, bool edgy)
{
    switch (mood) {
    case MascotMood::shades:
        return edgy ? QStringLiteral("Deal with it. Я всё посчитал.") : QStringLiteral("Готово. Deal with it.");
    case MascotMood::gun:
        return edgy ? QStringLiteral("Дедлайн, руки вверх. Сдавайся по-хорошему.")
                    : QStringLiteral("Срок на мушке. Открыть заказ?");
    case MascotMood::party:
        return edgy ? QStringLiteral("Деньги пришли! Наливай, я подожду.") : QStringLiteral("Оплата пришла.");
    case MascotMood::troll: return QStringLiteral("Похоже, вы пишете письмо. Помочь?");
    default: return std::nullopt;
    }
}

const QStringList &MascotOverlayState::politeLines()
{
    static const QStringList lines = {
        QStringLiteral("Похоже, вы считаете деньги. Помочь?"), QStringLiteral("Скажите фразой — соберу заказ."),
        QStringLiteral("Могу проверить, кто должен и сколько."), QStringLiteral("Вставьте бриф — разберу на этапы."),
        QStringLiteral("Помню про сроки. Спросите, что горит."),
    };
    return lines;
}

const QStringList &MascotOverlayState::sharpLines()
{
    static const QStringList lines = {
        QStringLiteral("Wake up, samurai. У нас дедлайны горят."),
        QStringLiteral("Опять смотришь в графики? Деньги вон, лежат неполученные."),
        QStringLiteral("Три заказа просрочено. Но ты держись, конечно."),
        QStringLiteral("Здарова. Заказы сами себя не соберут."),
        QStringLiteral("Я лысый, мне холодно. Давай работать, согреюсь."),
        QStringLiteral("Клиент должен 180 тысяч. Напомнить ему или сам постесняешься?"),
        QStringLiteral("Ты платишь налог с чужих денег. Красавчик, конечно."),
        QStringLiteral("Не удалось открыть пиво. Произвести поиск?"),
        QStringLiteral("brain.exe не отвечает. Подождать или завершить рабочий день?"),
        QStringLiteral("Windows интересуется: вы точно занесли этот расход?"),
    };
    return lines;
}

QPointF MascotOverlayState::clampTo(QPointF p, QSizeF w)
{
    const double maxX = std::max(kSide, w.width() - kBoxW - kSide);
    const double maxY = std::max(kTop, w.height() - kBoxH - kBottom);
    return {std::clamp(p.x(), kSide, maxX), std::clamp(p.y(), kTop, maxY)};
}

double MascotOverlayState::snapX(double positionX, double windowWidth)
{
    return positionX + kBoxW / 2 >= windowWidth / 2 ? windowWidth - kBoxW - kSide : kSide;
}

int MascotOverlayState::walkDurationMs(double distance)
{
    return std::clamp(int(std::lround(distance / 0.115)), 700, 7000);
}

MascotOverlayState::MascotOverlayState(QObject *parent) : QObject(parent)
{
    reducedMotion = [] { return Motion::instance().reducedMotion(); };
    motionActive = [] { return Motion::instance().onScreen(); };
    m_wasSeen = seen();
    m_created = now();
    m_lastInteraction = m_created;
    m_lastPresence = m_created;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    MascotBus &bus = MascotBus::instance();
    connect(&bus, &MascotBus::eventPosted, this, &MascotOverlayState::onBusEvent);
    connect(&bus, &MascotBus::enabledChanged, this, [this] {
        Q_EMIT enabledChanged();
        if (enabled())
            place();
        onSeenChanged();
    });
    connect(&Motion::instance(), &Motion::activeChanged, this, [this] { onSeenChanged(); });
    m_blinkAt = m_created + kBlinkEveryMs;
    m_sleepCheckAt = m_created + kSleepCheckMs;
    m_firstWalkAt = m_created + kFirstWalkMs;
    scheduleIdleAct();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MascotOverlayState::tick);
    m_look.setSingleShot(true);
    m_look.setInterval(kLookAfterFrameMs);
    connect(&m_look, &QTimer::timeout, this, &MascotOverlayState::lookAround);
    computeFrame();
    rearm();
}

MascotOverlayState::~MascotOverlayState() = default;

qint64 MascotOverlayState::now() const { return Clock::instance().microsSinceEpoch() / 1000; }

void MascotOverlayState::setManualTicks(bool on)
{
    m_manual = on;
    if (on)
        m_timer.stop();
    else
        rearm();
}

bool MascotOverlayState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched->isWindowType())
            noteKey();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // Each input reaches the filter once per receiver on its way up: the window is enough.
        if (watched->isWindowType())
            notePresence();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MascotOverlayState::noteKey()
{
    m_lastKey = now();
    notePresence();
}

bool MascotOverlayState::attended() const { return now() - m_lastPresence < kAwayAfterMs; }

void MascotOverlayState::notePresence()
{
    const bool wasAway = !attended();
    m_lastPresence = now();
    // Back from away: the cat's rest goes on from now, its missed blinks skipped.
    if (wasAway && !m_manual) {
        tick();
    }
}

void MascotOverlayState::setWindowSize(double width, double height)
{
    m_window = QSizeF(width, height);
    if (enabled())
        place();
    computeFrame();
}

void MascotOverlayState::place()
{
    if (placed() || m_window.isEmpty())
        return;
    m_position = clampTo(QPointF(m_window.width() - kBoxW - kSide, m_window.height() * 0.6), m_window);
    m_shown = m_position;
    computeFrame();
}

void MascotOverlayState::onBusEvent()
{
    const std::optional<MascotEvent> e = MascotBus::instance().takeEvent();
    if (e)
        playMascotMood(e->mood, e->text);
}

void MascotOverlayState::setLine(std::optional<QString> line)
{
    if (line == m_line)
        return;
    m_line = std::move(line);
    m_searchedControls.clear(); // the bubble is part of the cat's box
    Q_EMIT lineChanged();
}

void MascotOverlayState::startReaction(qint64 durationMs)
{
    m_reaction = {now(), durationMs, true};
}

void MascotOverlayState::playMascotMood(MascotMood mood, std::optional<QString> text)
{
    m_lastInteraction = now();
    showMood(mood, std::move(text));
}

void MascotOverlayState::showMood(MascotMood mood, std::optional<QString> text)
{
    const qint64 t = now();
    m_holdAt.reset();
    m_mood = mood;
    if (!text)
        text = defaultLine(mood, MascotBus::instance().edgy());
    if (text) {
        setLine(text);
        m_bubbleAt = t + kBubbleMs;
    }
    const MoodTiming timing = timingOf(mood);
    if (!reduced())
        startReaction(timing.reactionMs);
    if (timing.holdMs > 0)
        m_holdAt = t + timing.holdMs;
    computeFrame();
    rearm();
}

void MascotOverlayState::walkTo(QPointF target)
{
    if (reduced()) {
        m_walking = false;
        m_position = clampTo(target, m_window);
        computeFrame();
        return;
    }
    m_walkFrom = m_position;
    m_walkTo = clampTo(target, m_window);
    m_walkDistance = QLineF(m_walkFrom, m_walkTo).length();
    if (m_walkDistance < 12)
        return;
    m_walking = true;
    m_walk = {now(), walkDurationMs(m_walkDistance), true};
    computeFrame();
    rearm();
}

void MascotOverlayState::snapHopTo(QPointF target)
{
    if (reduced()) {
        m_hopping = false;
        m_position = clampTo(target, m_window);
        computeFrame();
        return;
    }
    m_walkFrom = m_position;
    m_walkTo = clampTo(target, m_window);
    m_hopping = true;
    startReaction(kHopMs);
    computeFrame();
    rearm();
}

double MascotOverlayState::uniform() { return double(Random::instance().below(1000000)) / 1e6; }

QPointF MascotOverlayState::randomSpot()
{
    const double W = m_window.width(), H = m_window.height();
    const double top = 132;
    QPointF spot;
    // A spot over a control is drawn again, a few times: the cat never sits on what the user needs.
    for (int attempt = 0; attempt < 12; ++attempt) {
        const double x = Random::instance().below(2) == 0 ? kSide : W - kBoxW - kSide;
        const double y = top + uniform() * (std::max(top, H - kBoxH - kBottom - 40) - top);
        spot = clampTo(QPointF(x, y), m_window);
        if (!coversControlAt(spot))
            return spot;
    }
    // Both sides are full (a side panel, a column of cards): the clearest spot of the window.
    return m_clearOverlay && m_clearUnits ? clearestSpot(controlRects(m_clearOverlay)) : spot;
}

QPointF MascotOverlayState::clearestSpot(const QList<QRectF> &controls) const
{
    // Over the whole window, the least covered spot, the nearer among equals:
    // a clear one wherever there is one.
    const double W = m_window.width(), H = m_window.height();
    QPointF best = m_position;
    double bestArea = coveredArea(controls, sceneBoxAt(m_position));
    double bestDistance = 0;
    // A grid over the window, and the spots that touch a control's edge on
    // one axis (on the grid on the other), so a gap as wide as the cat is
    // found between a side panel and a page.
    QList<double> xs, ys, edgeXs, edgeYs;
    for (double x = kSide; x <= std::max(kSide, W - kBoxW - kSide); x += 26)
        xs << x;
    for (double y = kTop; y <= std::max(kTop, H - kBoxH - kBottom); y += 24)
        ys << y;
    if (m_clearUnits) {
        const double bubble = m_line ? 48 : 0;
        for (const QRectF &c : controls) {
            const QRectF u = m_clearUnits->mapRectFromScene(c);
            edgeXs << std::ceil(u.right()) << std::floor(u.left() - kBoxW);
            edgeYs << std::ceil(u.bottom() + bubble) << std::floor(u.top() - kBoxH);
        }
    }
    // Texts in a column share their edges: each edge once.
    for (QList<double> *edges : {&edgeXs, &edgeYs}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    QList<QPointF> spots;
    for (double x : std::as_const(xs))
        for (double y : std::as_const(ys))
            spots << QPointF(x, y);
    for (double x : std::as_const(edgeXs))
        for (double y : std::as_const(ys))
            spots << QPointF(x, y);
    for (double x : std::as_const(xs))
        for (double y : std::as_const(edgeYs))
            spots << QPointF(x, y);
    for (const QPointF &spot : std::as_const(spots)) {
        const QPointF p = clampTo(spot, m_window);
        const double area = coveredArea(controls, sceneBoxAt(p), bestArea + 1);
        const double distance = QLineF(p, m_position).length();
        if (area < bestArea - 1 || (std::abs(area - bestArea) <= 1 && distance < bestDistance)) {
            best = p;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

void MascotOverlayState::keepClearIn(QQuickItem *overlay, QQuickItem *units)
{
    m_clearOverlay = overlay;
    m_clearUnits = units;
    if (overlay)
        connect(overlay, &QQuickItem::windowChanged, this, &MascotOverlayState::watchWindow, Qt::UniqueConnection);
    watchWindow();
}

void MascotOverlayState::watchWindow()
{
    disconnect(m_frames);
    QQuickWindow *window = m_clearOverlay ? m_clearOverlay->window() : nullptr;
    if (!window)
        return;
    // Swapped on the render thread; looked at on this one, a while after the
    // frame, once for a run of frames.
    m_frames = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (!m_look.isActive())
                m_look.start();
        },
        Qt::QueuedConnection);
    m_look.start();
}

void MascotOverlayState::lookAround()
{
    if (!m_clearOverlay)
        return;
    const bool modal = modalLayerShown(m_clearOverlay);
    // Coming into sight (first, after a modal layer, back on screen), it is
    // already where it covers nothing.
    m_appearing = !m_looked || m_modalUp;
    if (!modal)
        stepAsideIfCovering();
    m_appearing = false;
    if (modal != m_modalUp || !m_looked) {
        m_modalUp = modal;
        m_looked = true;
        Q_EMIT lookedChanged();
    }
}

QRectF MascotOverlayState::sceneBoxAt(QPointF position) const
{
    // The bubble's row above the figure counts as the cat too.
    const double bubble = m_line ? 48 : 0;
    return m_clearUnits ? m_clearUnits->mapRectToScene(QRectF(position.x(), position.y() - bubble, kBoxW, kBoxH + bubble)) : QRectF();
}

bool MascotOverlayState::coversControlAt(QPointF position) const
{
    if (!m_clearOverlay || !m_clearUnits)
        return false;
    return controlUnderBox(m_clearOverlay, sceneBoxAt(position));
}

bool MascotOverlayState::stepAsideIfCovering()
{
    if (!placed() || m_walking || m_hopping || m_dragging || m_window.isEmpty() || !m_clearOverlay || !m_clearUnits)
        return false;
    const QList<QRectF> controls = controlRects(m_clearOverlay);
    if (coveredArea(controls, sceneBoxAt(m_position)) <= 0)
        return false;
    // The same controls as at the last search, and it still stands where
    // that left it: nothing clearer has come up.
    if (controls == m_searchedControls && m_position == m_searchedFrom)
        return false;
    const QPointF best = clearestSpot(controls);
    m_searchedControls = controls;
    m_searchedFrom = best;
    if (best == m_position)
        return false;
    // Where it first appears, and with nobody acting, it is there at once:
    // a walk would be drawn at the frame rate for seconds.
    if (m_appearing || !attended()) {
        m_walking = false;
        m_walk.running = false;
        m_position = best;
        computeFrame();
        rearm();
        return true;
    }
    walkTo(best);
    return true;
}

void MascotOverlayState::scheduleIdleAct()
{
    const qint64 k = qint64(Random::instance().below(40));
    m_idleActAt = now() + 20000 + k * 1000;
}

void MascotOverlayState::idleAct()
{
    if (m_mood == MascotMood::sleep)
        return;
    // The cat's own acts are no interaction (they show a mood, never play
    // one): counted as one, a quarter of the acts put off its doze far past
    // the five idle minutes.
    if (!m_window.isEmpty() && placed())
        walkTo(randomSpot());
    switch (Random::instance().below(8)) {
    case 0: {
        const QStringList &lines = MascotBus::instance().edgy() ? sharpLines() : politeLines();
        setLine(lines.at(qsizetype(Random::instance().below(quint64(lines.size())))));
        m_bubbleAt = now() + kBubbleMs;
        break;
    }
    case 1: showMood(MascotMood::silly); break;
    case 2: {
        static const MascotMood acts[] = {MascotMood::shades, MascotMood::gun, MascotMood::troll};
        showMood(acts[Random::instance().below(3)]);
        break;
    }
    default: break;
    }
}

void MascotOverlayState::pointerPressed(QPointF global)
{
    m_pressed = true;
    m_dragStart = global;
    m_lastPointer = global;
    m_dragging = false;
    m_lastInteraction = now();
    if (m_walking) {
        m_walking = false;
        m_walk.running = false;
        m_position = m_shown;
    }
    computeFrame();
    rearm();
}

void MascotOverlayState::pointerMoved(QPointF global)
{
    if (!m_pressed)
        return;
    if (!m_dragging) {
        if (QLineF(m_dragStart, global).length() < kDragThreshold)
            return;
        m_dragging = true;
        m_mood = MascotMood::drag;
        rearm();
    }
    m_position = clampTo(m_position + (global - m_lastPointer), m_window);
    m_lastPointer = global;
    computeFrame();
}

void MascotOverlayState::pointerReleased()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        m_mood = MascotMood::idle;
        snapHopTo(QPointF(snapX(m_position.x(), m_window.width()), m_position.y()));
        computeFrame();
        return;
    }
    onMascotTapped();
}

void MascotOverlayState::onMascotTapped()
{
    Q_EMIT tapped();
    m_lastInteraction = now();
    playMascotMood(MascotMood::cheer, QStringLiteral("Слушаю."));
    if (const auto &startVoice = ShellHooks::instance().startVoice)
        startVoice.fn();
}

void MascotOverlayState::hovered(QPointF local)
{
    const double nx = std::clamp(local.x() / kBoxW * 2 - 1, -1.0, 1.0);
    const double ny = std::clamp(local.y() / kBoxH * 2 - 1, -1.0, 1.0);
    if (std::abs(nx - m_eyeOffset.x()) > 0.08 || std::abs(ny - m_eyeOffset.y()) > 0.08) {
        m_eyeOffset = QPointF(nx, ny);
        computeFrame();
    }
    if (m_mood == MascotMood::sleep)
        playMascotMood(MascotMood::watch);
}

void MascotOverlayState::hoverLeft()
{
    m_eyeOffset = QPointF();
    computeFrame();
}

void MascotOverlayState::tick()
{
    const qint64 t = now();
    // Blinks missed while unseen are skipped, not made up at the return.
    const bool nowSeen = seen();
    if (nowSeen && !m_wasSeen && m_blinkAt)
        while (*m_blinkAt <= t)
            *m_blinkAt += kBlinkEveryMs;
    m_wasSeen = nowSeen;
    const bool present = attended();
    // Deadlines, oldest first; each may schedule the next.
    if (m_blinkOpenAt && t >= *m_blinkOpenAt) {
        m_blinkOpenAt.reset();
        m_blink = 0;
    }
    if (m_blinkAt && t >= *m_blinkAt) {
        while (*m_blinkAt <= t)
            *m_blinkAt += kBlinkEveryMs;
        if (m_mood != MascotMood::sleep && present) {
            m_blink = 1;
            m_blinkOpenAt = t + kBlinkShutMs;
        }
    }
    if (m_sleepCheckAt && t >= *m_sleepCheckAt) {
        while (*m_sleepCheckAt <= t)
            *m_sleepCheckAt += kSleepCheckMs;
        if (t - m_lastInteraction > kSleepAfterMs && m_mood == MascotMood::idle)
            m_mood = MascotMood::sleep;
    }
    if (m_holdAt && t >= *m_holdAt) {
        m_holdAt.reset();
        m_mood = MascotMood::idle;
    }
    if (m_bubbleAt && t >= *m_bubbleAt) {
        m_bubbleAt.reset();
        setLine(std::nullopt);
    }
    if (m_firstWalkAt && t >= *m_firstWalkAt) {
        m_firstWalkAt.reset();
        if (m_mood == MascotMood::idle && !m_walking && !m_dragging && placed() && !m_window.isEmpty() && present)
            walkTo(randomSpot());
    }
    if (m_idleActAt && t >= *m_idleActAt) {
        // An act nobody is there to see is not played; one due while the user
        // types waits for the keys to rest, or it reads as an answer to them.
        if (present && t - m_lastKey < kTypingMs) {
            m_idleActAt = m_lastKey + kTypingMs;
        } else {
            if (present)
                idleAct();
            scheduleIdleAct();
        }
    }
    // Spans that ended.
    if (m_walk.running && m_walk.value(t) >= 1) {
        m_walk.running = false;
        if (m_walking) {
            m_walking = false;
            m_position = m_walkTo;
        }
    }
    if (m_reaction.running && m_reaction.value(t) >= 1) {
        m_reaction.running = false;
        if (m_hopping) {
            m_hopping = false;
            m_position = m_walkTo;
        }
    }
    computeFrame();
    rearm();
}

void MascotOverlayState::computeFrame()
{
    const qint64 t = now();
    const double w = m_walking && m_walk.running ? m_walk.value(t) : 0;
    const double h = m_hopping && m_reaction.running ? m_reaction.value(t) : 0;
    if (m_walking)
        m_shown = m_walkFrom + (m_walkTo - m_walkFrom) * w;
    else if (m_hopping)
        m_shown = m_walkFrom + (m_walkTo - m_walkFrom) * bezier(0.42, 0, 0.58, 1, h);
    else
        m_shown = m_position;
    const double arc = std::min(84.0, 30 + 0.17 * QLineF(m_walkFrom, m_walkTo).length());
    m_hopLift = m_hopping ? arc * std::sin(M_PI * h) : 0;
    // Without motion the idle loop stands still; blinking goes on. At rest it
    // shows the last step, so a tick between steps (a blink, a deadline)
    // leaves the pose as it is.
    // With the user away the resting cat holds its pose.
    const qint64 since = t - m_created;
    const qint64 loopAt = resting() ? since - since % kRestFrameMs : since;
    if (!resting() || attended())
        m_idlePhase = reduced() ? 0 : double(loopAt % kIdleLoopMs) / double(kIdleLoopMs);
    m_reactionPhase = m_reaction.running ? m_reaction.value(t) : 1;
    m_hop = m_hopping ? std::sin(M_PI * h) : 0;
    m_walkWeight = m_walking ? std::min(1.0, std::min(w, 1 - w) * 6) : 0;
    m_walkPhase = m_walking ? w * m_walkDistance / 30 : 0;
    m_direction = m_walking ? (m_walkTo.x() >= m_walkFrom.x() ? 1 : -1) : 0;
    QVariantList frame{m_shown,          m_hopLift,   int(m_mood),     m_idlePhase,  m_reactionPhase, m_blink,
                       m_eyeOffset,      m_hop,       m_walkWeight,    m_walkPhase,  m_direction,     placed()};
    if (frame == m_lastFrame)
        return;
    m_lastFrame = std::move(frame);
    Q_EMIT frameChanged();
}

namespace {
// Moods whose own loop moves fast (dots, confetti, a wobble, a dangle): they
// need every frame while shown; the rest only sway slowly between acts.
bool loopsFast(MascotMood mood)
{
    return mood == MascotMood::think || mood == MascotMood::party || mood == MascotMood::troll
           || mood == MascotMood::drag;
}
} // namespace

bool MascotOverlayState::resting() const
{
    return !(m_walk.running || m_reaction.running || m_dragging || (!reduced() && loopsFast(m_mood)));
}

qint64 MascotOverlayState::frameIntervalMs() const
{
    // Nothing is drawn while nobody sees the cat: only the deadlines run.
    if (!seen())
        return 0;
    if (!resting())
        return kFrameMs;
    // Reduced motion stills the idle loop, and so does the user's absence:
    // the cat changes only on deadlines.
    return reduced() || !attended() ? 0 : kRestFrameMs;
}

qint64 MascotOverlayState::nextTickMs() const
{
    const qint64 frame = frameIntervalMs();
    const qint64 t = now();
    // Rest steps fall on their grid, so the blinks (4 s, same origin) share some.
    const qint64 wait0 = frame == kRestFrameMs ? kRestFrameMs - (t - m_created) % kRestFrameMs : frame;
    qint64 wait = frame > 0 ? wait0 : std::numeric_limits<qint64>::max();
    const auto due = [&](const std::optional<qint64> &d) {
        if (d)
            wait = std::min(wait, std::max<qint64>(0, *d - t));
    };
    // A blink nobody sees needs no tick; every other deadline changes what
    // the user finds on return, so it runs on time.
    if (seen()) {
        if (attended())
            due(m_blinkAt);
        due(m_blinkOpenAt);
    }
    for (const auto &d : {m_sleepCheckAt, m_firstWalkAt, m_idleActAt, m_holdAt, m_bubbleAt})
        due(d);
    if (m_walk.running)
        due(m_walk.start + m_walk.duration);
    if (m_reaction.running)
        due(m_reaction.start + m_reaction.duration);
    return wait == std::numeric_limits<qint64>::max() ? -1 : wait;
}

void MascotOverlayState::rearm()
{
    if (m_manual)
        return;
    const qint64 wait = nextTickMs();
    if (wait < 0)
        m_timer.stop();
    else
        m_timer.start(int(std::min<qint64>(wait, 60000)));
}

void MascotOverlayState::setOnScreen(bool on)
{
    if (on == m_onScreen)
        return;
    m_onScreen = on;
    Q_EMIT onScreenChanged();
    // Back in sight (the tour or the screensaver gone): it looks before it shows.
    if (on && m_looked && m_clearOverlay) {
        m_looked = false;
        Q_EMIT lookedChanged();
        if (m_clearOverlay)
            m_look.start();
    }
    onSeenChanged();
}

void MascotOverlayState::onSeenChanged()
{
    if (seen() && !m_wasSeen)
        tick();
    else
        rearm();
}

} // namespace tarvolen
