#include "ui/keyfocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>

namespace tarvolen {

KeyFocus::KeyFocus()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

KeyFocus &KeyFocus::instance()
{
    static KeyFocus *one = new KeyFocus;
    return *one;
}

KeyFocus *KeyFocus::create(QQmlEngine *, QJSEngine *)
{
    KeyFocus *one = &instance();
    QQmlEngine::setObjectOwnership(one, QQmlEngine::CppOwnership);
    return one;
}

void KeyFocus::setKeyboard(bool on)
{
    if (m_keyboard == on)
        return;
    m_keyboard = on;
    Q_EMIT keyboardChanged();
}

bool KeyFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            setKeyboard(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setKeyboard(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvolen
