#include "ui/keyfocus.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>

namespace tarvolen {

KeyFocus::KeyFocus()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusObjectChanged, this, [this](QObject *focus) {
            if (m_keyboard)
                bringIntoView(qobject_cast<QQuickItem *>(focus));
        });
}

void KeyFocus::bringIntoView(QQuickItem *item)
{
    constexpr qreal margin = 16;
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        auto *content = up->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal y = up->property("contentY").toReal();
        const qreal h = up->height();
        qreal want = y;
        if (r.height() + 2 * margin > h || r.top() - margin < y)
            want = r.top() - margin;
        else if (r.bottom() + margin > y + h)
            want = r.bottom() + margin - h;
        const qreal top = up->property("originY").toReal() - up->property("topMargin").toReal();
        const qreal bottom = up->property("originY").toReal() + up->property("contentHeight").toReal()
                             + up->property("bottomMargin").toReal() - h;
        want = std::clamp(want, top, std::max(top, bottom));
        if (!qFuzzyCompare(want + 1, y + 1))
            up->setProperty("contentY", want);
    }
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
