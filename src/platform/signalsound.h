#pragma once

#include <QString>

struct ca_context;

namespace tarvolen {

// The short sound that comes with an in-app signal. The real one asks the
// desktop's sound theme through libcanberra; tests count plays on the fake.
class SignalSound
{
public:
    virtual ~SignalSound() = default;
    virtual void play() = 0;

    static SignalSound &instance();
    // Replace the process sound; takes ownership. nullptr leaves a fake.
    static void setInstance(SignalSound *sound);
};

class FakeSignalSound final : public SignalSound
{
public:
    void play() override { ++plays; }
    int plays = 0;
};

// "message-new-instant" of the freedesktop sound theme. A machine without a
// sound device fails every play: the first failure is logged under `notify`,
// the rest are quiet.
class CanberraSignalSound final : public SignalSound
{
public:
    static inline const QString kEventId = QStringLiteral("message-new-instant");

    CanberraSignalSound();
    ~CanberraSignalSound() override;
    void play() override;

private:
    struct Api;
    bool open();
    void failed(const QString &why);
    const Api *m_api = nullptr;
    ca_context *m_context = nullptr;
    bool m_openTried = false;
    bool m_failureLogged = false;
};

} // namespace tarvolen
