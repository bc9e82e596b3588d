#pragma once

#include "securestore.h"

namespace tarvolen {

// Secrets in the desktop keyring through QtKeychain: Secret Service on Linux,
// Credential Manager on Windows. No insecure fallback: a keyring that does not
// answer reads as unavailable, never as absent.
class KeychainSecureStore final : public SecureStore
{
public:
    // announce: how long the boot screen's words stay alone before the
    // desktop's "new keyring" dialog comes up over them.
    explicit KeychainSecureStore(const QString &service = QStringLiteral("tarvolen"), int announceMs = 0);

    QCoro::Task<SecureValue> read(const QString &key) override;
    QCoro::Task<bool> write(const QString &key, const QString &value) override;
    QCoro::Task<bool> remove(const QString &key) override;
    QString backendName() const override;
    // On Linux asked of the secret service itself (its default alias), since
    // QtKeychain reports a missing service and a dismissed dialog alike.
    QCoro::Task<KeyStoreReadiness> readiness() override;
    void allowKeyringPrompt() override;

    // The reason of the last refused write or remove, for the caller's log.
    QString lastError() const { return m_lastError; }

private:
    QString m_service;
    QString m_lastError;
    int m_announceMs = 0;
    bool m_declined = false;
    bool m_asking = false;
};

} // namespace tarvolen
