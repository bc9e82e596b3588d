#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tarvolen {

// The user's own details, one text preference per field.
const QStringList &requisiteKeys();      // the 17 keys, fio first
const QStringList &requisiteFormKeys();  // the 16 keys with a field (all but fio)
QString requisiteLabel(const QString &key);
// The line under a field of the desktop form; "" for the keys without one.
QString requisiteHint(const QString &key);

struct FullName
{
    QString last;
    QString first;
    QString patronymic;
};
FullName splitFullName(const QString &text);
QString joinFullName(const FullName &name);

struct BankDetails
{
    QString bank;
    QString bik;
    QString corrAccount;
};
// Splits a free-text bank line into the name, the 9-digit code and the
// 20-digit correspondent account.
BankDetails parseBankDetails(const QString &text);

inline const QString kBankSplitDonePref = QStringLiteral("bankSplitDone");

// A stored requisite that is not text.
class RequisiteReadError : public std::runtime_error
{
public:
    explicit RequisiteReadError(const QString &key);
    QString key;
};

// Splits an older one-line bank field into bank, bik and corrAccount, once.
void splitBankFieldOnce();
// Runs the bank split, then answers all 17 keys ("" when missing); throws
// RequisiteReadError when one holds something that is not text.
QMap<QString, QString> loadRequisites();
// Stores the text unchanged; fio also rewrites the three name parts.
void saveRequisite(const QString &key, const QString &value);
// Stores fio joined from the parts; the parts are then rewritten from its split.
void saveFullNameParts(const QString &last, const QString &first, const QString &patronymic);

// The first name for a greeting: `nameFirst`, else the first name of `fio`.
QString loadGreetingName();
// The first name of a full name written "surname first patronymic".
QString firstNameOf(const QString &fullName);

} // namespace tarvolen
