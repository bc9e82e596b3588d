#include "invitekey.h"

#include "payloadcipher.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace tarvolen {

QString hashInviteCode(const QString &normalizedCode)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((kInviteHashPrefix + normalizedCode).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString deriveInviteKey(const QString &normalizedCode)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(normalizedCode.toUtf8(), kInviteKeyDerivation.toUtf8(),
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64());
}

QString wrapTeamKey(const QString &teamKey, const QString &inviteKey)
{
    PayloadCipher &cipher = PayloadCipher::instance();
    if (!cipher.cipherForKey(inviteKey))
        return {};
    return cipher.encryptPayload(teamKey, inviteKey);
}

} // namespace tarvolen
