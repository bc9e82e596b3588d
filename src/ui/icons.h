#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Lucide icon name -> code point in the embedded icon font; 0 when unknown.
char32_t lucideCodePoint(QStringView name);

// Icons for QML: Icons.glyph("arrow-left") is the text to set in the icon font.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Icons *create(QQmlEngine *, QJSEngine *) { return new Icons; }
    Q_INVOKABLE QString glyph(const QString &name) const;
    Q_INVOKABLE bool has(const QString &name) const { return lucideCodePoint(name) != 0; }
};

} // namespace tarvolen
