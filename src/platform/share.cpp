#include "share.h"
#include "urlopener.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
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

namespace tarvolen {

bool DesktopShare::shareFile(const QString &path, const QString &mimeType, const QString &subject, const QString &text)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString file = info.absoluteFilePath();
    // Arguments go to the program as they are, never through a shell.
    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!mailer.isEmpty()
        && QProcess::startDetached(mailer, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                            QStringLiteral("--body"), text, QStringLiteral("--attach"), file}))
        return true;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QImage image = mimeType.startsWith(QLatin1String("image/")) ? QImage(file) : QImage();
    if (!app || image.isNull())
        return showFile(file, subject);
    auto *data = new QMimeData;
    data->setImageData(image);
    data->setText(text);
    data->setUrls({QUrl::fromLocalFile(file)});
    QGuiApplication::clipboard()->setMimeData(data);
    // The clipboard holds it either way; the file manager shows where it lies.
    showFile(file, subject);
    return true;
}

} // namespace tarvolen
