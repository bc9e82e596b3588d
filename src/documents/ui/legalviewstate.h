#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The legal documents as the views show them.
class LegalDocs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList documents READ documents CONSTANT)
    Q_PROPERTY(QString editionDate READ editionDate CONSTANT)
public:
    using QObject::QObject;
    static QVariantList documents();
    static QString editionDate();
    // The document with that key ("privacy", "consent"); empty when unknown.
    Q_INVOKABLE static QVariantMap document(const QString &key);
    // The tile's second line: the count, " разделов · " and the subtitle.
    Q_INVOKABLE static QString tileLine(const QString &key);
};

// The viewer: which section is current while the list scrolls.
class LegalDocumentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentSection READ currentSection WRITE setCurrentSection NOTIFY currentSectionChanged)
public:
    static constexpr double kCurrentLine = 120;
    static constexpr double kWideMin = 1140;
    using QObject::QObject;

    int currentSection() const { return m_current; }
    void setCurrentSection(int index);
    // The tops of the built section cards in the list's coordinates (NaN or
    // a missing entry: not built); the last one above the line is current.
    static int sectionAt(const QVariantList &tops);
    Q_INVOKABLE void trackSections(const QVariantList &tops) { setCurrentSection(sectionAt(tops)); }
    Q_INVOKABLE static bool wide(double width) { return width >= kWideMin; }

Q_SIGNALS:
    void currentSectionChanged();

private:
    int m_current = 0;
};

} // namespace tarvolen
