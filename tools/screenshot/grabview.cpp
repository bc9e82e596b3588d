#include "grabview.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace tarvolen {

int grabViewToPng(QQmlEngine &engine, const QUrl &url, QSize size, bool dark, int waitMs, const QString &out)
{
    QQmlComponent component(&engine, url);
    while (component.isLoading())
        QCoreApplication::processEvents();
    std::unique_ptr<QObject> root(component.create());
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(url.toString()),
                     component.isError() ? qPrintable(component.errorString()) : "not a visual item");
        return 1;
    }

    QQuickWindow window;
    window.setColor(dark ? QColor(0x08, 0x08, 0x0B) : QColor(0xF4, 0xF5, 0xF7));
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(size));
    window.show();

    int rc = 0;
    QTimer::singleShot(waitMs, QCoreApplication::instance(), [&] {
        const QImage img = window.grabWindow();
        if (img.isNull() || !img.save(out)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(out));
            rc = 1;
        } else {
            std::printf("%s %dx%d\n", qPrintable(out), img.width(), img.height());
        }
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return rc;
}

} // namespace tarvolen
