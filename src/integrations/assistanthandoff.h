#pragma once

#include "platform/waitingtext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Hands a lead's text to the assistant's input. The app publishes the route
// to the assistant while a shell can show it; until then the text waits here.
// Whoever sends a text learns when it is in the input through `landed`, and
// only then may it forget where the text came from.
class AssistantHandoff : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)
public:
    using Landed = std::function<void()>;
    // Brings the assistant forward and puts the text into its input; calls
    // `landed` once the text is there (never, when it does not get there).
    using Route = std::function<void(const QString &text, Landed landed)>;

    static AssistantHandoff &instance();
    static AssistantHandoff *create(QQmlEngine *, QJSEngine *);

    // The owner withdraws only its own route.
    void publish(const void *owner, Route route);
    void withdraw(const void *owner);
    bool isPublished() const { return bool(m_route); }

    // A newer text replaces one still waiting here; the replaced one's
    // `landed` never runs.
    void handOver(const QString &text, Landed landed = {});

    QString pendingText() const { return m_waiting.text; }
    // The waiting text, once (its `landed` runs); empty when none.
    Q_INVOKABLE QString takePending();

    void resetForTest();

Q_SIGNALS:
    void pendingChanged();

private:
    AssistantHandoff() = default;
    const void *m_owner = nullptr;
    Route m_route;
    WaitingText m_waiting;
};

} // namespace tarvolen
