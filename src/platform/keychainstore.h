#pragma once

#include "securestore.h"

namespace tarvolen {

// Secrets in the desktop keyring through QtKeychain: Secret Service on Linux,
// Credential Manager on Windows. No insecure fallback: a keyring that does not
// answer reads as unavailable, never as absent.
class KeychainSecureStore final : public SecureStore
{
public:
    explicit KeychainSecureStore(const QString &service = QStringLiteral("tarvolen"));

    QCoro::Task<SecureValue> read(const QString &key) override;
    QCoro::Task<bool> write(const QString &key, const QString &value) override;
    QCoro::Task<bool> remove(const QString &key) override;
    QString backendName() const override;

    // The reason of the last refused write or remove, for the caller's log.
    QString lastError() const { return m_lastError; }

private:
    QString m_service;
    QString m_lastError;
};

} // namespace tarvolen
