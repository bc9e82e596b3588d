#include "securestore.h"

namespace tarvolen {

namespace {
std::unique_ptr<SecureStore> g_store;
}

SecureStore &SecureStore::instance()
{
    // Until the platform store is installed at start-up, secrets live in memory only.
    if (!g_store)
        g_store = std::make_unique<MemorySecureStore>();
    return *g_store;
}

void SecureStore::setInstance(SecureStore *store) { g_store.reset(store); }
bool SecureStore::hasInstance() { return bool(g_store); }

QCoro::Task<KeyStoreReadiness> MemorySecureStore::readiness() { co_return m_readiness; }

void MemorySecureStore::allowKeyringPrompt()
{
    if (m_readiness == KeyStoreReadiness::Declined)
        m_readiness = KeyStoreReadiness::NeedsKeyring;
}

QCoro::Task<SecureValue> MemorySecureStore::read(const QString &key)
{
    if (m_readiness == KeyStoreReadiness::Missing)
        co_return SecureValue::unavailable(QStringLiteral("нет хранилища ключей"));
    if (m_unavailable)
        co_return SecureValue::unavailable(QStringLiteral("хранилище заблокировано"));
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return SecureValue::absent();
    co_return SecureValue::ofValue(*it);
}

QCoro::Task<bool> MemorySecureStore::write(const QString &key, const QString &value)
{
    if (m_readiness == KeyStoreReadiness::NeedsKeyring) {
        ++m_prompts;
        m_readiness = KeyStoreReadiness::Declined;
        co_return false;
    }
    if (m_readiness != KeyStoreReadiness::Ready)
        co_return false;
    if (m_unavailable || m_writesFail)
        co_return false;
    m_values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecureStore::remove(const QString &key)
{
    if (m_readiness == KeyStoreReadiness::Missing)
        co_return false;
    if (m_unavailable || m_writesFail)
        co_return false;
    m_values.remove(key);
    co_return true;
}

} // namespace tarvolen
