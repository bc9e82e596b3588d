#include "screenregistry.h"

#include <QQmlEngine>

namespace tarvolen {

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry *registry = new ScreenRegistry;
    return *registry;
}

ScreenRegistry *ScreenRegistry::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QStringList ScreenRegistry::keys() const
{
    QStringList out = m_urls.keys();
    out.sort();
    return out;
}

void ScreenRegistry::registerScreen(const QString &key, const QUrl &url) { m_urls.insert(key, url); }

void ScreenRegistry::openPage(const QString &key, const QVariantMap &properties) { Q_EMIT pageRequested(key, properties); }

void ScreenRegistry::closePages() { Q_EMIT closePagesRequested(); }

void ScreenRegistry::closePage() { Q_EMIT closePageRequested(); }

void ScreenRegistry::reportPageClosed(const QString &key) { Q_EMIT pageClosed(key); }

void ScreenRegistry::openSection(const QString &key) { Q_EMIT sectionRequested(key); }

} // namespace tarvolen
