#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tarvolen {

enum class AssistantOverlayMode { listening, processing, result };

// The voice overlay over every screen: its mode, texts and the two actions of
// the voice command running now. One per process; the kit's overlay layer draws it.
class VoiceOverlayController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString overlayMode READ overlayModeName NOTIFY modeChanged)
    Q_PROPERTY(QString overlayLiveText READ overlayLiveText NOTIFY liveTextChanged)
    Q_PROPERTY(QString overlayResultText READ overlayResultText NOTIFY resultTextChanged)
public:
    static VoiceOverlayController &instance();

    void showVoiceOverlay(std::function<void()> cancel, std::function<void()> finish);
    void hideVoiceOverlay();
    void setOverlayLiveText(const QString &text);
    void setOverlayProcessing();
    void showOverlayResult(const QString &text);

    bool shown() const { return m_shown; }
    AssistantOverlayMode overlayMode() const { return m_mode; }
    QString overlayModeName() const;
    QString overlayLiveText() const { return m_live; }
    QString overlayResultText() const { return m_result; }
    // Bumped by every show, so a hide timer of an older command leaves a newer one alone.
    int serial() const { return m_serial; }

    Q_INVOKABLE void cancelTapped();
    Q_INVOKABLE void finishTapped();
    // Only while listening does a tap on the backdrop cancel.
    Q_INVOKABLE void backdropTapped();

Q_SIGNALS:
    void shownChanged();
    void modeChanged();
    void liveTextChanged();
    void resultTextChanged();

private:
    VoiceOverlayController() = default;
    void setMode(AssistantOverlayMode m);

    bool m_shown = false;
    AssistantOverlayMode m_mode = AssistantOverlayMode::listening;
    QString m_live;
    QString m_result;
    std::function<void()> m_cancel;
    std::function<void()> m_finish;
    int m_serial = 0;
};

// The app-wide mirror of the assistant's wake mode.
class WakeModeNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool wakeModeOn READ wakeModeOn NOTIFY wakeModeOnChanged)
public:
    static WakeModeNotifier &instance();
    bool wakeModeOn() const { return m_on; }
    void setWakeModeOn(bool on);

Q_SIGNALS:
    void wakeModeOnChanged();

private:
    WakeModeNotifier() = default;
    bool m_on = false;
};

} // namespace tarvolen
