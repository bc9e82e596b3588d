#include "apppassword.h"

#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/securestore.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace tarvolen {

namespace {
bool g_legacyMigrated = false;

std::optional<QJsonObject> passwordJsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A member as a whole number; nothing for a missing or non-numeric one.
std::optional<qint64> passwordJsonInteger(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    // Far beyond any count or moment this reads; keeps the cast defined.
    return qint64(std::clamp(d, -9e15, 9e15));
}

qint64 passwordNowMs() { return Clock::instance().now().toMSecsSinceEpoch(); }

// Earlier setups stored the password trimmed, so a typed edge space also
// tries the trimmed form (still one attempt).
bool verifyTypedOrTrimmed(const QString &password, const QString &record)
{
    if (verifyPasswordRecord(password, record))
        return true;
    const QString trimmed = password.trimmed();
    return trimmed != password && verifyPasswordRecord(trimmed, record);
}
} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        return {};
    QByteArray out(length, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()));
    if (ok != 1)
        return {};
    return out;
}

QString hashAppPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray salt = Random::instance().bytes(16);
    const QByteArray derived = pbkdf2Sha256(password.toUtf8(), salt, kPasswordIterations, 32);
    return JsonObjectWriter()
        .add(QStringLiteral("v"), 1)
        .add(QStringLiteral("kdf"), "pbkdf2-sha256")
        .add(QStringLiteral("it"), kPasswordIterations)
        .add(QStringLiteral("s"), QString::fromLatin1(salt.toBase64()))
        .add(QStringLiteral("h"), QString::fromLatin1(derived.toBase64()))
        .toJson();
}

bool isUsablePasswordRecord(const QString &record)
{
    if (record.size() > 4096)
        return false;
    const std::optional<QJsonObject> o = passwordJsonObject(record);
    if (!o)
        return false;
    const std::optional<qint64> it = passwordJsonInteger(*o, QStringLiteral("it"));
    const QJsonValue s = o->value(QStringLiteral("s"));
    const QJsonValue h = o->value(QStringLiteral("h"));
    if (!it || *it <= 0 || *it > kMaxRecordIterations || !s.isString() || !h.isString())
        return false;
    const auto salt = QByteArray::fromBase64Encoding(s.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(h.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return salt && hash && !salt.decoded.isEmpty() && !hash.decoded.isEmpty() && hash.decoded.size() <= kMaxRecordHashBytes;
}

bool verifyPasswordRecord(const QString &password, const QString &record)
{
    if (record.isEmpty())
        return false;
    const std::optional<QJsonObject> o = passwordJsonObject(record);
    if (!o)
        return false;
    const QJsonValue itValue = o->value(QStringLiteral("it"));
    qint64 iterations = 0;
    if (!itValue.isUndefined()) {
        const std::optional<qint64> it = passwordJsonInteger(*o, QStringLiteral("it"));
        if (!it)
            return false;
        iterations = *it;
    }
    const QJsonValue s = o->value(QStringLiteral("s"));
    const QJsonValue h = o->value(QStringLiteral("h"));
    if (iterations <= 0 || iterations > kMaxRecordIterations || !s.isString() || !h.isString())
        return false;
    const auto salt = QByteArray::fromBase64Encoding(s.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(h.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || hash.decoded.isEmpty() || hash.decoded.size() > kMaxRecordHashBytes)
        return false;
    const QByteArray &expected = hash.decoded;
    const QByteArray derived = pbkdf2Sha256(password.toUtf8(), salt.decoded, int(iterations), int(expected.size()));
    return derived.size() == expected.size()
        && CRYPTO_memcmp(derived.constData(), expected.constData(), size_t(expected.size())) == 0;
}

QCoro::Task<std::optional<QString>> readSecret(QString key)
{
    QCoro::Task<SecureValue> reading = SecureStore::instance().read(key);
    const SecureValue v = co_await std::move(reading);
    if (v.status == SecureValue::Unavailable)
        throw SecureStoreError(QStringLiteral("хранилище ключей не ответило: ") + v.error);
    if (!v.found())
        co_return std::nullopt;
    const QString value = v.value;
    co_return value;
}

QCoro::Task<void> writeSecret(QString key, QString value)
{
    QCoro::Task<bool> writing = SecureStore::instance().write(key, value);
    if (!co_await std::move(writing))
        throw SecureStoreError(QStringLiteral("хранилище ключей не приняло запись ") + key);
}

QCoro::Task<void> deleteSecret(QString key)
{
    QCoro::Task<bool> removing = SecureStore::instance().remove(key);
    if (!co_await std::move(removing))
        throw SecureStoreError(QStringLiteral("хранилище ключей не удалило запись ") + key);
}

QCoro::Task<std::chrono::milliseconds> throttleRemaining()
{
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = readSecret(kLockThrottleKey);
        text = co_await std::move(reading);
    } catch (const SecureStoreError &) {
        co_return std::chrono::milliseconds(0);
    }
    if (!text)
        co_return std::chrono::milliseconds(0);
    const std::optional<QJsonObject> o = passwordJsonObject(*text);
    if (!o)
        co_return std::chrono::milliseconds(0);
    const qint64 until = passwordJsonInteger(*o, QStringLiteral("u")).value_or(0);
    const qint64 left = until - passwordNowMs();
    co_return std::chrono::milliseconds(left < 1 ? 0 : left);
}

QCoro::Task<void> recordFailedAttempt()
{
    qint64 failures = 0;
    try {
        QCoro::Task<std::optional<QString>> reading = readSecret(kLockThrottleKey);
        if (const std::optional<QString> text = co_await std::move(reading))
            if (const std::optional<QJsonObject> o = passwordJsonObject(*text))
                failures = passwordJsonInteger(*o, QStringLiteral("f")).value_or(0);
    } catch (const SecureStoreError &) {
        failures = 0;
    }
    // A damaged count neither wraps round nor buys free attempts.
    const qint64 n = std::clamp<qint64>(failures, 0, 1'000'000) + 1;
    const qint64 waitS = n < 5 ? 0 : std::clamp<qint64>(15 * (n - 4), 0, 300);
    const qint64 until = waitS == 0 ? 0 : passwordNowMs() + waitS * 1000;
    const QString entry = JsonObjectWriter().add(QStringLiteral("f"), n).add(QStringLiteral("u"), until).toJson();
    QCoro::Task<void> writing = writeSecret(kLockThrottleKey, entry);
    co_await std::move(writing);
}

QCoro::Task<bool> checkAppPassword(QString password)
{
    co_await migrateLegacyPassword();
    if ((co_await throttleRemaining()).count() > 0)
        co_return false;
    QCoro::Task<std::optional<QString>> reading = readSecret(kLockRecordKey);
    const std::optional<QString> record = co_await std::move(reading);
    if (!record || record->isEmpty())
        co_return password.isEmpty();
    // The derivation takes a noticeable moment: off the GUI thread, so
    // "Проверка…" paints and the window keeps answering.
    const QString stored = *record;
    QFuture<bool> job = QtConcurrent::run(verifyTypedOrTrimmed, password, stored);
    const bool match = co_await job;
    if (match) {
        QCoro::Task<void> clearing = deleteSecret(kLockThrottleKey);
        co_await std::move(clearing);
        co_return true;
    }
    co_await recordFailedAttempt();
    co_return false;
}

QCoro::Task<void> migrateLegacyPassword()
{
    if (g_legacyMigrated)
        co_return;
    g_legacyMigrated = true;
    Prefs &prefs = Prefs::instance();
    if (!prefs.contains(kLegacyPasswordPref))
        co_return;
    const QString legacy = prefs.string(kLegacyPasswordPref);
    QCoro::Task<std::optional<QString>> reading = readSecret(kLockRecordKey);
    const std::optional<QString> record = co_await std::move(reading);
    if ((!record || record->isEmpty()) && !legacy.isEmpty()) {
        QFuture<QString> job = QtConcurrent::run(hashAppPassword, legacy);
        const QString fresh = co_await job;
        QCoro::Task<void> writing = writeSecret(kLockRecordKey, fresh);
        co_await std::move(writing);
        prefs.remove(kKeylessNoLockPref);
    }
    removeLegacyPassword();
}

void removeLegacyPassword() { Prefs::instance().remove(kLegacyPasswordPref); }

QCoro::Task<bool> hasAppPassword()
{
    try {
        co_await migrateLegacyPassword();
        QCoro::Task<std::optional<QString>> reading = readSecret(kLockRecordKey);
        const std::optional<QString> record = co_await std::move(reading);
        co_return record && !record->isEmpty();
    } catch (const SecureStoreError &e) {
        if (Prefs::instance().boolean(kKeylessNoLockPref, false)) {
            logInfo(QStringLiteral("lock"), QStringLiteral("хранилища ключей нет, пароль входа не задавался: вход открыт"));
            co_return false;
        }
        logWarn(QStringLiteral("lock"),
                QStringLiteral("запись пароля не прочитана, вход остаётся закрытым: ") + QString::fromUtf8(e.what()));
        co_return true;
    }
}

QCoro::Task<QString> readAppPasswordRecord()
{
    co_await migrateLegacyPassword();
    QCoro::Task<std::optional<QString>> reading = readSecret(kLockRecordKey);
    const std::optional<QString> record = co_await std::move(reading);
    const QString text = record.value_or(QString());
    co_return text;
}

QCoro::Task<void> setAppPassword(QString password)
{
    QFuture<QString> job = QtConcurrent::run(hashAppPassword, password);
    const QString record = co_await job;
    QCoro::Task<void> storing = restoreAppPasswordRecord(record);
    co_await std::move(storing);
}

QCoro::Task<void> restoreAppPasswordRecord(QString record)
{
    QCoro::Task<void> storing = record.isEmpty() ? deleteSecret(kLockRecordKey) : writeSecret(kLockRecordKey, record);
    co_await std::move(storing);
    if (!record.isEmpty())
        Prefs::instance().remove(kKeylessNoLockPref);
    QCoro::Task<void> clearing = deleteSecret(kLockThrottleKey);
    co_await std::move(clearing);
    removeLegacyPassword();
    g_legacyMigrated = true;
}

void resetLegacyMigrationForTest() { g_legacyMigrated = false; }

} // namespace tarvolen
