#include "requisites.h"

#include "platform/prefs.h"

#include <QRegularExpression>

namespace tarvolen {

const QStringList &requisiteKeys()
{
    static const QStringList keys{
        QStringLiteral("fio"),     QStringLiteral("nameLast"), QStringLiteral("nameFirst"), QStringLiteral("namePatronymic"),
        QStringLiteral("company"), QStringLiteral("inn"),      QStringLiteral("ogrnip"),    QStringLiteral("address"),
        QStringLiteral("taxSystem"), QStringLiteral("phone"),  QStringLiteral("email"),     QStringLiteral("card"),
        QStringLiteral("account"), QStringLiteral("bank"),     QStringLiteral("bik"),       QStringLiteral("corrAccount"),
        QStringLiteral("contract")};
    return keys;
}

const QStringList &requisiteFormKeys()
{
    static const QStringList keys = requisiteKeys().mid(1);
    return keys;
}

QString requisiteLabel(const QString &key)
{
    static const QMap<QString, QString> labels{
        {QStringLiteral("nameLast"), QStringLiteral("Фамилия")},
        {QStringLiteral("nameFirst"), QStringLiteral("Имя")},
        {QStringLiteral("namePatronymic"), QStringLiteral("Отчество")},
        {QStringLiteral("company"), QStringLiteral("Название команды / ИП")},
        {QStringLiteral("inn"), QStringLiteral("ИНН")},
        {QStringLiteral("ogrnip"), QStringLiteral("ОГРНИП")},
        {QStringLiteral("address"), QStringLiteral("Адрес регистрации")},
        {QStringLiteral("taxSystem"), QStringLiteral("Налоговый режим (например УСН)")},
        {QStringLiteral("phone"), QStringLiteral("Телефон")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("card"), QStringLiteral("Номер карты")},
        {QStringLiteral("account"), QStringLiteral("Расчётный счёт")},
        {QStringLiteral("bank"), QStringLiteral("Банк")},
        {QStringLiteral("bik"), QStringLiteral("БИК")},
        {QStringLiteral("corrAccount"), QStringLiteral("Корреспондентский счёт")},
        {QStringLiteral("contract"), QStringLiteral("Шаблон договора")},
    };
    return labels.value(key);
}

FullName splitFullName(const QString &text)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    const QStringList words = text.trimmed().split(ws, Qt::SkipEmptyParts);
    FullName n;
    if (words.size() == 1) {
        n.first = words[0];
    } else if (words.size() >= 2) {
        n.last = words[0];
        n.first = words[1];
        n.patronymic = words.mid(2).join(QLatin1Char(' '));
    }
    return n;
}

QString joinFullName(const FullName &name)
{
    QStringList parts;
    for (const QString &p : {name.last, name.first, name.patronymic}) {
        if (!p.trimmed().isEmpty())
            parts.append(p.trimmed());
    }
    return parts.join(QLatin1Char(' '));
}

QMap<QString, QString> loadRequisites()
{
    QMap<QString, QString> out;
    for (const QString &key : requisiteKeys())
        out.insert(key, Prefs::instance().string(key));
    return out;
}

void saveRequisite(const QString &key, const QString &value)
{
    Prefs::instance().setValue(key, value);
    if (key == QLatin1String("fio")) {
        const FullName n = splitFullName(value);
        Prefs::instance().setValue(QStringLiteral("nameLast"), n.last);
        Prefs::instance().setValue(QStringLiteral("nameFirst"), n.first);
        Prefs::instance().setValue(QStringLiteral("namePatronymic"), n.patronymic);
    }
}

} // namespace tarvolen
