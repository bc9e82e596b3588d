#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tarvolen {

// The foreground window of the desktop, for the activity tracker: which
// program, which title, and how long the user has given no input. Never
// keystrokes, screen contents or the clipboard.
class ActiveWindow
{
public:
    struct Look
    {
        bool hasWindow = false; // false: no foreground window (an idle look)
        QString app;            // the executable's file name; empty when it cannot be told
        QString title;          // at most kMaxTitle characters
    };
    static constexpr int kMaxTitle = 1000;

    virtual ~ActiveWindow() = default;
    // False where other programs' windows cannot be seen (Wayland, no display).
    virtual bool available() const = 0;
    // One look; none when it failed (the window went away mid-look).
    virtual std::optional<Look> look() = 0;
    // Whole seconds since the last keyboard or pointer input; 0 when unknown.
    virtual qint64 idleSeconds() = 0;

    // The installed one; until one is installed, an unavailable one.
    static ActiveWindow &instance();
    static void setInstance(std::unique_ptr<ActiveWindow> window);
};

// Where nothing can be seen.
class UnavailableActiveWindow final : public ActiveWindow
{
public:
    bool available() const override { return false; }
    std::optional<Look> look() override { return std::nullopt; }
    qint64 idleSeconds() override { return 0; }
};

// Answers what the test set.
class FakeActiveWindow final : public ActiveWindow
{
public:
    bool available() const override { return isAvailable; }
    std::optional<Look> look() override { return failNext ? std::nullopt : std::optional<Look>(current); }
    qint64 idleSeconds() override { return idle; }

    bool isAvailable = true;
    bool failNext = false;
    Look current{true, QStringLiteral("code"), QStringLiteral("main.cpp")};
    qint64 idle = 0;
};

// A session whose own windows Qt may see through XWayland while the
// compositor hides everyone else's: WAYLAND_DISPLAY set or XDG_SESSION_TYPE "wayland".
bool waylandSession();

// Cuts a title to ActiveWindow::kMaxTitle characters without splitting a surrogate pair.
QString cutWindowTitle(const QString &title);

} // namespace tarvolen
