#include "signalsound.h"

#include "diagnostics/log/logservice.h"

#include <canberra.h>
#include <dlfcn.h>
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

// libcanberra (and the audio stack behind it) is opened with the first
// signal, not with the program: it is a dozen libraries to load at start.
struct CanberraSignalSound::Api
{
    int (*create)(ca_context **) = nullptr;
    int (*destroy)(ca_context *) = nullptr;
    int (*changeProps)(ca_context *, ...) = nullptr;
    int (*play)(ca_context *, uint32_t, ...) = nullptr;
    const char *(*strerror)(int) = nullptr;

    static const Api *load(QString *error)
    {
        void *lib = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            *error = QStringLiteral("нет libcanberra");
            return nullptr;
        }
        static Api api;
        api.create = reinterpret_cast<decltype(api.create)>(dlsym(lib, "ca_context_create"));
        api.destroy = reinterpret_cast<decltype(api.destroy)>(dlsym(lib, "ca_context_destroy"));
        api.changeProps = reinterpret_cast<decltype(api.changeProps)>(dlsym(lib, "ca_context_change_props"));
        api.play = reinterpret_cast<decltype(api.play)>(dlsym(lib, "ca_context_play"));
        api.strerror = reinterpret_cast<decltype(api.strerror)>(dlsym(lib, "ca_strerror"));
        if (!api.create || !api.destroy || !api.changeProps || !api.play || !api.strerror) {
            *error = QStringLiteral("libcanberra без нужных функций");
            return nullptr;
        }
        return &api;
    }
};

CanberraSignalSound::CanberraSignalSound() = default;

CanberraSignalSound::~CanberraSignalSound()
{
    if (m_context)
        m_api->destroy(m_context);
}

void CanberraSignalSound::failed(const QString &why)
{
    if (std::exchange(m_failureLogged, true))
        return;
    logWarn(QStringLiteral("notify"), QStringLiteral("звук сигнала не проигрывается: ") + why);
}

bool CanberraSignalSound::open()
{
    if (m_context)
        return true;
    if (std::exchange(m_openTried, true))
        return false;
    QString error;
    m_api = Api::load(&error);
    if (!m_api) {
        failed(error);
        return false;
    }
    if (m_api->create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        failed(QStringLiteral("нет звукового контекста"));
        return false;
    }
    m_api->changeProps(m_context, CA_PROP_APPLICATION_NAME, "ТАРВОЛЕН", CA_PROP_APPLICATION_ID, "tarvolen", nullptr);
    return true;
}

void CanberraSignalSound::play()
{
    if (!open())
        return;
    const QByteArray id = kEventId.toUtf8();
    const int rc = m_api->play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_EVENT_DESCRIPTION,
                               "Сигнал ТАРВОЛЕНА", nullptr);
    if (rc != CA_SUCCESS)
        failed(QString::fromUtf8(m_api->strerror(rc)));
}

} // namespace tarvolen
