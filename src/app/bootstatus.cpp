#include "bootstatus.h"

#include "data/databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "gateseams.h"
#include "platform/keystorestate.h"
#include "platform/securestore.h"
#include "startupchain.h"

#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

namespace tarvolen {

QString keyPlaceText(const QString &backendName)
{
    const QString b = backendName.toLower();
    if (b.contains(QLatin1String("memory")))
        return QStringLiteral("ключ в памяти");
    if (b.contains(QLatin1String("credential")))
        return QStringLiteral("ключ в диспетчере учётных данных");
    if (b.contains(QLatin1String("secret")) || b.contains(QLatin1String("keychain")) || b.contains(QLatin1String("kwallet")))
        return QStringLiteral("ключ в связке ключей");
    return QStringLiteral("ключ в хранилище ОС");
}

QList<BootRow> bootRows(const BootFacts &f)
{
    QList<BootRow> rows;
    rows.append({QStringLiteral("scroll-text"), QStringLiteral("Журнал"),
                 f.logToFile ? QStringLiteral("готов") : QStringLiteral("только в памяти"), f.logToFile});
    switch (f.database) {
    case BootFacts::Db::Opening:
        rows.append({QStringLiteral("database"), QStringLiteral("База данных"), QStringLiteral("подключается"), true});
        break;
    case BootFacts::Db::Open:
        rows.append({QStringLiteral("database"), QStringLiteral("База данных"), QStringLiteral("подключена"), true});
        break;
    case BootFacts::Db::Failed:
        rows.append({QStringLiteral("database"), QStringLiteral("База данных"), QStringLiteral("не открылась"), false});
        break;
    }
    // The database file's real state: green only when it is encrypted.
    switch (f.cipher) {
    case BootFacts::Cipher::Checking:
        rows.append({QStringLiteral("lock"), QStringLiteral("Шифрование"), QStringLiteral("проверяется"), true});
        break;
    case BootFacts::Cipher::Asking:
        rows.append({QStringLiteral("lock"), QStringLiteral("Шифрование"), QStringLiteral("ждёт связку ключей"), true});
        break;
    case BootFacts::Cipher::Encrypted:
        rows.append({QStringLiteral("lock"), QStringLiteral("Шифрование"),
                     f.keyPlace.isEmpty() ? QStringLiteral("ключ в хранилище ОС") : f.keyPlace, true});
        break;
    case BootFacts::Cipher::Plain:
        rows.append({QStringLiteral("lock"), QStringLiteral("Шифрование"), QStringLiteral("база не зашифрована"),
                     f.plainCause == PlainCause::SwitchedOff || f.plainCause == PlainCause::NoEngine});
        break;
    }
    rows.append({QStringLiteral("key-round"), QStringLiteral("Ключи"),
                 f.payloadKeyLoaded ? QStringLiteral("проверены") : QStringLiteral("сессия"), true});
    rows.append({QStringLiteral("cloud"), QStringLiteral("Облако"),
                 f.backendInitialised ? QStringLiteral("сессия") : QStringLiteral("офлайн-режим"), true});
    rows.append({QStringLiteral("refresh-cw"), QStringLiteral("Синхронизация"),
                 f.backendInitialised ? QStringLiteral("на связи") : QStringLiteral("ожидает сети"), true});
    rows.append({QStringLiteral("shield"), QStringLiteral("Защита входа"),
                 !f.passwordKnown ? QStringLiteral("проверяется")
                 : f.passwordSet  ? QStringLiteral("включена")
                                  : QStringLiteral("без пароля"),
                 true});
    rows.append({QStringLiteral("monitor"), QStringLiteral("Сеанс"),
                 f.remoteSession ? QStringLiteral("удалённый") : QStringLiteral("локальный"), true});
    return rows;
}

QString bootNotice(const BootFacts &f)
{
    if (f.cipher == BootFacts::Cipher::Asking)
        return QStringLiteral("Сейчас система попросит придумать пароль для новой связки ключей: в ней ТАРВОЛЕН хранит "
                              "ключ, которым шифрует базу на диске. Откажетесь — запуск продолжится, база останется "
                              "незашифрованной, а зашифровать её можно позже в «Безопасность входа».");
    if (f.cipher == BootFacts::Cipher::Plain)
        return atRestNoticeText({true, false, f.plainCause});
    return {};
}

BootStatus::BootStatus(QObject *parent)
    : QObject(parent)
    , m_tagline(pickNextTagline({}))
{
    m_facts.remoteSession = isRemoteSession();
    refresh();
    connect(&ServicesReady::instance(), &ServicesReady::settledChanged, this, &BootStatus::refresh);
    connect(&KeyStoreState::instance(), &KeyStoreState::phaseChanged, this, &BootStatus::refresh);
    readPassword();
}

QCoro::Task<void> BootStatus::readPassword()
{
    QPointer<BootStatus> self(this);
    bool set = false;
    try {
        set = co_await hasAppPassword();
    } catch (...) {
        set = true;
    }
    if (!self)
        co_return;
    m_facts.passwordKnown = true;
    m_facts.passwordSet = set;
    Q_EMIT rowsChanged();
}

void BootStatus::refresh()
{
    const QString logFile = LogService::instance().logFile();
    m_facts.logToFile = !logFile.isEmpty() && QFileInfo(QFileInfo(logFile).path()).isWritable();
    const ServicesReady &ready = ServicesReady::instance();
    if (ready.databaseFailed())
        m_facts.database = BootFacts::Db::Failed;
    else if (ready.databaseOpen())
        m_facts.database = BootFacts::Db::Open;
    else
        m_facts.database = BootFacts::Db::Opening;
    const AtRest atRest = DatabaseCipher::instance().atRest();
    const KeyStoreState::Phase phase = KeyStoreState::instance().phase();
    m_facts.plainCause = PlainCause::None;
    if (phase == KeyStoreState::Phase::Asking && !atRest.known) {
        m_facts.cipher = BootFacts::Cipher::Asking;
    } else if (atRest.known) {
        m_facts.cipher = atRest.encrypted ? BootFacts::Cipher::Encrypted : BootFacts::Cipher::Plain;
        m_facts.plainCause = atRest.cause;
    } else if (phase == KeyStoreState::Phase::Declined) {
        m_facts.cipher = BootFacts::Cipher::Plain;
        m_facts.plainCause = PlainCause::NoKeyring;
    } else {
        m_facts.cipher = BootFacts::Cipher::Checking;
    }
    m_facts.payloadKeyLoaded = AccountFacts::instance().payloadKeyLoaded;
    m_facts.backendInitialised = AccountFacts::instance().backendInitialised;
    m_facts.keyPlace = SecureStore::hasInstance() ? keyPlaceText(SecureStore::instance().backendName()) : QString();
    m_servicesDone = ready.done();
    Q_EMIT rowsChanged();
}

QVariantList BootStatus::rows() const
{
    QVariantList out;
    for (const BootRow &r : bootRows(m_facts))
        out.append(QVariantMap{{QStringLiteral("icon"), r.icon},
                               {QStringLiteral("label"), r.label},
                               {QStringLiteral("status"), r.status},
                               {QStringLiteral("ok"), r.ok}});
    return out;
}

} // namespace tarvolen
