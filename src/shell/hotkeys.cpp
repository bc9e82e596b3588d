#include "hotkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace tarvolen {

namespace {

HotkeyMatch byScanCode(quint32 code)
{
    switch (code) {
    case ScanCode::K: return {HotkeyAction::CommandPalette};
    case ScanCode::B: return {HotkeyAction::TogglePanel};
    case ScanCode::Slash: return {HotkeyAction::HotkeysSheet};
    case ScanCode::N: return {HotkeyAction::NewOrder};
    default: break;
    }
    if (code >= ScanCode::Digit1 && code < ScanCode::Digit0)
        return {HotkeyAction::Destination, int(code - ScanCode::Digit1) + 1};
    if (code == ScanCode::Digit0)
        return {HotkeyAction::Destination, 0};
    return {};
}

// Where no scan code comes (offscreen, some remote sessions): the Latin key or
// the Cyrillic letter that the same position types on the ЙЦУКЕН layout.
HotkeyMatch byKey(int key)
{
    switch (key) {
    case Qt::Key_K:
    case 0x041B: // Л
        return {HotkeyAction::CommandPalette};
    case Qt::Key_B:
    case 0x0418: // И
        return {HotkeyAction::TogglePanel};
    case Qt::Key_N:
    case 0x0422: // Т
        return {HotkeyAction::NewOrder};
    case Qt::Key_Slash:
        return {HotkeyAction::HotkeysSheet};
    default: break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {HotkeyAction::Destination, key - Qt::Key_0};
    return {};
}

} // namespace

HotkeyMatch matchHotkeyKey(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        return {};
    if (nativeScanCode != 0)
        return byScanCode(nativeScanCode);
    if (modifiers & Qt::KeypadModifier)
        return {};
    return byKey(qtKey);
}

HotkeyMatch matchHotkeyEvent(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return {};
    return matchHotkeyKey(event.nativeScanCode(), event.key(), event.modifiers());
}

const QList<HotkeyRow> &hotkeySheetRows()
{
    static const QList<HotkeyRow> rows = {
        {QStringLiteral("Ctrl K"), QStringLiteral("Поиск и команды")},
        {QStringLiteral("Ctrl B"), QStringLiteral("Свернуть боковую панель")},
        {QStringLiteral("Ctrl N"), QStringLiteral("Новый заказ")},
        {QStringLiteral("Ctrl /"), QStringLiteral("Эта шпаргалка")},
        {QStringLiteral("Ctrl 1"), QStringLiteral("Пульс")},
        {QStringLiteral("Ctrl 2"), QStringLiteral("Работа")},
        {QStringLiteral("Ctrl 3"), QStringLiteral("Ассистент")},
        {QStringLiteral("Ctrl 4"), QStringLiteral("Клиенты")},
        {QStringLiteral("Ctrl 5"), QStringLiteral("Важное")},
        {QStringLiteral("Ctrl 6"), QStringLiteral("Сообщения")},
        {QStringLiteral("Ctrl 7"), QStringLiteral("Деньги")},
        {QStringLiteral("Ctrl 8"), QStringLiteral("Личное")},
        {QStringLiteral("Ctrl 9"), QStringLiteral("Команда")},
        {QStringLiteral("Ctrl 0"), QStringLiteral("Профиль")},
        {QStringLiteral("Правый клик"), QStringLiteral("Меню карточки клиента или заказа")},
        {QStringLiteral("Esc"), QStringLiteral("Закрыть панель или деталь")},
    };
    return rows;
}

HotkeyFilter::HotkeyFilter(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

HotkeyFilter::~HotkeyFilter()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool HotkeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Qt Quick forwards a window's key event to the focused item through the
    // same filter; reading it only at the window keeps one press one action.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()
        && m_handler)
        return m_handler(*static_cast<QKeyEvent *>(event));
    return false;
}

} // namespace tarvolen
