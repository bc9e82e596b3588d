#pragma once

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Which view shows a section or a shell page. The app registers the screens
// of the subsystems it links; the shell knows none of them and shows its
// honest "раздел в работе" page for a key nobody registered.
class ScreenRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Screens)
    QML_SINGLETON
public:
    static ScreenRegistry &instance();
    static ScreenRegistry *create(QQmlEngine *, QJSEngine *);

    void registerScreen(const QString &key, const QUrl &url);
    // A kept-alive screen is built once and hidden when the shell shows another
    // section, never unloaded: what it holds (a question waiting for a yes)
    // outlives a switch. Only the layout switch builds it anew.
    void setKeepAlive(const QString &key, bool keep = true);
    Q_INVOKABLE bool keepsAlive(const QString &key) const { return m_keepAlive.contains(key); }
    Q_INVOKABLE QUrl urlFor(const QString &key) const { return m_urls.value(key); }
    Q_INVOKABLE bool has(const QString &key) const { return m_urls.contains(key); }
    // Every registered key, sorted (narrow variants with their "narrow:" prefix).
    QStringList keys() const;

    // Screens ask the mounted shell to open a page or a section.
    Q_INVOKABLE void openPage(const QString &key, const QVariantMap &properties = {});
    Q_INVOKABLE void openSection(const QString &key);
    // Opens a page and answers the result its screen finished with, or none
    // (an invalid QVariant) when the page closed without one. The page's
    // properties carry the token under kResultTokenKey for its host.
    static inline const QString kResultTokenKey = QStringLiteral("pageResultToken");
    QCoro::Task<QVariant> openPageForResult(QString key, QVariantMap properties = {});
    // The host of such a page: the screen's result, or its close (first call wins).
    Q_INVOKABLE void finishPage(int token, const QVariant &result = QVariant());
    bool pageAwaited(int token) const { return m_awaited.contains(token); }
    // Back to the section under every open page.
    Q_INVOKABLE void closePages();
    // Back to what was under the top page.
    Q_INVOKABLE void closePage();
    // The shells tell when a page left their stack, however it was closed, so
    // a screen that opened it can follow up (reload after an order card).
    Q_INVOKABLE void reportPageClosed(const QString &key);

Q_SIGNALS:
    void pageRequested(const QString &key, const QVariantMap &properties);
    void sectionRequested(const QString &key);
    void closePagesRequested();
    void closePageRequested();
    void pageClosed(const QString &key);
    void pageFinished(int token, const QVariant &result);

private:
    ScreenRegistry() = default;
    QHash<QString, QUrl> m_urls;
    QSet<int> m_awaited;
    int m_nextToken = 0;
    QSet<QString> m_keepAlive;
};

} // namespace tarvolen
