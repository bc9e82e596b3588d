#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace tarvolen {

// At most two upper-case initials of a name, or "?".
QString profileInitials(const QString &name);
// "пусто", or the count with запись / записи / записей.
QString trashChipText(qint64 count);
// teamCount < 0: not known yet.
QString teamChipText(int teamCount, bool offline);

struct SyncChip
{
    QString text;
    QString tone; // muted, success, accent, danger
};
// phase: off, idle, syncing, error
SyncChip syncChip(const QString &phase, int pending);

// One row of the settings navigation.
struct SettingsSection
{
    QString key;
    QString label;
    QString subtitle;
    QString icon; // Lucide name
    bool readFit = false;
    bool destructive = false;
    QVariantMap toMap() const;
};

struct SettingsGroup
{
    QString title;
    QList<SettingsSection> rows;
};

const QList<SettingsGroup> &settingsSectionGroups();
const SettingsSection &trashSection();
// The section of that key, or the trash when none matches.
const SettingsSection &findSettingsSection(const QString &key);

} // namespace tarvolen
