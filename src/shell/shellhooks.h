#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Process-wide slots that a mounted shell fills and other parts call when set.
// A slot remembers its owner, so a shell empties it only while it still holds
// its own operation.
template <typename Fn>
struct OwnedSlot
{
    const void *owner = nullptr;
    Fn fn;

    void set(const void *who, Fn f)
    {
        owner = who;
        fn = std::move(f);
    }
    void clearIfOwner(const void *who)
    {
        if (owner == who)
            clear();
    }
    void clear()
    {
        owner = nullptr;
        fn = nullptr;
    }
    explicit operator bool() const { return bool(fn); }
};

struct ShellHooks
{
    std::function<void()> startVoice;
    OwnedSlot<std::function<void()>> desktopTourMenu;
    OwnedSlot<std::function<void()>> mobileTourMenu;
    OwnedSlot<std::function<void(int)>> selectMobileDestination;

    static ShellHooks &instance();
};

// Text dictated from the shell for the assistant's input. It waits here until
// the assistant view takes it, however long the view takes to mount.
class AssistantInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
public:
    static AssistantInput &instance();
    static AssistantInput *create(QQmlEngine *, QJSEngine *);

    bool hasPending() const { return !m_pending.isEmpty(); }
    void deliver(const QString &text);
    // The pending text, once; empty when there is none.
    Q_INVOKABLE QString takePending();

Q_SIGNALS:
    void pendingChanged();

private:
    AssistantInput() = default;
    QString m_pending;
};

} // namespace tarvolen
