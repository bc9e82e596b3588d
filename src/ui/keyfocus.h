#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace tarvolen {

// Whether focus is being moved by the keyboard: Tab or Backtab turns it on,
// a mouse press or touch turns it off. The focus ring shows only while on.
class KeyFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)
public:
    static KeyFocus *create(QQmlEngine *, QJSEngine *);
    static KeyFocus &instance();

    bool keyboard() const { return m_keyboard; }
    void setKeyboard(bool on);
    // Scrolls every list or page around the item so it is in view: the item
    // the keyboard reaches must be seen to be used.
    static void bringIntoView(QQuickItem *item);

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFocus();
    bool m_keyboard = false;
};

} // namespace tarvolen
