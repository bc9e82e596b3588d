#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The money, date and duration texts for QML; each forwards to the C++ function
// of the same name, so a view never formats on its own.
class Fmt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Fmt *create(QQmlEngine *, QJSEngine *) { return new Fmt; }

    Q_INVOKABLE QString money(const QVariant &amount) const;
    Q_INVOKABLE QString compact(const QVariant &amount) const;
    Q_INVOKABLE double parseAmount(const QVariant &value) const;
    // Dates come as ISO text or a JS Date.
    Q_INVOKABLE QString dayMonth(const QVariant &date) const;
    Q_INVOKABLE QString isoDayMonth(const QString &iso) const;
    Q_INVOKABLE QString dayMonthShort(const QVariant &date) const;
    Q_INVOKABLE QString dayMonthYear(const QVariant &date) const;
    Q_INVOKABLE QString dateTimeLong(const QString &text) const;
    Q_INVOKABLE QString durationShort(qint64 seconds) const;
    Q_INVOKABLE QString plural(qint64 n, const QString &one, const QString &few, const QString &many) const;
    // {text, colour, days} or null when no chip shows.
    Q_INVOKABLE QVariant dueChip(const QVariant &date, int maxDays = 21) const;
    Q_INVOKABLE QString relativeDue(const QVariant &date, bool shortForm = false) const;
    Q_INVOKABLE QString delta(double percent) const;
};

} // namespace tarvolen
