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

QString requisiteHint(const QString &key)
{
    static const QMap<QString, QString> hints{
        {QStringLiteral("phone"), QStringLiteral("попадёт в счета и договоры")},
        {QStringLiteral("email"), QStringLiteral("для счетов и приглашений в команду")},
        {QStringLiteral("inn"), QStringLiteral("12 цифр у самозанятого и ИП, 10 у ООО")},
        {QStringLiteral("ogrnip"), QStringLiteral("15 цифр из листа записи ЕГРИП")},
        {QStringLiteral("address"), QStringLiteral("как в ЕГРИП или паспорте — печатается в договоре")},
        {QStringLiteral("card"), QStringLiteral("куда клиент переводит оплату")},
        {QStringLiteral("account"), QStringLiteral("20 цифр расчётного счёта")},
        {QStringLiteral("bank"), QStringLiteral("название банка получателя")},
        {QStringLiteral("bik"), QStringLiteral("9 цифр")},
        {QStringLiteral("corrAccount"), QStringLiteral("20 цифр, обычно начинается на 301")},
        {QStringLiteral("contract"), QStringLiteral("подставляется в договор; поля вроде {клиент} заполнятся сами")},
    };
    return hints.value(key);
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

BankDetails parseBankDetails(const QString &text)
{
    static const QRegularExpression corr(QStringLiteral("(?<!\\d)\\d{20}(?!\\d)"));
    static const QRegularExpression bik(QStringLiteral("(?<!\\d)\\d{9}(?!\\d)"));
    static const QRegularExpression labels(QStringLiteral("(корр?\\.?\\s*сч[ёе]та?|к/с|бик|корр)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression separators(QStringLiteral("[,;]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    BankDetails out;
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return out;
    // Each number found leaves a space, so the words around it stay apart.
    const auto take = [&rest](const QRegularExpression &re) {
        const QRegularExpressionMatch m = re.match(rest);
        if (!m.hasMatch())
            return QString();
        const QString found = m.captured(0);
        rest.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral(" "));
        return found;
    };
    out.corrAccount = take(corr);
    out.bik = take(bik);
    rest.replace(labels, QStringLiteral(" "));
    rest.replace(separators, QStringLiteral(" "));
    rest.replace(blanks, QStringLiteral(" "));
    out.bank = rest.trimmed();
    return out;
}

RequisiteReadError::RequisiteReadError(const QString &k)
    : std::runtime_error(QStringLiteral("реквизит %1 хранится не текстом").arg(k).toStdString())
    , key(k)
{
}

namespace {
// A missing key reads "", text as it stands; anything else (a list, a map
// written by hand into the INI file) is refused.
QString requisiteText(const QString &key)
{
    const QVariant v = Prefs::instance().value(key);
    if (!v.isValid())
        return QString();
    if (v.metaType().id() != QMetaType::QString)
        throw RequisiteReadError(key);
    return v.toString();
}
} // namespace

void splitBankFieldOnce()
{
    Prefs &prefs = Prefs::instance();
    if (prefs.boolean(kBankSplitDonePref, false))
        return;
    const BankDetails parsed = parseBankDetails(requisiteText(QStringLiteral("bank")).trimmed());
    if (!parsed.bik.isEmpty() || !parsed.corrAccount.isEmpty()) {
        prefs.setValue(QStringLiteral("bank"), parsed.bank);
        if (requisiteText(QStringLiteral("bik")).isEmpty())
            prefs.setValue(QStringLiteral("bik"), parsed.bik);
        if (requisiteText(QStringLiteral("corrAccount")).isEmpty())
            prefs.setValue(QStringLiteral("corrAccount"), parsed.corrAccount);
    }
    prefs.setValue(kBankSplitDonePref, true);
}

QMap<QString, QString> loadRequisites()
{
    splitBankFieldOnce();
    QMap<QString, QString> out;
    for (const QString &key : requisiteKeys())
        out.insert(key, requisiteText(key));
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

void saveFullNameParts(const QString &last, const QString &first, const QString &patronymic)
{
    saveRequisite(QStringLiteral("fio"), joinFullName({last, first, patronymic}));
}

QString firstNameOf(const QString &fullName)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return words.first();
    // Surname first; the second word is the first name.
    return words.at(1);
}

QString loadGreetingName()
{
    const QString first = Prefs::instance().string(QStringLiteral("nameFirst")).trimmed();
    if (!first.isEmpty())
        return first;
    return firstNameOf(Prefs::instance().string(QStringLiteral("fio")));
}

} // namespace tarvolen
