#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace tarvolen {

// The app's shell alone in a window at a chosen size, UI scale and theme,
// over whatever the database holds, showing any registered view the way a
// user reaches it: a section or tab by the shell's own state, a page through
// the screen registry. The screen tools and the overflow test share it.
class ShellStage
{
public:
    struct Options
    {
        QSize size{1280, 800};
        double scale = 1.0;
        bool dark = true;
        // The signal cards' layer over the shell, as the app mounts it (needs Tarvolen.Reminders).
        bool signalLayer = false;
    };

    explicit ShellStage(QQmlEngine &engine);
    ~ShellStage();

    // Applies the theme and scale and builds the shell; false with `error` set when it does not load.
    bool build(const Options &options, QString *error);

    QQuickWindow &window() const;
    // The AppShell item.
    QQuickItem *shell() const;
    // "desktop", "narrow" or "compact", as the shell chose for the size and scale.
    QString layout() const;

    // The registered keys this layout shows by themselves, as sections, tabs,
    // pages or narrow pages (narrow variants under their plain key). A key
    // left out is a block inside another view (the order's money block).
    QStringList mountableKeys() const;
    // Back to the shell's start, then shows the view for `key`; answers the
    // host (SectionHost) that shows it, or null when there is none.
    QQuickItem *show(const QString &key, const QVariantMap &properties = {});
    // Back to the start page, every page closed.
    void reset();

    // Waits until the item tree stops moving: no item added, removed, moved
    // or resized between two looks, with a frame synchronised between them
    // (so pending layout polish has run), at most `maxMs`.
    void settle(int maxMs = 2000);
    QImage grab() const;

private:
    QObject *shellState() const;
    QQuickItem *hostFor(const QString &key) const;

    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
    Options m_options;
    // Frames synchronised so far; written on the render thread.
    std::shared_ptr<std::atomic<quint64>> m_syncs = std::make_shared<std::atomic<quint64>>(0);
};

// The registered view's file for a host (SectionHost), or empty.
QString hostedViewFile(const QQuickItem *host);

} // namespace tarvolen
