#pragma once

#include "team/teamservice.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The team workspace state for QML, as the singleton `TeamService`.
struct TeamServiceForeign
{
    Q_GADGET
    QML_FOREIGN(tarvolen::TeamService)
    QML_NAMED_ELEMENT(TeamService)
    QML_SINGLETON
public:
    static TeamService *create(QQmlEngine *, QJSEngine *)
    {
        QJSEngine::setObjectOwnership(&TeamService::instance(), QJSEngine::CppOwnership);
        return &TeamService::instance();
    }
};

} // namespace tarvolen
