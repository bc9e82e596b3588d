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

const QStringList &taglines()
{
    static const QStringList list = {
        QStringLiteral("Сделано в России"),
        QStringLiteral("Два огня на обсидиане: индиго и эмбер"),
        QStringLiteral("Дорогой инструмент, не прототип"),
        QStringLiteral("Один код на четыре платформы"),
        QStringLiteral("Тёмная тема, родной язык"),
        QStringLiteral("Ассистент разберёт любую кашу из текста"),
        QStringLiteral("В облако уходит только шифртекст"),
        QStringLiteral("Ключ синхронизации не покидает устройство"),
        QStringLiteral("Работает и без интернета"),
        QStringLiteral("Деньги табличными цифрами, они не прыгают"),
        QStringLiteral("Пароль хранится хешем, а не текстом"),
        QStringLiteral("Кинь скриншот, сам достану заказ"),
        QStringLiteral("Голос, текст, картинка, заходит всё"),
        QStringLiteral("Диктуй фразу, получишь готовый заказ"),
        QStringLiteral("Ассистент помнит, о чём вы говорили"),
        QStringLiteral("Свернул окно, и замок защёлкнулся сам"),
        QStringLiteral("Пароль не подглядываю, честно"),
        QStringLiteral("FPS берегу как зеницу ока"),
        QStringLiteral("Ни одного магического числа в анимации"),
        QStringLiteral("Здесь могла быть ваша матрица"),
        QStringLiteral("Зелёную матрицу мы не носим"),
        QStringLiteral("Пиксель к пикселю, кромка к кромке"),
        QStringLiteral("Считаю лучше, чем ты в два ночи"),
        QStringLiteral("Батарею зря не жгу"),
        QStringLiteral("Материал-иконки сюда не пускают"),
        QStringLiteral("Твоё дело под замком"),
        QStringLiteral("Тише, идёт загрузка систем"),
        QStringLiteral("Собрано с обсидианом и упрямством"),
        QStringLiteral("Кофе пока не варю"),
        QStringLiteral("Тарволен остаётся тарволенным"),
        QStringLiteral("Меньше хрома, больше дела"),
        QStringLiteral("Клиенты, заказы, деньги в одном месте"),
        QStringLiteral("Напомню про счёт, пока ты не вспомнил"),
        QStringLiteral("Manrope говорит, Inter считает"),
        QStringLiteral("Секреты держим на сервере, не в кармане"),
        QStringLiteral("Свой UI-кит, без коробочных деталей"),
        QStringLiteral("Тут даже фон продуман"),
        QStringLiteral("Индиго значит действие"),
        QStringLiteral("Эмбер значит время"),
        QStringLiteral("Данные твои, и только твои"),
        QStringLiteral("Долго думал над этой строкой"),
        QStringLiteral("Красную таблетку не дам, только заказы"),
        QStringLiteral("Матрица есть, а Нео из тебя не делаю"),
        QStringLiteral("Работаю на твоём ноуте, не в чужом облаке"),
        QStringLiteral("Не слежу за тобой ради рекламы"),
        QStringLiteral("Проджект-менеджер, который не бесит"),
        QStringLiteral("Дедлайн помню, даже когда ты забыл"),
        QStringLiteral("Считаю деньги трезвее тебя в пятницу"),
        QStringLiteral("Скинь голосовое, разберу на заказ"),
        QStringLiteral("Экран заскучал и включил заставку"),
        QStringLiteral("Отдыхаешь? Покручу пока матрицу"),
        QStringLiteral("Тут даже замок дышит"),
        QStringLiteral("Русский софт, который не стыдно показать"),
        QStringLiteral("Один камень, ни единой трещины"),
        QStringLiteral("Тарволен, а не карточный домик"),
        QStringLiteral("Краши чиню, пока ты спишь"),
        QStringLiteral("Три часа ночи, а я всё считаю"),
        QStringLiteral("Пока ты спишь, стерегу твои сроки"),
        QStringLiteral("Про счёт не забуду, даже если ты хочешь"),
        QStringLiteral("Кидай кашу из текста, разложу по полкам"),
        QStringLiteral("Без интернета иду как часы"),
        QStringLiteral("Цифры по линеечке, не пляшут"),
        QStringLiteral("Считаю по-честному, до рубля"),
        QStringLiteral("Инди-софт с замашками Apple"),
        QStringLiteral("Дорогой на вид, свой по духу"),
        QStringLiteral("Пароль знаешь только ты, и хорошо"),
        QStringLiteral("Рекламы казино тут не будет"),
        QStringLiteral("Я не подписка на подписку на подписку"),
        QStringLiteral("Свет горит только там, где нужен"),
        QStringLiteral("Открываюсь быстрее, чем ты вспомнил пароль"),
        QStringLiteral("Тёмная тема не мода, а забота о глазах"),
        QStringLiteral("Инструмент, а не ещё одна вкладка"),
        QStringLiteral("Сделано руками, не по шаблону"),
        QStringLiteral("Твоё дело уместилось в один камень"),
    };
    return list;
}

QString pickNextTagline(const QString &current)
{
    const QStringList &all = taglines();
    QString next;
    do {
        next = all.at(QRandomGenerator::global()->bounded(int(all.size())));
    } while (next == current);
    return next;
}

} // namespace tarvolen
