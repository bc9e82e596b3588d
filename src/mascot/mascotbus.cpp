#include "mascotbus.h"

#include "platform/prefs.h"

#include <array>

namespace tarvolen {

namespace {
const std::array<const char *, kMascotMoodCount> kNames = {"idle",  "watch", "think", "cheer", "angry", "sleep",
                                                           "fix",   "glue",  "snoop", "nag",   "drag",  "silly",
                                                           "shades", "gun",  "party", "troll"};
}

QString mascotMoodName(MascotMood mood) { return QString::fromLatin1(kNames.at(size_t(mood))); }

QString mascotMoodText(MascotMood mood) { return QStringLiteral("MascotMood.") + mascotMoodName(mood); }

std::optional<MascotMood> mascotMoodByName(const QString &name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i]))
            return MascotMood(int(i));
    return std::nullopt;
}

MascotBus &MascotBus::instance()
{
    static MascotBus *bus = new MascotBus;
    return *bus;
}

std::optional<MascotEvent> MascotBus::takeEvent() { return std::exchange(m_event, std::nullopt); }

MascotEvent MascotBus::post(MascotMood mood, std::optional<QString> text)
{
    MascotEvent e{mood, std::move(text)};
    m_event = e;
    Q_EMIT eventPosted();
    return e;
}

void MascotBus::setEnabledValue(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
}

void MascotBus::setEdgyValue(bool on)
{
    if (on == m_edgy)
        return;
    m_edgy = on;
    Q_EMIT edgyChanged();
}

void MascotBus::resetForTest()
{
    m_event.reset();
    setEnabledValue(true);
    setEdgyValue(false);
}

MascotEvent postMascotEvent(MascotMood mood, std::optional<QString> text)
{
    return MascotBus::instance().post(mood, std::move(text));
}

void mascotNag(const QString &text) { postMascotEvent(MascotMood::nag, text); }
void mascotOnFailure() { postMascotEvent(MascotMood::angry, QStringLiteral("Не вышло. Разбираюсь.")); }
void mascotCheer(const QString &text) { postMascotEvent(MascotMood::cheer, text); }
void mascotThinking() { postMascotEvent(MascotMood::think); }

QCoro::Task<void> loadMascotSwitches()
{
    const Prefs &prefs = Prefs::instance();
    MascotBus::instance().setEnabledValue(prefs.boolean(QStringLiteral("mascot_enabled"), true));
    MascotBus::instance().setEdgyValue(prefs.boolean(QStringLiteral("mascot_edgy"), false));
    co_return;
}

void setMascotEdgy(bool on)
{
    MascotBus::instance().setEdgyValue(on);
    Prefs::instance().setValue(QStringLiteral("mascot_edgy"), on);
}

void setMascotEnabled(bool on)
{
    MascotBus::instance().setEnabledValue(on);
    Prefs::instance().setValue(QStringLiteral("mascot_enabled"), on);
}

} // namespace tarvolen
