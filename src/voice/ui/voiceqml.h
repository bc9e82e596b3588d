#pragma once

#include "voice/voiceoverlay.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

class SpeechModelManager;

struct VoiceOverlayForeign
{
    Q_GADGET
    QML_FOREIGN(tarvolen::VoiceOverlayController)
    QML_NAMED_ELEMENT(VoiceOverlayState)
    QML_SINGLETON
public:
    static VoiceOverlayController *create(QQmlEngine *, QJSEngine *);
};

struct WakeModeForeign
{
    Q_GADGET
    QML_FOREIGN(tarvolen::WakeModeNotifier)
    QML_NAMED_ELEMENT(WakeMode)
    QML_SINGLETON
public:
    static WakeModeNotifier *create(QQmlEngine *, QJSEngine *);
};

// The "Распознавание речи" row of the diagnostics: where the model lives,
// whether it is there, and its three actions.
class SpeechModelRowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool usesDefault READ usesDefault NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
public:
    explicit SpeechModelRowState(QObject *parent = nullptr);

    QString folder() const;
    QString stateText() const;
    bool ready() const;
    bool usesDefault() const;
    bool downloading() const;
    double progress() const;

    // A folder from the picker (a file:// address or a path).
    Q_INVOKABLE void chooseFolder(const QString &urlOrPath);
    Q_INVOKABLE void useDefault();
    Q_INVOKABLE void download();

Q_SIGNALS:
    void changed();
    void message(const QString &text);

private:
    SpeechModelManager &model() const;
    QString m_lastError;
};

} // namespace tarvolen
