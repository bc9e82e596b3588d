#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tarvolen {

// Work that must be written before a clean exit (a running timer, focus or
// pomodoro phase). The exit path runs every hook once, in the order added;
// a hook writes synchronously on a handle it already holds, since nothing
// awaited finishes once the window is going. What a hook throws is logged
// by the caller's hook, not here: each is caught so the others still run.
class ExitHooks
{
public:
    static ExitHooks &instance();

    // Replaces a hook of the same name.
    void add(const QString &name, std::function<void()> hook);
    void remove(const QString &name);
    // Runs the hooks once per process; later calls do nothing.
    void runOnce();
    bool ran() const { return m_ran; }

    void resetForTest();

private:
    struct Hook
    {
        QString name;
        std::function<void()> run;
    };
    QList<Hook> m_hooks;
    bool m_ran = false;
};

} // namespace tarvolen
