#include "databasesecurity.h"

#include "data/databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "platform/securestore.h"

#include <QPointer>

namespace tarvolen {

DatabaseSecurityState::DatabaseSecurityState(QObject *parent)
    : QObject(parent)
{
}

bool DatabaseSecurityState::engineAvailable() const
{
    return m_status && m_status->engineVersion && !m_status->engineVersion->isEmpty();
}

QString DatabaseSecurityState::switchSubtitle() const
{
    return m_running ? QStringLiteral("Идёт миграция базы…") : QStringLiteral("Файл базы на диске становится шифртекстом");
}

QVariantList DatabaseSecurityState::stateRows() const
{
    if (!m_status)
        return {};
    const DbCipherStatus &s = *m_status;
    auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    QString file = QStringLiteral("ещё не создан");
    if (s.fileSize > 0)
        file = s.fileIsCiphertext ? QStringLiteral("шифртекст на диске") : QStringLiteral("открытый");
    // The key row names the store this build really uses.
    QString key = s.keyProtection.isEmpty() ? QStringLiteral("—") : s.keyProtection;
    if (!s.flagReadable)
        key += QStringLiteral(" (не отвечает)");
    return {row(QStringLiteral("Движок"), s.engineVersion.value_or(QStringLiteral("без шифрования"))),
            row(QStringLiteral("Шифр"), s.cipherName && !s.cipherName->isEmpty() ? *s.cipherName : QStringLiteral("—")),
            row(QStringLiteral("Ключ"), key), row(QStringLiteral("Файл базы"), file)};
}

QString DatabaseSecurityState::warningText() const
{
    if (!m_status || m_status->fileSize <= 0 || !m_status->flagReadable)
        return {};
    if (!m_status->encryptedFlag && m_status->fileIsCiphertext)
        return QStringLiteral("Файл на диске зашифрован, а настройка выключена — включите её, чтобы приложение открывало базу ключом.");
    if (m_status->encryptedFlag && !m_status->fileIsCiphertext)
        return QStringLiteral("Настройка включена, а файл на диске открытый — так бывает после восстановления из резервной копии. "
                              "Выключите и включите шифрование заново.");
    return {};
}

QString DatabaseSecurityState::plainReasonText() const
{
    if (!m_status || m_status->fileIsCiphertext || m_status->plainReason.isEmpty() || !warningText().isEmpty())
        return {};
    QString text = QStringLiteral("База не зашифрована: ") + m_status->plainReason + QLatin1Char('.');
    if (m_status->plainCause == PlainCause::NoKeyring)
        text += QStringLiteral(" Включите шифрование — система предложит создать связку ключей.");
    else if (m_status->plainCause == PlainCause::NoKeyStore)
        text += QStringLiteral(" Установите связку ключей (GNOME Keyring или KWallet), и шифрование можно будет включить.");
    return text;
}

QString DatabaseSecurityState::resultText(DbCipherResult result, bool requestedOn)
{
    switch (result) {
    case DbCipherResult::ok:
        return requestedOn ? QStringLiteral("База зашифрована на диске") : QStringLiteral("Шифрование выключено, база открытая");
    case DbCipherResult::failed:
        return QStringLiteral("Не удалось, база восстановлена из копии");
    case DbCipherResult::unsupported:
        return QStringLiteral("Шифрование недоступно в этой сборке");
    case DbCipherResult::alreadyEncrypted:
        return QStringLiteral("База уже зашифрована");
    case DbCipherResult::notEncrypted:
        return QStringLiteral("База и так открытая");
    case DbCipherResult::noDatabase:
        return QStringLiteral("База ещё не создана");
    case DbCipherResult::keyStoreUnavailable:
        return QStringLiteral("Хранилище ключей не отвечает — база не изменилась");
    }
    return {};
}

void DatabaseSecurityState::loadStatus() { reloadStatus(); }

QCoro::Task<void> DatabaseSecurityState::reloadStatus()
{
    QPointer<DatabaseSecurityState> self(this);
    DbCipherStatus status;
    try {
        status = co_await DatabaseService::instance().loadCipherStatus();
    } catch (const std::exception &e) {
        logError(QStringLiteral("dbcipher"), QStringLiteral("состояние шифрования не прочитано"), ErrorInfo::fromException(e));
        co_return;
    }
    if (!self)
        co_return;
    m_status = status;
    m_switchOn = status.encryptedFlag;
    Q_EMIT statusChanged();
}

void DatabaseSecurityState::toggle(bool requested)
{
    [](QPointer<DatabaseSecurityState> self, bool on) -> QCoro::Task<void> {
        const QString snack = co_await self->onEncryptionToggle(on);
        if (self && !snack.isEmpty())
            Q_EMIT self->toggleFinished(snack);
    }(this, requested);
}

QCoro::Task<QString> DatabaseSecurityState::onEncryptionToggle(bool requested)
{
    if (m_running)
        co_return QString();
    QPointer<DatabaseSecurityState> self(this);
    m_running = true;
    Q_EMIT migrationRunningChanged();
    DbCipherResult result = DbCipherResult::failed;
    try {
        // Asked for by the user: the desktop may ask for a keyring again.
        if (requested)
            SecureStore::instance().allowKeyringPrompt();
        if (requested)
            result = co_await DatabaseService::instance().enableEncryption();
        else
            result = co_await DatabaseService::instance().disableEncryption();
    } catch (const std::exception &e) {
        logError(QStringLiteral("dbcipher"), QStringLiteral("миграция шифрования прервана"), ErrorInfo::fromException(e));
        result = DbCipherResult::failed;
    }
    if (!self)
        co_return QString();
    m_running = false;
    Q_EMIT migrationRunningChanged();
    if (result == DbCipherResult::ok) {
        m_switchOn = requested;
        Q_EMIT statusChanged();
    }
    co_await reloadStatus();
    if (!self)
        co_return QString();
    co_return resultText(result, requested);
}

} // namespace tarvolen
