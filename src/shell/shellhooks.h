#pragma once

#include "platform/ownedslot.h"
#include "platform/waitingtext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Process-wide slots that a mounted shell fills and other parts call when set
// (OwnedSlot: a shell empties one only while it still holds its own operation).
struct ShellHooks
{
    // Shows the assistant for a spoken command (the mascot's tap).
    OwnedSlot<std::function<void()>> startVoice;
    // The desktop shell's dictation dialog for a new order, while a desktop shell stands.
    OwnedSlot<std::function<void()>> openDictation;
    OwnedSlot<std::function<void()>> desktopTourMenu;
    OwnedSlot<std::function<void()>> mobileTourMenu;
    OwnedSlot<std::function<void(int)>> selectMobileDestination;
    // The tour's step actions: the mounted desktop shell fills the first
    // three, the narrow layout the last two.
    OwnedSlot<std::function<void(int)>> selectTab;
    OwnedSlot<std::function<void(const QString &)>> openSection;
    OwnedSlot<std::function<void(int)>> showMoneyTab;
    // The money screen's tab request, filled by the app: what brings a tab
    // forward on a money screen that is already shown.
    std::function<void(int)> requestMoneyTab;
    OwnedSlot<std::function<void(int)>> switchMobileTab;
    OwnedSlot<std::function<void()>> openMobileMenu;
    // The tour, once the app has installed it: its chapter menu, and its
    // welcome when the tutorial is pending, for "desktop" or "narrow".
    std::function<void(const QString &layout)> showTourMenu;
    std::function<void(const QString &layout)> startTourIfPending;
    // The narrow layout switched to its assistant tab (not by a swipe).
    std::function<void()> narrowAssistantShown;
    // The assistant's clear-history and wake actions, filled by the app; the
    // desktop menu and the narrow assistant menu call them when set.
    std::function<void()> clearChat;
    std::function<void()> toggleWake;

    static ShellHooks &instance();
};

// Text for the assistant's input (dictation, a lead, a finding's phrase). It
// waits here until an assistant input view takes it, however long that view
// takes to mount. Only the input that attached last takes it: a page on its
// way out (a destination switch builds the view anew) never swallows it.
class AssistantInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
public:
    // Runs once the text is in an input field.
    using Landed = std::function<void()>;

    static AssistantInput &instance();
    static AssistantInput *create(QQmlEngine *, QJSEngine *);

    bool hasPending() const { return !m_waiting.isEmpty(); }
    // A newer text replaces a waiting one; the replaced text's `landed` never runs.
    void deliver(const QString &text, Landed landed = {});
    // Asks the mounted shell to show the assistant first, so the view built
    // for it is the one that takes the text, then delivers.
    void handToAssistant(const QString &text, Landed landed = {});

    // An assistant input view while it exists; the last attached is current.
    Q_INVOKABLE void attach(QObject *input);
    Q_INVOKABLE void detach(QObject *input);
    bool hasInput() const;
    // The waiting text when `input` is the current view, else empty.
    Q_INVOKABLE QString takePendingFor(QObject *input);
    // The waiting text, once, for whoever asks; empty when none.
    Q_INVOKABLE QString takePending();

    void resetForTest();

Q_SIGNALS:
    void pendingChanged();
    // Show the assistant: desktop tab 2, narrow destination 2. Every mounted
    // shell follows it for as long as it lives.
    void assistantRequested();

private:
    AssistantInput() = default;
    QObject *current() const;

    WaitingText m_waiting;
    QList<QPointer<QObject>> m_inputs;
};

} // namespace tarvolen
