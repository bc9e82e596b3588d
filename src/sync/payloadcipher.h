#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace tarvolen {

inline const QString kPayloadKeySecret = QStringLiteral("tarvolen_aes_key_v1");
inline constexpr int kPayloadKeyBytes = 32;
inline constexpr int kPayloadNonceBytes = 12;
inline constexpr int kPayloadTagBytes = 16;

// AES-256-GCM bound to one 32-byte key, with one reused OpenSSL context.
// Not for use on two threads at once.
class AesGcmCipher
{
public:
    // Null for a key that is not exactly 32 bytes.
    static std::shared_ptr<AesGcmCipher> forKey(const QByteArray &key);
    ~AesGcmCipher();
    AesGcmCipher(const AesGcmCipher &) = delete;
    AesGcmCipher &operator=(const AesGcmCipher &) = delete;

    // Ciphertext with the tag appended; empty on a failure of OpenSSL.
    QByteArray seal(const QByteArray &nonce, const QByteArray &plaintext);
    // The plaintext, or nothing when the tag does not verify.
    std::optional<QByteArray> open(const QByteArray &nonce, const QByteArray &sealed);

private:
    explicit AesGcmCipher(const QByteArray &key);
    QByteArray m_key;
    EVP_CIPHER_CTX *m_ctx = nullptr;
};

// The payload text of a synced row: Base64(nonce) "." Base64(ciphertext+tag),
// under the own key or a team key given as Base64 text.
class PayloadCipher
{
public:
    static PayloadCipher &instance();

    QCoro::Task<void> loadPayloadKey();
    // Installs a key brought by an account key; false (nothing changed) unless
    // it is the Base64 of exactly 32 bytes and the store took it.
    QCoro::Task<bool> restorePayloadKey(const QString &keyText);

    bool hasOwnKey() const { return m_ownCipher != nullptr; }
    // Null when there is none.
    QString ownKeyBase64() const;
    std::shared_ptr<AesGcmCipher> cipherForKey(const QString &keyText);

    // Null QString when there is no cipher for the key.
    QString encryptPayload(const QString &plaintext, const QString &keyText);
    std::optional<QString> decryptPayload(const QString &payload, const QString &keyText);

    static QString randomKeyBase64();
    static QString randomToken(int count);
    static QString randomDevicePassword() { return randomToken(28); }

    void resetForTest();

private:
    PayloadCipher() = default;
    void setOwnKey(const QByteArray &key);

    QByteArray m_ownKey;
    QString m_ownKeyText;
    std::shared_ptr<AesGcmCipher> m_ownCipher;
};

// Strict standard Base64 with padding; nothing for any other text.
std::optional<QByteArray> decodeStrictBase64(const QString &text);

} // namespace tarvolen
