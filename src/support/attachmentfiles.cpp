#include "attachmentfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace tarvolen::attachmentfiles {

namespace {
struct Sandbox
{
    QString root;
    std::unique_ptr<QTemporaryDir> dir;
};
Sandbox &sandbox()
{
    static Sandbox s;
    return s;
}
} // namespace

std::optional<QString> decodedImageFormat(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxImageBytes)
        return std::nullopt;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The format is read from the content; the name plays no part.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "webp")
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide
        || qint64(size.width()) * size.height() > kMaxImagePixels)
        return std::nullopt;
    // It must decode, not only start like an image.
    if (reader.read().isNull())
        return std::nullopt;
    return format == "jpg" ? QStringLiteral("jpeg") : QString::fromLatin1(format);
}

QString extensionForFormat(const QString &format)
{
    if (format == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    return format;
}

QString safeBaseName(const QString &name)
{
    QString last = name;
    last.replace(QLatin1Char('\\'), QLatin1Char('/'));
    last = last.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : last)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
    clean = clean.trimmed();
    // A leading dot would make a hidden file; dots alone are no name.
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    if (clean.isEmpty())
        return QStringLiteral("вложение");
    if (clean.size() > 120)
        clean = clean.left(120);
    return clean;
}

QString privateDirectory()
{
    Sandbox &s = sandbox();
    if (!s.dir || !s.dir->isValid()) {
        const QString root = s.root.isEmpty() ? QDir::tempPath() : s.root;
        s.dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/tarvolen-support-XXXXXX"));
        if (!s.dir->isValid())
            return {};
        QFile::setPermissions(s.dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return s.dir->path();
}

void setPrivateRootForTest(const QString &root)
{
    Sandbox &s = sandbox();
    s.dir.reset();
    s.root = root;
}

QString writeNewFile(const QByteArray &bytes, const QString &name, const QString &extension)
{
    const QString dir = privateDirectory();
    if (dir.isEmpty())
        return {};
    QString base = safeBaseName(name);
    // The extension is ours, never the sender's.
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base = base.left(dot);
    for (int n = 1; n <= 50; ++n) {
        const QString file = (n == 1 ? base : base + QStringLiteral(" (%1)").arg(n)) + QLatin1Char('.') + extension;
        QFile out(dir + QLatin1Char('/') + file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            continue; // taken (or a link planted there): the next name
        if (out.write(bytes) != bytes.size() || !out.flush()) {
            out.close();
            out.remove();
            return {};
        }
        out.close();
        return out.fileName();
    }
    return {};
}

QString logTextForDisplay(const QByteArray &bytes)
{
    if (bytes.size() <= kMaxLogBytes)
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(bytes.left(kMaxLogBytes)) + QStringLiteral("\n\n… показано начало журнала: ")
        + QString::number(kMaxLogBytes / 1024) + QStringLiteral(" КБ из ") + QString::number(bytes.size() / 1024) + QStringLiteral(" КБ");
}

} // namespace tarvolen::attachmentfiles
