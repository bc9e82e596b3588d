#include "tourstate.h"

#include "diagnostics/log/logservice.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "shell/screenregistry.h"
#include "shell/shellhooks.h"
#include "ui/motion.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QTimer>

namespace tarvolen {

namespace {
QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && item->width() > 0 && item->height() > 0)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}
} // namespace

QRectF tourTargetRect(QQuickItem *into, const QString &objectName)
{
    if (!into || objectName.isEmpty() || !into->window())
        return {};
    QQuickItem *root = into->window()->contentItem();
    QQuickItem *found = findNamed(root, objectName);
    if (!found)
        return {};
    QQuickItem *space = into->width() > 0 && into->height() > 0 ? into : root;
    const QRectF r = found->mapRectToItem(space, QRectF(0, 0, found->width(), found->height()));
    // A control scrolled or laid out of sight counts as not on screen.
    if (!r.intersects(QRectF(0, 0, space->width(), space->height())))
        return {};
    return r.adjusted(-6, -6, 6, 6);
}

QVariantMap TourMath::placeBubble(double windowWidth, double windowHeight, QRectF target)
{
    const TourBubblePlacement p = placeTourBubble(QSizeF(windowWidth, windowHeight), target);
    return {{QStringLiteral("left"), p.left},
            {QStringLiteral("top"), p.top.value_or(-1)},
            {QStringLiteral("bottom"), p.bottom.value_or(-1)},
            {QStringLiteral("width"), p.width},
            {QStringLiteral("maxHeight"), p.maxHeight},
            {QStringLiteral("tallest"), p.tallest},
            {QStringLiteral("centred"), p.centred}};
}

TourOverlayState::TourOverlayState(QString layout, QList<TourChapter> chapters, QString view, int startChapter,
                                   QString subtitle, QObject *parent)
    : QObject(parent)
    , m_layout(std::move(layout))
    , m_chapters(std::move(chapters))
    , m_view(std::move(view))
    , m_subtitle(std::move(subtitle))
    , m_chapter(startChapter >= 0 && startChapter < m_chapters.size() ? startChapter : -1)
{
    if (!m_chapters.isEmpty())
        loadDone();
}

TourOverlayState::~TourOverlayState() { *m_alive = false; }

QCoro::Task<void> TourOverlayState::loadDone()
{
    const auto alive = m_alive;
    QStringList ids;
    for (const TourChapter &c : m_chapters)
        ids << c.id;
    const QSet<QString> done = co_await loadDoneTourChapters(ids);
    if (!*alive)
        co_return;
    m_done.unite(done);
    Q_EMIT doneChanged();
}

QVariantList TourOverlayState::chapterList() const
{
    QVariantList out;
    for (const TourChapter &c : m_chapters)
        out.append(QVariantMap{{QStringLiteral("id"), c.id},
                               {QStringLiteral("title"), c.title},
                               {QStringLiteral("subtitle"), c.subtitle},
                               {QStringLiteral("icon"), c.icon},
                               {QStringLiteral("done"), m_done.contains(c.id)}});
    return out;
}

QVariantList TourOverlayState::featureList() const
{
    QVariantList out;
    for (const IntroFeature &f : introFeatures())
        out.append(QVariantMap{{QStringLiteral("icon"), f.icon}, {QStringLiteral("title"), f.title}, {QStringLiteral("text"), f.text}});
    return out;
}

int TourOverlayState::doneCount() const
{
    int n = 0;
    for (const TourChapter &c : m_chapters)
        n += m_done.contains(c.id) ? 1 : 0;
    return n;
}

QString TourOverlayState::menuText() const
{
    const int n = doneCount();
    if (n > 0)
        return QStringLiteral("Пройдено ") + QString::number(n) + QStringLiteral(" из ") + QString::number(m_chapters.size())
               + QStringLiteral(". Продолжайте с любой главы — я помню, что вы уже смотрели.");
    return QStringLiteral("Пройдите обзор за минуту или ныряйте в любой раздел — покажу его вкладки и фишки. Порядок любой, "
                          "можно вернуться в другой раз.");
}

int TourOverlayState::stepCount() const
{
    return m_chapter >= 0 && m_chapter < m_chapters.size() ? int(m_chapters.at(m_chapter).steps.size()) : 0;
}

QVariantMap TourOverlayState::step() const
{
    if (m_step < 0 || m_step >= stepCount())
        return {};
    const TourStep &s = m_chapters.at(m_chapter).steps.at(m_step);
    return {{QStringLiteral("target"), s.target},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("text"), s.text},
            {QStringLiteral("illustration"), s.illustration},
            {QStringLiteral("label"), QStringLiteral("ШАГ %1 ИЗ %2").arg(m_step + 1).arg(stepCount())}};
}

void TourOverlayState::setStack(QQuickItem *stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    Q_EMIT stackChanged();
}

void TourOverlayState::setTransitioning(bool on)
{
    if (on == m_transitioning)
        return;
    m_transitioning = on;
    Q_EMIT transitioningChanged();
}

void TourOverlayState::start()
{
    if (m_view != QLatin1String("welcome"))
        return;
    if (m_chapter < 0) {
        close();
        return;
    }
    m_view = QStringLiteral("steps");
    Q_EMIT viewChanged();
    goToTourStep(0);
}

void TourOverlayState::openChapter(int index)
{
    if (index < 0 || index >= m_chapters.size() || m_chapters.at(index).steps.isEmpty())
        return;
    m_chapter = index;
    m_step = 0;
    m_target = {};
    m_glide = false;
    m_view = QStringLiteral("steps");
    Q_EMIT viewChanged();
    Q_EMIT stepChanged();
    Q_EMIT targetChanged();
    goToTourStep(0);
}

// A press while a step's action runs would ask for a step relative to the one
// still shown and could leave one step's bubble over another step's screen.
void TourOverlayState::next()
{
    if (m_transitioning || m_view != QLatin1String("steps"))
        return;
    if (m_step < stepCount() - 1)
        goToTourStep(m_step + 1);
    else
        finishTourChapter(true);
}

void TourOverlayState::back()
{
    if (m_transitioning || m_view != QLatin1String("steps") || m_step <= 0)
        return;
    goToTourStep(m_step - 1);
}

void TourOverlayState::skip()
{
    if (m_transitioning || m_view != QLatin1String("steps"))
        return;
    finishTourChapter(false);
}

void TourOverlayState::close() { Q_EMIT closeRequested(); }

void TourOverlayState::primaryAction()
{
    if (m_view == QLatin1String("welcome"))
        start();
    else if (m_view == QLatin1String("steps"))
        next();
}

QCoro::Task<void> TourOverlayState::frame()
{
    if (waitForFrame) {
        const auto wait = waitForFrame;
        co_await wait();
        co_return;
    }
    QQuickWindow *window = m_stack ? m_stack->window() : nullptr;
    if (window && window->isExposed()) {
        window->update();
        co_await waitForSignal(window, &QQuickWindow::frameSwapped, std::chrono::milliseconds(250));
        co_return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(16);
    co_await waitForSignal(&timer, &QTimer::timeout, std::chrono::milliseconds(1000));
}

QCoro::Task<void> TourOverlayState::goToTourStep(int index)
{
    if (m_chapter < 0 || index < 0 || index >= stepCount())
        co_return;
    const auto alive = m_alive;
    const TourAction action = m_chapters.at(m_chapter).steps.at(index).action;
    if (action) {
        setTransitioning(true);
        try {
            co_await action();
        } catch (const std::exception &e) {
            logWarn(QStringLiteral("tour"), QStringLiteral("шаг обучения без перехода: ") + QString::fromUtf8(e.what()));
        }
        if (!*alive)
            co_return;
        co_await frame();
    }
    if (!*alive)
        co_return;
    m_step = index;
    setTransitioning(false);
    Q_EMIT stepChanged();
    measureTourTarget();
}

void TourOverlayState::measureTourTarget()
{
    const QString target = step().value(QStringLiteral("target")).toString();
    const QRectF r = tourTargetRect(m_stack, target);
    if (r.isEmpty()) {
        m_target = {};
        m_glide = false;
    } else {
        m_glide = !Motion::instance().animationsDisabled() && !m_target.isEmpty();
        m_target = r;
    }
    Q_EMIT targetChanged();
}

void TourOverlayState::remeasure()
{
    if (m_view == QLatin1String("steps") && !m_transitioning) {
        const QRectF before = m_target;
        measureTourTarget();
        if (m_target == before)
            return;
    }
}

QCoro::Task<void> TourOverlayState::finishTourChapter(bool done)
{
    const auto alive = m_alive;
    if (done && m_chapter >= 0 && !m_chapters.isEmpty()) {
        const QString id = m_chapters.at(m_chapter).id;
        co_await markTourChapterDone(id);
        if (!*alive)
            co_return;
        m_done.insert(id);
        Q_EMIT doneChanged();
    }
    if (!*alive)
        co_return;
    if (m_chapters.isEmpty()) {
        close();
        co_return;
    }
    m_view = QStringLiteral("menu");
    m_chapter = -1;
    m_step = 0;
    m_target = {};
    m_glide = false;
    Q_EMIT viewChanged();
    Q_EMIT stepChanged();
    Q_EMIT targetChanged();
}

TourService &TourService::instance()
{
    static TourService *s = new TourService;
    return *s;
}

TourService *TourService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void TourService::install()
{
    ShellHooks &hooks = ShellHooks::instance();
    hooks.showTourMenu = [](const QString &layout) { instance().showTourMenu(layout); };
    hooks.startTourIfPending = [](const QString &layout) { instance().startTourIfPending(layout); };
    hooks.narrowAssistantShown = [] { instance().narrowAssistantShown(); };
}

QList<TourChapter> TourService::chaptersFor(const QString &layout)
{
    TourShellActions a;
    a.selectTab = [](int tab) -> QCoro::Task<void> {
        if (const auto &h = ShellHooks::instance().selectTab)
            h.fn(tab);
        co_return;
    };
    a.openSection = [](const QString &key) -> QCoro::Task<void> {
        if (const auto &h = ShellHooks::instance().openSection)
            h.fn(key);
        co_return;
    };
    a.showMoneyTab = [](int tab) -> QCoro::Task<void> {
        if (const auto &h = ShellHooks::instance().showMoneyTab)
            h.fn(tab);
        co_return;
    };
    a.switchMobileTab = [](int page) -> QCoro::Task<void> {
        if (const auto &h = ShellHooks::instance().switchMobileTab)
            h.fn(page);
        co_return;
    };
    a.openMobileMenu = []() -> QCoro::Task<void> {
        if (const auto &h = ShellHooks::instance().openMobileMenu)
            h.fn();
        co_return;
    };
    return layout == QLatin1String("desktop") ? desktopTourChapters(a) : mobileTourChapters(a);
}

void TourService::showTourOverlay(const QString &layout, const QString &view, const QString &subtitle)
{
    if (m_overlay)
        return;
    auto *state = new TourOverlayState(layout, chaptersFor(layout), view, view == QLatin1String("welcome") ? 0 : -1,
                                       subtitle, this);
    connect(state, &TourOverlayState::closeRequested, this, &TourService::closeOverlay);
    m_overlay = state;
    Q_EMIT overlayChanged();
}

void TourService::showTourWelcome(const QString &layout)
{
    showTourOverlay(layout, QStringLiteral("welcome"),
                    QStringLiteral("Не заполняйте формы. Скажите словами, а заказы, клиентов, команду и деньги я соберу сам."));
}

void TourService::showTourMenu(const QString &layout) { showTourOverlay(layout, QStringLiteral("menu")); }

void TourService::closeOverlay()
{
    if (!m_overlay)
        return;
    TourOverlayState *old = m_overlay;
    m_overlay = nullptr;
    Q_EMIT overlayChanged();
    old->deleteLater();
}

QCoro::Task<void> TourService::startTourIfPending(QString layout)
{
    const ShellHooks &hooks = ShellHooks::instance();
    const auto mounted = [&layout] {
        const ShellHooks &h = ShellHooks::instance();
        return layout == QLatin1String("desktop") ? bool(h.selectTab) : bool(h.switchMobileTab);
    };
    Q_UNUSED(hooks);
    // The narrow starter looks for an open tour first; the desktop one
    // uses the flag up even when a tour is already open.
    if (layout != QLatin1String("desktop") && shown())
        co_return;
    Prefs &prefs = Prefs::instance();
    if (!prefs.boolean(QStringLiteral("tutorial_pending"), false))
        co_return;
    prefs.setValue(QStringLiteral("tutorial_pending"), false);
    prefs.sync();
    if (mounted() && !shown())
        showTourWelcome(layout);
}

void TourService::restartTutorial()
{
    Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
    ScreenRegistry::instance().closePages();
    const auto &destination = ShellHooks::instance().selectMobileDestination;
    if (!destination)
        return;
    // Only this switch opens the menu; a later visit to the assistant does not.
    instance().m_menuArmed = true;
    destination.fn(2);
    QTimer::singleShot(0, &instance(), [] { instance().m_menuArmed = false; });
}

void TourService::narrowAssistantShown()
{
    if (!std::exchange(m_menuArmed, false))
        return;
    showTourMenu(QStringLiteral("narrow"));
}

void TourService::resetForTest()
{
    closeOverlay();
    m_menuArmed = false;
}

} // namespace tarvolen
