#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace tarvolen {

inline const QString kAccountKeyPrefix = QStringLiteral("TRVKEY1.");

// Texts the key screens and the setup show.
namespace accountkeytext {
inline const QString kNotRecognised = QStringLiteral("Ключ не распознан");
inline const QString kIncomplete = QStringLiteral("Ключ неполный");
inline const QString kCloudOff = QStringLiteral("Облако выключено (нет настройки Supabase)");
inline const QString kSignInFailed = QStringLiteral("Вход не удался: ключ неверен или на сервере включён Confirm email");
inline const QString kBadPayloadKey = QStringLiteral("Ключ шифрования в Ключе аккаунта повреждён");
inline const QString kNoCipher = QStringLiteral("Шифрование недоступно на этом устройстве");
inline const QString kNoSession = QStringLiteral("Нет сети или сессии");
inline const QString kPinFailed = QStringLiteral("Не удалось закрепить аккаунт. Проверь в Supabase: Confirm email = OFF");
// The export threw: the key store refused, or something else on this device.
inline const QString kStoreRefused = QStringLiteral("Хранилище ключей отказало — Ключ не создан. Открой хранилище ключей и повтори");
inline const QString kExportBroke = QStringLiteral("Ключ не собрался из-за ошибки на этом устройстве — подробности в журнале");
} // namespace accountkeytext

// A pasted key longer than this is no key (a real one is well under 2 KB).
inline constexpr int kMaxAccountKeyChars = 64 * 1024;

struct AccountKeyResult
{
    bool ok = false;
    QString key;     // the key text, only for a successful export
    QString message; // the reason when ok is false
};

// The members in the order they are written.
using AccountKeyMembers = QList<std::pair<QString, QVariant>>;

// "TRVKEY1." + base64url (with padding) of the compact JSON of the members;
// a null QVariant is written as JSON null.
QString formatAccountKey(const AccountKeyMembers &members);
// Nothing for anything but the prefix and a base64url JSON object in strict
// UTF-8; white space anywhere in the text is ignored.
std::optional<QVariantMap> parseAccountKey(const QString &text);

// The account profile in the preferences (acc_type ... acc_photo), with the
// defaults of an unset profile.
QVariantMap loadAccountInfo();

// The account key: exports this account as one line and signs a device in
// with such a line. Its seams are the cloud backend, the payload cipher, the
// secure store and the preferences, each replaceable by tests through them.
class AccountKeyService : public QObject
{
    Q_OBJECT
public:
    static AccountKeyService &instance();

    QCoro::Task<AccountKeyResult> exportAccountKey();
    QCoro::Task<bool> upgradeToPermanentAccount(QString email, QString password);
    QCoro::Task<AccountKeyResult> signInWithAccountKey(QString text);
    // The user id of the new session, or nothing; a failure keeps the current session.
    QCoro::Task<std::optional<QString>> signInWithKeyCredentials(QString email, QString password);
    QCoro::Task<bool> hasPermanentAccount();
    // "trv-" + 12 random characters + "@" + the deployment's device login
    // domain; empty when the deployment has none.
    QString deviceLoginEmail() const;

    QString deviceLoginDomain() const { return m_domain; }
    void setDeviceLoginDomainForTest(const QString &domain) { m_domain = domain; }
    void resetForTest();

Q_SIGNALS:
    // A sign-in replaced the account on this device.
    void signedIn();

private:
    AccountKeyService();
    // Before the wipe: a copy of the database when it holds unsent changes.
    QCoro::Task<void> backupUnsentChanges();

    QString m_domain;
};

} // namespace tarvolen
