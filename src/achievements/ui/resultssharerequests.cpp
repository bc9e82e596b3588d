#include "resultssharerequests.h"

#include <QQmlEngine>

namespace tarvolen {

ResultsShareRequests &ResultsShareRequests::instance()
{
    static ResultsShareRequests requests;
    return requests;
}

ResultsShareRequests *ResultsShareRequests::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

} // namespace tarvolen
