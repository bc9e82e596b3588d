#include "signalsound.h"

#include "diagnostics/log/logservice.h"

#include <canberra.h>
#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<SignalSound> g_sound;
}

SignalSound &SignalSound::instance()
{
    if (!g_sound)
        g_sound = std::make_unique<FakeSignalSound>();
    return *g_sound;
}

void SignalSound::setInstance(SignalSound *sound) { g_sound.reset(sound); }

CanberraSignalSound::CanberraSignalSound()
{
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "ТАРВОЛЕН", CA_PROP_APPLICATION_ID, "tarvolen",
                            nullptr);
}

CanberraSignalSound::~CanberraSignalSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

void CanberraSignalSound::failed(const QString &why)
{
    if (std::exchange(m_failureLogged, true))
        return;
    logWarn(QStringLiteral("notify"), QStringLiteral("звук сигнала не проигрывается: ") + why);
}

void CanberraSignalSound::play()
{
    if (!m_context) {
        failed(QStringLiteral("нет звукового контекста"));
        return;
    }
    const QByteArray id = kEventId.toUtf8();
    const int rc = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_EVENT_DESCRIPTION,
                                   "Сигнал ТАРВОЛЕНА", nullptr);
    if (rc != CA_SUCCESS)
        failed(QString::fromUtf8(ca_strerror(rc)));
}

} // namespace tarvolen
