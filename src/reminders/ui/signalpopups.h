#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The popup cards of delivered signals as the root overlay sees them.
class SignalPopups : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractListModel *cards READ cards CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static SignalPopups *create(QQmlEngine *, QJSEngine *);
    static SignalPopups &instance();

    QAbstractListModel *cards() const;
    int count() const;

    Q_INVOKABLE void dismiss(int cardId);
    Q_INVOKABLE void activate(int cardId);
    // The root overlay says it is there (and when it goes).
    Q_INVOKABLE void mount();
    Q_INVOKABLE void unmount();

Q_SIGNALS:
    void countChanged();

private:
    SignalPopups();
};

} // namespace tarvolen
