#include "bootstatus.h"

#include "data/databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "gateseams.h"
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
    rows.append({QStringLiteral("lock"), QStringLiteral("Шифрование"),
                 f.payloadKeyLoaded ? (f.keyPlace.isEmpty() ? QStringLiteral("ключ в хранилище ОС") : f.keyPlace)
                                    : QStringLiteral("локально"),
                 true});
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

BootStatus::BootStatus(QObject *parent)
    : QObject(parent)
    , m_tagline(pickNextTagline({}))
{
    m_facts.remoteSession = isRemoteSession();
    refresh();
    connect(&ServicesReady::instance(), &ServicesReady::settledChanged, this, &BootStatus::refresh);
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
