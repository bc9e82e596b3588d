#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The seconds under the thinking bubble: nothing for the first 5 whole
// seconds, then «5 с», «6 с» and on. Counts from its creation by the clock
// and ticks once a second only while it exists.
class ThinkingClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
public:
    explicit ThinkingClock(QObject *parent = nullptr);

    static QString labelFor(qint64 elapsedMs);
    QString label() const { return m_label; }
    // Reads the clock again (the timer's tick; tests call it after moving the clock).
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void labelChanged();

private:
    qint64 m_startedUs = 0;
    QString m_label;
    QTimer m_timer;
};

} // namespace tarvolen
