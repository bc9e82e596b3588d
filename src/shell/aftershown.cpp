#include "aftershown.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

namespace tarvolen {

namespace {

// A view-model declared in QML has the item it sits in as its parent.
QQuickWindow *windowShowing(QObject *context)
{
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item->window();
        if (auto *window = qobject_cast<QQuickWindow *>(o))
            return window;
    }
    return nullptr;
}

struct AfterShownWait
{
    QPointer<QObject> context;
    std::function<void()> fn;
    QElapsedTimer since;
    int frames = 0;
    int entranceMs = kAfterShownEntranceMs;
    bool done = false;
    QMetaObject::Connection swap, tick;
    QTimer timer;

    void runIfDue()
    {
        // A window that never draws (a broken renderer) still gets its page filled.
        const bool shown = frames >= 1 && since.elapsed() >= entranceMs;
        if (done || (!shown && since.elapsed() < kAfterShownLongestWaitMs))
            return;
        done = true;
        // Cutting both connections lets go of this wait.
        QObject::disconnect(swap);
        QObject::disconnect(tick);
        timer.stop();
        if (context)
            fn();
    }
};

} // namespace

static void runAfterFrames(QObject *context, std::function<void()> fn, int entranceMs)
{
    // Queued: the parent is set only after the constructor that asks.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(context, [guard, fn = std::move(fn), entranceMs]() mutable {
        if (!guard)
            return;
        QQuickWindow *window = windowShowing(guard);
        if (!window || !window->isExposed()) {
            fn();
            return;
        }
        auto wait = std::make_shared<AfterShownWait>();
        wait->context = guard;
        wait->fn = std::move(fn);
        wait->entranceMs = entranceMs;
        wait->since.start();
        // Frames are swapped on the render thread where there is one.
        wait->swap = QObject::connect(window, &QQuickWindow::frameSwapped, guard, [wait] {
            ++wait->frames;
            wait->runIfDue();
        }, Qt::QueuedConnection);
        // A window that draws nothing more once its page is on screen (no
        // animation running) still gets the work done when the time is up.
        wait->timer.setInterval(std::max(16, entranceMs / 4));
        wait->tick = QObject::connect(&wait->timer, &QTimer::timeout, guard, [wait] { wait->runIfDue(); });
        wait->timer.start();
    }, Qt::QueuedConnection);
}

void runAfterShown(QObject *context, std::function<void()> fn) { runAfterFrames(context, std::move(fn), kAfterShownEntranceMs); }

void runAfterFirstFrame(QObject *context, std::function<void()> fn) { runAfterFrames(context, std::move(fn), 0); }

std::function<void()> afterShownOncePerBurst(QObject *context, std::function<void()> fn)
{
    auto due = std::make_shared<bool>(false);
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    return [context, due, shared] {
        if (std::exchange(*due, true))
            return;
        runAfterShown(context, [due, shared] {
            *due = false;
            (*shared)();
        });
    };
}

} // namespace tarvolen
