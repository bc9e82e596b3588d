#pragma once

#include <QHash>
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
    Q_INVOKABLE QUrl urlFor(const QString &key) const { return m_urls.value(key); }
    Q_INVOKABLE bool has(const QString &key) const { return m_urls.contains(key); }
    // Every registered key, sorted (narrow variants with their "narrow:" prefix).
    QStringList keys() const;

    // Screens ask the mounted shell to open a page or a section.
    Q_INVOKABLE void openPage(const QString &key, const QVariantMap &properties = {});
    Q_INVOKABLE void openSection(const QString &key);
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

private:
    ScreenRegistry() = default;
    QHash<QString, QUrl> m_urls;
};

} // namespace tarvolen
