#include "completeness.h"

namespace tarvolen {

namespace {
struct Field
{
    const char *column;
    const char *label;
};
const Field kFields[] = {
    {"name", "ФИО"},
    {"phone", "телефон"},
    {"email", "email"},
    {"notes", "краткая выжимка (кто это / что за проект)"},
};
} // namespace

QStringList missingClientFields(const Row &client)
{
    QStringList missing;
    for (const Field &f : kFields) {
        const QVariant v = client.value(QString::fromLatin1(f.column));
        if ((v.isNull() ? QString() : v.toString()).trimmed().isEmpty())
            missing.append(QString::fromUtf8(f.label));
    }
    return missing;
}

bool isClientComplete(const Row &client) { return missingClientFields(client).isEmpty(); }

QString clientGapsText(const Row &client)
{
    const QStringList missing = missingClientFields(client);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Данные клиента неполные. Не хватает: ") + missing.join(QStringLiteral(", ")) + u'.';
}

} // namespace tarvolen
