#include "dbcipher.h"

#include "platform/securestore.h"

namespace tarvolen {

QCoro::Task<CipherKeyRead> readCipherKey()
{
    auto &store = SecureStore::instance();
    const SecureValue flag = co_await store.read(kDbEncryptedFlagName);
    if (flag.status == SecureValue::Unavailable)
        co_return CipherKeyRead{CipherKeyRead::Unreadable, {}, flag.error};
    if (!flag.found() || flag.value != QLatin1String("1"))
        co_return CipherKeyRead{CipherKeyRead::Plain, {}, {}};
    const SecureValue key = co_await store.read(kDbCipherKeyName);
    if (key.status == SecureValue::Unavailable)
        co_return CipherKeyRead{CipherKeyRead::Unreadable, {}, key.error};
    co_return CipherKeyRead{CipherKeyRead::Key, key.value, {}};
}

} // namespace tarvolen
