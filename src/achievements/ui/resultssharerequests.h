#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Asks the layer over every screen to open the results card's sheet (the
// assistant's «поделись итогами месяца» has no tile to tap).
class ResultsShareRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ResultsShareRequests &instance();
    static ResultsShareRequests *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void request() { Q_EMIT requested(); }

Q_SIGNALS:
    void requested();

private:
    ResultsShareRequests() = default;
};

} // namespace tarvolen
