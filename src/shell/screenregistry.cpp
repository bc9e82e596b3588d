#include "screenregistry.h"

#include "platform/signalwait.h"

#include <QPointer>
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

void ScreenRegistry::setKeepAlive(const QString &key, bool keep)
{
    if (keep)
        m_keepAlive.insert(key);
    else
        m_keepAlive.remove(key);
}

void ScreenRegistry::openPage(const QString &key, const QVariantMap &properties) { Q_EMIT pageRequested(key, properties); }

QCoro::Task<QVariant> ScreenRegistry::openPageForResult(QString key, QVariantMap properties)
{
    const int token = ++m_nextToken;
    m_awaited.insert(token);
    properties.insert(kResultTokenKey, token);
    Q_EMIT pageRequested(key, properties);
    for (;;) {
        const auto got = co_await waitForSignal(this, &ScreenRegistry::pageFinished);
        if (!got)
            co_return QVariant();
        if (std::get<0>(*got) == token) {
            QVariant result = std::get<1>(*got);
            co_return result;
        }
    }
}

void ScreenRegistry::finishPage(int token, const QVariant &result)
{
    if (!m_awaited.remove(token))
        return;
    // A JS undefined or null is no result.
    const QVariant value = result.isValid() && !result.isNull() ? result : QVariant();
    Q_EMIT pageFinished(token, value);
}

void ScreenRegistry::closePages() { Q_EMIT closePagesRequested(); }

void ScreenRegistry::closePage() { Q_EMIT closePageRequested(); }

void ScreenRegistry::reportPageClosed(const QString &key) { Q_EMIT pageClosed(key); }

void ScreenRegistry::openSection(const QString &key) { Q_EMIT sectionRequested(key); }

} // namespace tarvolen
