#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Hands a lead's text to the assistant's input. The assistant screen
// publishes its input hook while it is mounted; until then the text waits
// here, and either way the shell is asked to bring the assistant forward.
class AssistantHandoff : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)
public:
    static AssistantHandoff &instance();
    static AssistantHandoff *create(QQmlEngine *, QJSEngine *);

    // The assistant's setInputText; the owner withdraws only its own hook.
    void publish(const void *owner, std::function<void(const QString &)> setInputText);
    void withdraw(const void *owner);
    bool isPublished() const { return bool(m_hook); }

    void handOver(const QString &text);

    QString pendingText() const { return m_pending; }
    // The waiting text, once; empty when none.
    Q_INVOKABLE QString takePending();

    void resetForTest();

Q_SIGNALS:
    void pendingChanged();
    // Show the assistant: desktop tab 2, narrow destination 2.
    void assistantRequested();

private:
    AssistantHandoff() = default;
    const void *m_owner = nullptr;
    std::function<void(const QString &)> m_hook;
    QString m_pending;
};

} // namespace tarvolen
