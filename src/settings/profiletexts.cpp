#include "profiletexts.h"

#include <QRegularExpression>

namespace tarvolen {

QString profileInitials(const QString &name)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(ws, Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < words.size() && i < 2; ++i)
        out += words[i].left(1).toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString trashChipText(qint64 count)
{
    if (count == 0)
        return QStringLiteral("пусто");
    const qint64 d = count % 10, dd = count % 100;
    QString word = QStringLiteral("записей");
    if (d == 1 && dd != 11)
        word = QStringLiteral("запись");
    else if (d >= 2 && d <= 4 && (dd < 12 || dd > 14))
        word = QStringLiteral("записи");
    return QString::number(count) + QLatin1Char(' ') + word;
}

QString teamChipText(int teamCount, bool offline)
{
    if (teamCount < 0)
        return offline ? QStringLiteral("нет связи") : QStringLiteral("уточняется");
    if (teamCount == 0)
        return QStringLiteral("только вы");
    return QString::number(teamCount) + QStringLiteral(" чел");
}

SyncChip syncChip(const QString &phase, int pending)
{
    if (phase == QLatin1String("idle")) {
        if (pending != 0)
            return {QStringLiteral("ждут отправки: ") + QString::number(pending), QStringLiteral("success")};
        return {QStringLiteral("всё в облаке"), QStringLiteral("success")};
    }
    if (phase == QLatin1String("syncing"))
        return {QStringLiteral("обмен идёт"), QStringLiteral("accent")};
    if (phase == QLatin1String("error"))
        return {QStringLiteral("нет связи, изменения копятся"), QStringLiteral("danger")};
    return {QStringLiteral("не подключено"), QStringLiteral("muted")};
}

QVariantMap SettingsSection::toMap() const
{
    return {{QStringLiteral("key"), key},         {QStringLiteral("label"), label},
            {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("icon"), icon},
            {QStringLiteral("readFit"), readFit}, {QStringLiteral("destructive"), destructive}};
}

const QList<SettingsGroup> &settingsSectionGroups()
{
    auto s = [](const char *key, const char *label, const char *subtitle, const char *icon, bool read = false) {
        return SettingsSection{QString::fromUtf8(key), QString::fromUtf8(label), QString::fromUtf8(subtitle),
                               QString::fromUtf8(icon), read, false};
    };
    static const QList<SettingsGroup> groups{
        {QStringLiteral("ВЫ"),
         {s("req", "Реквизиты", "ФИО, контакты, счёт", "id-card"),
          s("tax", "Финансовая схема", "режим, ставки, лимиты", "landmark")}},
        {QStringLiteral("ВХОД И ЗАЩИТА"),
         {s("key", "Ключ аккаунта", "вход на всех устройствах", "key-round", true),
          s("security", "Замок и блокировка", "пароль, отпечаток, авто-замок", "lock"),
          s("sync", "Синхронизация", "облако и резервная копия", "cloud")}},
        {QStringLiteral("ДЕЛО"),
         {s("track", "Учёт времени", "помидор и слежка за окнами", "timer"),
          s("templates", "Шаблоны сообщений", "быстрые тексты", "message-square-text")}},
        {QStringLiteral("КОМАНДА"),
         {s("access", "Доступ и роли", "приглашения, участники", "shield-check"),
          s("crew", "Подрядчики", "кого ставим на задачи", "users")}},
        {QStringLiteral("ПОДКЛЮЧЕНИЯ"), {s("connections", "Все подключения", "что заведено и что можно", "plug")}},
        {QStringLiteral("ПРИЛОЖЕНИЕ"),
         {s("look", "Оформление", "тема, плотность, масштаб", "palette"),
          s("notify", "Уведомления", "напоминания и пуши", "bell"),
          s("achievements", "Достижения", "статус-бейдж", "trophy"),
          s("tour", "Обучение", "обзор и главы по разделам", "graduation-cap"),
          s("market", "Витрина", "превью будущего маркета", "store"),
          s("about", "О приложении", "версия, документы, журнал", "info")}},
    };
    return groups;
}

const SettingsSection &trashSection()
{
    static const SettingsSection t{QStringLiteral("trash"), QStringLiteral("Корзина"), QStringLiteral("удалённое"),
                                   QStringLiteral("trash-2"), false, true};
    return t;
}

const SettingsSection &findSettingsSection(const QString &key)
{
    for (const SettingsGroup &g : settingsSectionGroups()) {
        for (const SettingsSection &s : g.rows) {
            if (s.key == key)
                return s;
        }
    }
    return trashSection();
}

} // namespace tarvolen
