#include "share.h"
#include "urlopener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<Share> &slot()
{
    static std::unique_ptr<Share> s;
    return s;
}
} // namespace

Share &Share::instance()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<DesktopShare>();
    return *s;
}

void Share::setInstance(Share *share) { slot().reset(share); }

bool DesktopShare::showFile(const QString &path, const QString &)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QUrl file = QUrl::fromLocalFile(info.absoluteFilePath());
#ifdef Q_OS_LINUX
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                                           QStringLiteral("org.freedesktop.FileManager1"),
                                                           QStringLiteral("ShowItems"));
        call << QStringList{file.toString()} << QString();
        // A short wait: the answer only says whether a file manager took it.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace tarvolen

namespace tarvolen {

bool DesktopShare::shareText(const QString &text, const QString &subject)
{
    QUrlQuery q;
    if (!subject.isEmpty())
        q.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    q.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return UrlOpener::instance().open(url);
}

} // namespace tarvolen
