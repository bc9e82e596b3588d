#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace tarvolen {

// The order is binding: the painter and the lines dispatch by member.
enum class MascotMood { idle, watch, think, cheer, angry, sleep, fix, glue, snoop, nag, drag, silly, shades, gun, party, troll };
inline constexpr int kMascotMoodCount = 16;

QString mascotMoodName(MascotMood mood);                  // "idle"
QString mascotMoodText(MascotMood mood);                  // "MascotMood.idle"
std::optional<MascotMood> mascotMoodByName(const QString &name);

// An absent text says the mood's default line; an empty one is a text.
struct MascotEvent
{
    MascotMood mood = MascotMood::idle;
    std::optional<QString> text;
};

// The process-wide channel other parts post to and the two stored switches.
// A post notifies on the poster's stack, so the overlay has set its mood and
// line before the post returns.
class MascotBus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool edgy READ edgy NOTIFY edgyChanged)
public:
    static MascotBus &instance();

    bool enabled() const { return m_enabled; }
    bool edgy() const { return m_edgy; }
    const std::optional<MascotEvent> &event() const { return m_event; }
    // The overlay takes the event it plays; the slot is empty again.
    std::optional<MascotEvent> takeEvent();

    MascotEvent post(MascotMood mood, std::optional<QString> text = std::nullopt);
    void setEnabledValue(bool on);
    void setEdgyValue(bool on);

    void resetForTest();

Q_SIGNALS:
    void eventPosted();
    void enabledChanged();
    void edgyChanged();

private:
    MascotBus() = default;
    std::optional<MascotEvent> m_event;
    bool m_enabled = true;
    bool m_edgy = false;
};

MascotEvent postMascotEvent(MascotMood mood, std::optional<QString> text = std::nullopt);
void mascotNag(const QString &text);
void mascotOnFailure();
void mascotCheer(const QString &text);
void mascotThinking();

// Reads `mascot_enabled` (default true) and `mascot_edgy` (default false).
QCoro::Task<void> loadMascotSwitches();
// The value changes first, on the caller's stack; the preference follows
// (a failed write leaves the switch changed for this run).
void setMascotEdgy(bool on);
void setMascotEnabled(bool on);

} // namespace tarvolen
