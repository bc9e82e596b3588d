#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;

namespace tarvolen {

// Physical key positions as X11 and Wayland report them (evdev code + 8), so a
// shortcut is the same key under the Russian and the Latin layout.
namespace ScanCode {
constexpr quint32 Digit1 = 10; // 1..9 are 10..18, 0 is 19
constexpr quint32 Digit0 = 19;
constexpr quint32 K = 45;
constexpr quint32 B = 56;
constexpr quint32 N = 57;
constexpr quint32 Slash = 61;
constexpr quint32 Keypad7 = 79; // the keypad: 79..91, never a shortcut
} // namespace ScanCode

enum class HotkeyAction { None, CommandPalette, TogglePanel, HotkeysSheet, NewOrder, Destination };

struct HotkeyMatch
{
    HotkeyAction action = HotkeyAction::None;
    int digit = -1; // for Destination: the main-row digit 0..9
};

// Which shortcut a key-down with Ctrl held names. The scan code decides; only
// where the platform reports none (0) the key itself is read, Latin or Cyrillic.
HotkeyMatch matchHotkeyKey(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers);
// The whole rule: key-down only, no auto-repeat, Ctrl held, then the table.
HotkeyMatch matchHotkeyEvent(const QKeyEvent &event);

struct HotkeyRow
{
    QString key;
    QString description;
};
// The rows of the shortcut sheet, in order.
const QList<HotkeyRow> &hotkeySheetRows();

// An application event filter: keys count wherever the focus is, also in a
// dialog or a text field. Events are taken once, on their way to the window.
class HotkeyFilter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(const QKeyEvent &)>;
    explicit HotkeyFilter(Handler handler, QObject *parent = nullptr);
    ~HotkeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
};

} // namespace tarvolen
