#include "payloadcipher.h"

#include "platform/random.h"
#include "platform/securestore.h"

#include <openssl/evp.h>

namespace tarvolen {

namespace {

const EVP_CIPHER *aes256Gcm()
{
    // Fetched once for the process: an implicit fetch on every init costs a
    // provider lookup per row.
    static EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

const char kTokenAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::optional<QByteArray> decodeStrictBase64(const QString &text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::shared_ptr<AesGcmCipher> AesGcmCipher::forKey(const QByteArray &key)
{
    if (key.size() != kPayloadKeyBytes || !aes256Gcm())
        return nullptr;
    std::shared_ptr<AesGcmCipher> c(new AesGcmCipher(key));
    if (!c->m_ctx)
        return nullptr;
    return c;
}

AesGcmCipher::AesGcmCipher(const QByteArray &key)
    : m_key(key)
    , m_ctx(EVP_CIPHER_CTX_new())
{
}

AesGcmCipher::~AesGcmCipher()
{
    EVP_CIPHER_CTX_free(m_ctx);
    m_key.fill('\0');
}

QByteArray AesGcmCipher::seal(const QByteArray &nonce, const QByteArray &plaintext)
{
    if (nonce.size() != kPayloadNonceBytes)
        return {};
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    QByteArray out(plaintext.size() + kPayloadTagBytes, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int len = 0;
    int total = 0;
    if (EVP_EncryptInit_ex2(m_ctx, aes256Gcm(), key, iv, nullptr) != 1)
        return {};
    if (!plaintext.isEmpty()
        && EVP_EncryptUpdate(m_ctx, dst, &len, reinterpret_cast<const unsigned char *>(plaintext.constData()),
                             int(plaintext.size()))
            != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(m_ctx, dst + total, &len) != 1)
        return {};
    total += len;
    if (EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, kPayloadTagBytes, dst + total) != 1)
        return {};
    out.truncate(total + kPayloadTagBytes);
    return out;
}

std::optional<QByteArray> AesGcmCipher::open(const QByteArray &nonce, const QByteArray &sealed)
{
    if (nonce.size() != kPayloadNonceBytes || sealed.size() < kPayloadTagBytes)
        return std::nullopt;
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    const int bodyLen = int(sealed.size()) - kPayloadTagBytes;
    QByteArray out(bodyLen, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int len = 0;
    int total = 0;
    if (EVP_DecryptInit_ex2(m_ctx, aes256Gcm(), key, iv, nullptr) != 1)
        return std::nullopt;
    if (bodyLen > 0
        && EVP_DecryptUpdate(m_ctx, dst, &len, reinterpret_cast<const unsigned char *>(sealed.constData()), bodyLen) != 1)
        return std::nullopt;
    total = len;
    QByteArray tag = sealed.right(kPayloadTagBytes);
    if (EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, kPayloadTagBytes, tag.data()) != 1)
        return std::nullopt;
    if (EVP_DecryptFinal_ex(m_ctx, dst + total, &len) != 1)
        return std::nullopt;
    total += len;
    out.truncate(total);
    return out;
}

PayloadCipher &PayloadCipher::instance()
{
    static PayloadCipher *s = new PayloadCipher;
    return *s;
}

void PayloadCipher::setOwnKey(const QByteArray &key)
{
    auto cipher = AesGcmCipher::forKey(key);
    if (!cipher) {
        m_ownKey.clear();
        m_ownKeyText.clear();
        m_ownCipher.reset();
        return;
    }
    m_ownKey = key;
    m_ownKeyText = QString::fromLatin1(key.toBase64());
    m_ownCipher = std::move(cipher);
}

QCoro::Task<void> PayloadCipher::loadPayloadKey()
{
    try {
        const SecureValue stored = co_await SecureStore::instance().read(kPayloadKeySecret);
        if (stored.status == SecureValue::Unavailable) {
            setOwnKey({});
            co_return;
        }
        if (stored.found() && !stored.value.isEmpty()) {
            // A stored key that is not Base64 of 32 bytes gives no cipher;
            // it is never replaced, since rows may be encrypted under it.
            const std::optional<QByteArray> key = decodeStrictBase64(stored.value);
            setOwnKey(key ? *key : QByteArray());
            co_return;
        }
        const QByteArray fresh = Random::instance().bytes(kPayloadKeyBytes);
        const QString text = QString::fromLatin1(fresh.toBase64());
        const bool written = co_await SecureStore::instance().write(kPayloadKeySecret, text);
        // A key that could not be kept would be lost at the next start, and
        // with it every row pushed under it.
        setOwnKey(written ? fresh : QByteArray());
    } catch (...) {
        setOwnKey({});
    }
}

QCoro::Task<bool> PayloadCipher::restorePayloadKey(const QString &keyText)
{
    try {
        const std::optional<QByteArray> key = decodeStrictBase64(keyText);
        if (!key || key->size() != kPayloadKeyBytes)
            co_return false;
        const QByteArray bytes = *key;
        const QString text = keyText;
        const bool written = co_await SecureStore::instance().write(kPayloadKeySecret, text);
        if (!written)
            co_return false;
        setOwnKey(bytes);
        co_return m_ownCipher != nullptr;
    } catch (...) {
        co_return false;
    }
}

QString PayloadCipher::ownKeyBase64() const { return m_ownCipher ? m_ownKeyText : QString(); }

std::shared_ptr<AesGcmCipher> PayloadCipher::cipherForKey(const QString &keyText)
{
    if (keyText.isEmpty())
        return nullptr;
    if (m_ownCipher && keyText == m_ownKeyText)
        return m_ownCipher;
    const std::optional<QByteArray> key = decodeStrictBase64(keyText);
    if (!key)
        return nullptr;
    return AesGcmCipher::forKey(*key);
}

QString PayloadCipher::encryptPayload(const QString &plaintext, const QString &keyText)
{
    const std::shared_ptr<AesGcmCipher> cipher = cipherForKey(keyText);
    if (!cipher)
        return {};
    const QByteArray nonce = Random::instance().bytes(kPayloadNonceBytes);
    const QByteArray sealed = cipher->seal(nonce, plaintext.toUtf8());
    if (sealed.isEmpty())
        return {};
    QByteArray out;
    out.reserve(16 + 1 + (sealed.size() + 2) / 3 * 4);
    out += nonce.toBase64();
    out += '.';
    out += sealed.toBase64();
    return QString::fromLatin1(out);
}

std::optional<QString> PayloadCipher::decryptPayload(const QString &payload, const QString &keyText)
{
    const std::shared_ptr<AesGcmCipher> cipher = cipherForKey(keyText);
    if (!cipher)
        return std::nullopt;
    const qsizetype dot = payload.indexOf(QLatin1Char('.'));
    if (dot < 0 || payload.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return std::nullopt;
    const std::optional<QByteArray> nonce = decodeStrictBase64(payload.left(dot));
    const std::optional<QByteArray> sealed = decodeStrictBase64(payload.mid(dot + 1));
    if (!nonce || !sealed)
        return std::nullopt;
    const std::optional<QByteArray> plain = cipher->open(*nonce, *sealed);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QString PayloadCipher::randomKeyBase64()
{
    return QString::fromLatin1(Random::instance().bytes(kPayloadKeyBytes).toBase64());
}

QString PayloadCipher::randomToken(int count)
{
    const QByteArray bytes = QByteArray::fromBase64(randomKeyBase64().toLatin1());
    QString out;
    out.reserve(qMax(count, 0));
    for (int j = 0; j < count; ++j)
        out += QLatin1Char(kTokenAlphabet[quint8(bytes.at(j % kPayloadKeyBytes)) % 36]);
    return out;
}

void PayloadCipher::resetForTest() { setOwnKey({}); }

} // namespace tarvolen
