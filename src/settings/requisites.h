#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvolen {

// The user's own details, one text preference per field.
const QStringList &requisiteKeys();      // the 17 keys, fio first
const QStringList &requisiteFormKeys();  // the 16 keys with a field (all but fio)
QString requisiteLabel(const QString &key);

struct FullName
{
    QString last;
    QString first;
    QString patronymic;
};
FullName splitFullName(const QString &text);
QString joinFullName(const FullName &name);

QMap<QString, QString> loadRequisites();
// Stores the text unchanged; fio also rewrites the three name parts.
void saveRequisite(const QString &key, const QString &value);

} // namespace tarvolen
