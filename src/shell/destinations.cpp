#include "destinations.h"

namespace tarvolen {

const QList<Destination> &destinations()
{
    static const QList<Destination> list = {
        {QStringLiteral("pulse"), Tab::Pulse, {}, QStringLiteral("Пульс"), 1, QStringLiteral("РАБОЧЕЕ ПРОСТРАНСТВО"),
         QStringLiteral("Пульс дела"), QStringLiteral("pulse"), QStringLiteral("activity")},
        {QStringLiteral("work"), Tab::Work, {}, QStringLiteral("Работа"), 2, QStringLiteral("РАБОЧЕЕ ПРОСТРАНСТВО"),
         QStringLiteral("Работа"), QStringLiteral("work"), QStringLiteral("briefcase")},
        {QStringLiteral("assistant"), Tab::Assistant, {}, QStringLiteral("Ассистент"), 3, QStringLiteral("AI-АССИСТЕНТ"),
         QStringLiteral("Ассистент"), QStringLiteral("assistant"), QStringLiteral("sparkles")},
        {QStringLiteral("clients"), -1, QStringLiteral("clients"), QStringLiteral("Клиенты"), 4, QStringLiteral("КАРТОТЕКА"),
         QStringLiteral("Клиенты"), QStringLiteral("clients"), QStringLiteral("users")},
        {QStringLiteral("important"), -1, QStringLiteral("important"), QStringLiteral("Важное"), 5,
         QStringLiteral("ПЛАН · СИГНАЛЫ"), QStringLiteral("Центр важного"), QStringLiteral("important"), QStringLiteral("bell")},
        {QStringLiteral("messages"), -1, QStringLiteral("messages"), QStringLiteral("Сообщения"), 6,
         QStringLiteral("ЧАТЫ КОМАНДЫ"), QStringLiteral("Сообщения"), {}, QStringLiteral("message-circle")},
        {QStringLiteral("finance"), -1, QStringLiteral("finance"), QStringLiteral("Деньги"), 7,
         QStringLiteral("УЧЁТ · РАСХОДЫ · НАЛОГИ"), QStringLiteral("Деньги"), QStringLiteral("finance"), QStringLiteral("wallet")},
        {QStringLiteral("personal"), Tab::Personal, {}, QStringLiteral("Личное"), 8, QStringLiteral("ЛИЧНОЕ"),
         QStringLiteral("Личное"), QStringLiteral("life"), QStringLiteral("heart")},
        {QStringLiteral("team"), -1, QStringLiteral("team"), QStringLiteral("Команда"), 9, QStringLiteral("ЛЮДИ И ДОСТУП"),
         QStringLiteral("Команда"), QStringLiteral("team"), QStringLiteral("users-round")},
        {QStringLiteral("profile"), Tab::Profile, {}, QStringLiteral("Профиль"), 0, QStringLiteral("АККАУНТ"),
         QStringLiteral("Профиль"), QStringLiteral("profile"), QStringLiteral("user")},
    };
    return list;
}

const Destination &destinationFor(int tab, const QString &section)
{
    const auto &all = destinations();
    if (!section.isEmpty()) {
        for (const Destination &d : all)
            if (d.section == section)
                return d;
    }
    for (const Destination &d : all)
        if (d.tab >= 0 && d.tab == tab && section.isEmpty())
            return d;
    return all.first(); // the pulse
}

const Destination *destinationByKey(const QString &key)
{
    for (const Destination &d : destinations())
        if (d.key == key)
            return &d;
    return nullptr;
}

const QList<ShellPage> &shellPages()
{
    static const QList<ShellPage> list = {
        {QStringLiteral("news"), QStringLiteral("ЧТО НОВОГО"), QStringLiteral("Новости"), 1560},
        {QStringLiteral("about"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("О приложении"), 1040},
        {QStringLiteral("accountKey"), QStringLiteral("ТАРВОЛЕН · БЕЗОПАСНОСТЬ"), QStringLiteral("Ключ аккаунта"), 1040},
        {QStringLiteral("access"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Доступ и роли"), 1040},
        {QStringLiteral("notifications"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Уведомления"), 1040},
        {QStringLiteral("integrations"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Интеграции"), 1040},
        {QStringLiteral("leadInbox"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Интеграции"), 1040},
        {QStringLiteral("connections"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Подключения"), 1040},
        {QStringLiteral("orderCard"), QStringLiteral("ЗАКАЗ"), QStringLiteral("Карточка заказа"), 1720},
        {QStringLiteral("clientCard"), QStringLiteral("КЛИЕНТ"), QStringLiteral("Карточка клиента"), 1440},
        {QStringLiteral("orderList"), QStringLiteral("ЗАКАЗЫ"), QStringLiteral("Заказы"), 1040},
        {QStringLiteral("sync"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Синхронизация"), 1040},
        {QStringLiteral("security"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Безопасность входа"), 1040},
        // The gate mounts the lock screen itself; as a page the harnesses can show it.
        {QStringLiteral("lock"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Вход защищён"), 1040},
        // A legal document opened over the shell; wide enough for its contents column.
        {QStringLiteral("legalDocument"), QStringLiteral("ТАРВОЛЕН · ДОКУМЕНТЫ"), QStringLiteral("Документ"), 1160},
        // The first run's views belong to the gate; as pages the harnesses can show them.
        {QStringLiteral("intro"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Знакомство"), 480},
        {QStringLiteral("setup"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Первый запуск"), 1040},
        {QStringLiteral("legalNotice"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Документы"), 1040},
        {QStringLiteral("financialScheme"), QStringLiteral("НАСТРОЙКА УЧЁТА"), QStringLiteral("Финансовая схема"), 1500},
        {QStringLiteral("developer"), QStringLiteral("ПОДДЕРЖКА"), QStringLiteral("Разработчик"), 920},
        {QStringLiteral("marketDemo"), QStringLiteral("ВИТРИНА · ДЕМО"), QStringLiteral("Маркет"), 1040},
        {QStringLiteral("trash"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Корзина"), 1040},
        {QStringLiteral("templates"), QStringLiteral("ДЕЛО"), QStringLiteral("Шаблоны сообщений"), 1400},
        {QStringLiteral("importantNow"), QStringLiteral("СВОДКА ДНЯ"), QStringLiteral("Сейчас важно"), 1040},
        {QStringLiteral("chatRoom"), QStringLiteral("ЧАТЫ КОМАНДЫ"), QStringLiteral("Чат"), 1040},
        {QStringLiteral("focusMode"), QStringLiteral("ФОКУС"), QStringLiteral("Фокус"), 1720},
        {QStringLiteral("pomodoro"), QStringLiteral("ФОКУС"), QStringLiteral("Помидор"), 1040},
        {QStringLiteral("timeTracking"), QStringLiteral("ДЕЛО"), QStringLiteral("Учёт времени"), 1240},
        {QStringLiteral("contractors"), QStringLiteral("КОМАНДА"), QStringLiteral("Подрядчики"), 1040},
        {QStringLiteral("achievements"), QStringLiteral("ТАРВОЛЕН"), QStringLiteral("Достижения"), 1440},
    };
    return list;
}

const ShellPage *shellPageByKey(const QString &key)
{
    for (const ShellPage &p : shellPages())
        if (p.key == key)
            return &p;
    return nullptr;
}

} // namespace tarvolen
