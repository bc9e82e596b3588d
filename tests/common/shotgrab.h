#pragma once
// Shared by the screen harnesses that write PNGs for a person to look at.
#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>

namespace tarvolen::test {

// Scrolls the nearest flickable around the item so that the item's top
// shows; false when no flickable holds it.
inline bool scrollIntoView(QQuickItem *target)
{
    QQuickItem *flick = target ? target->parentItem() : nullptr;
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    if (!flick)
        return false;
    auto *content = flick->property("contentItem").value<QQuickItem *>();
    // List views keep their own origin; stay within what can be scrolled.
    const qreal origin = flick->property("originY").toReal();
    const qreal y = target->mapToItem(content, QPointF(0, 0)).y() - 20;
    const qreal most = origin + std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
    flick->setProperty("contentY", std::clamp<qreal>(y, origin, most));
    QCoreApplication::processEvents();
    return true;
}

// Scrolls to the child named `objectName` under `root`, saying so when there is nothing to scroll.
inline void showChild(QQuickItem *root, const QString &objectName)
{
    if (!scrollIntoView(root->findChild<QQuickItem *>(objectName)))
        std::fprintf(stderr, "nothing to scroll to %s\n", qPrintable(objectName));
}

// Writes the window's frame; 0 when written, 1 (told on stderr) otherwise.
inline int saveGrab(QQuickWindow &window, const QString &out)
{
    const QImage img = window.grabWindow();
    if (img.isNull() || !img.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(out), img.width(), img.height());
    return 0;
}

} // namespace tarvolen::test
