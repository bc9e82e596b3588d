#pragma once

#include <QHash>
#include <QString>
#include <QCoroTask>
#include <memory>

namespace tarvolen {

// A secret read: found, known to be absent, or unreadable (the keyring is locked
// or does not answer). Callers must never treat "unreadable" as "absent".
struct SecureValue
{
    enum Status { Found, Absent, Unavailable };
    Status status = Absent;
    QString value;
    QString error; // why it is unavailable; never holds the secret

    bool found() const { return status == Found; }
    static SecureValue ofValue(const QString &v) { return {Found, v, {}}; }
    static SecureValue absent() { return {Absent, {}, {}}; }
    static SecureValue unavailable(const QString &why) { return {Unavailable, {}, why}; }
};

// Whether a write can succeed now. A store may be missing altogether (no
// secret service on the bus), or be there without a keyring, so that a write
// makes the desktop ask the user to create one; once the user has dismissed
// that in this run, the store declines further writes without asking again.
enum class KeyStoreReadiness { Ready, Missing, NeedsKeyring, Declined };

// Per-user secret storage. There is no plaintext fallback anywhere.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<SecureValue> read(const QString &key) = 0;
    // Both answer false (with the reason logged by the caller) when the store refused.
    virtual QCoro::Task<bool> write(const QString &key, const QString &value) = 0;
    virtual QCoro::Task<bool> remove(const QString &key) = 0;
    // Which backend actually holds the secrets, for the security status.
    virtual QString backendName() const = 0;
    virtual QCoro::Task<KeyStoreReadiness> readiness() { co_return KeyStoreReadiness::Ready; }
    // The user asked for something that needs the keyring: the next write may
    // ask to create it again, though an earlier ask was dismissed.
    virtual void allowKeyringPrompt() {}

    static SecureStore &instance();
    // Replace the process store; takes ownership.
    static void setInstance(SecureStore *store);
    static bool hasInstance();
};

// In-memory store for tests; can be switched to behave like a locked keyring.
class MemorySecureStore final : public SecureStore
{
public:
    QCoro::Task<SecureValue> read(const QString &key) override;
    QCoro::Task<bool> write(const QString &key, const QString &value) override;
    QCoro::Task<bool> remove(const QString &key) override;
    QString backendName() const override { return QStringLiteral("memory"); }

    QCoro::Task<KeyStoreReadiness> readiness() override;
    void allowKeyringPrompt() override;

    void setUnavailable(bool on) { m_unavailable = on; }
    // Stands in for a store missing (reads and writes unavailable) or without
    // a keyring: every write then counts as one dismissed prompt and fails,
    // and later writes decline unasked until allowKeyringPrompt().
    void setReadiness(KeyStoreReadiness r) { m_readiness = r; }
    int prompts() const { return m_prompts; }
    void setWritesFail(bool on) { m_writesFail = on; }
    QHash<QString, QString> &values() { return m_values; }

private:
    QHash<QString, QString> m_values;
    bool m_unavailable = false;
    bool m_writesFail = false;
    KeyStoreReadiness m_readiness = KeyStoreReadiness::Ready;
    int m_prompts = 0;
};

} // namespace tarvolen
