#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// A bubble's outline: corners of `radius`, except the one by the sender
// (lower right for the user, lower left for the assistant) of `tail`; each
// clamped to half the shorter side.
QPainterPath bubbleOutline(double w, double h, double radius, double tail, bool fromUser);

// A message bubble's surface: the outline filled with a gradient from the
// top left to the bottom right corner, and an optional hairline border.
// Painted once into the item's own texture, so a bubble costs a textured
// quad; a multisampled layer per bubble made the first frame of a
// conversation wait for software rendering.
class BubbleFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fromUser READ fromUser WRITE setFromUser NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal tail READ tail WRITE setTail NOTIFY lookChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY lookChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY lookChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)

public:
    explicit BubbleFace(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;

    bool fromUser() const { return m_fromUser; }
    void setFromUser(bool v) { set(m_fromUser, v); }
    qreal radius() const { return m_radius; }
    void setRadius(qreal v) { set(m_radius, v); }
    qreal tail() const { return m_tail; }
    void setTail(qreal v) { set(m_tail, v); }
    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &v) { set(m_start, v); }
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &v) { set(m_end, v); }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal v) { set(m_borderWidth, v); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &v) { set(m_borderColor, v); }

Q_SIGNALS:
    void lookChanged();

private:
    template <typename T>
    void set(T &field, const T &v)
    {
        if (field == v)
            return;
        field = v;
        Q_EMIT lookChanged();
        update();
    }

    bool m_fromUser = false;
    qreal m_radius = 20, m_tail = 7;
    QColor m_start = Qt::transparent, m_end = Qt::transparent;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
};

} // namespace tarvolen
