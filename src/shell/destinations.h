#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tarvolen {

// Tabs by index, sections by key; exactly one destination is current.
namespace Tab {
constexpr int Work = 0;
constexpr int Pulse = 1;
constexpr int Assistant = 2;
constexpr int Personal = 3;
constexpr int Profile = 4;
} // namespace Tab

struct Destination
{
    QString key;      // the section key, or the tab's own name for tabs
    int tab = -1;     // 0..4 for a tab, -1 for a section
    QString section;  // clients, important, messages, finance, team; empty for a tab
    QString label;
    int digit = -1;   // the Ctrl digit
    QString kicker;
    QString title;
    QString tourTarget;
    QString icon;
};

// The ten destinations in side-panel order (Профиль last).
const QList<Destination> &destinations();
// The destination shown for a tab or section; a tab outside 0..4 shows the pulse.
const Destination &destinationFor(int tab, const QString &section);
const Destination *destinationByKey(const QString &key);

// A page opened over the current destination, with its top-bar texts.
struct ShellPage
{
    QString key;
    QString kicker;
    QString title;
    int maxWidth = 1040;
};

const QList<ShellPage> &shellPages();
const ShellPage *shellPageByKey(const QString &key);

} // namespace tarvolen
