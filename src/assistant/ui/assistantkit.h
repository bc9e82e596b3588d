#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// Shapes of the assistant's views.
class AssistantKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The width of the text's longest line in `font`, unwrapped.
    Q_INVOKABLE static double naturalWidth(const QString &text, const QFont &font);
    // No installed face has "ⓘ": a message naming it shows the icon font's
    // "info" there instead, as rich text with the rest escaped. Empty when
    // the text has no such sign and can stay plain.
    Q_INVOKABLE static QString signsAsIcons(const QString &text, const QString &iconFamily);
};

} // namespace tarvolen
