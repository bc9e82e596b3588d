#pragma once

#include <QList>
#include <QString>

namespace tarvolen {

// Hands a file to the user. On the desktop there is no share sheet: the file
// is shown in the file manager, from where it goes wherever the user wants.
class Share
{
public:
    virtual ~Share() = default;
    // False when nothing could show the file.
    virtual bool showFile(const QString &path, const QString &subject) = 0;
    // Hands a text on. The desktop has no share sheet: a new mail with the
    // text as its body, which the user sends wherever they like.
    virtual bool shareText(const QString &text, const QString &subject) = 0;
    // Hands a file on with a subject and a text. The desktop has no share
    // sheet: a new mail with the file attached, through xdg-email; where that
    // cannot start, the image and the text go to the clipboard and the file is
    // shown in the file manager.
    virtual bool shareFile(const QString &path, const QString &mimeType, const QString &subject, const QString &text) = 0;

    static Share &instance();
    // Replace the process share; takes ownership. nullptr restores the desktop one.
    static void setInstance(Share *share);
};

// Linux: org.freedesktop.FileManager1.ShowItems over the session bus; where no
// file manager answers it, the containing folder through QDesktopServices.
class DesktopShare final : public Share
{
public:
    bool showFile(const QString &path, const QString &subject) override;
    bool shareText(const QString &text, const QString &subject) override;
    bool shareFile(const QString &path, const QString &mimeType, const QString &subject, const QString &text) override;
};

// Records what it was asked to show; answers `result`.
class FakeShare final : public Share
{
public:
    bool showFile(const QString &path, const QString &subject) override
    {
        shown.append({path, subject});
        return result;
    }
    bool shareText(const QString &text, const QString &subject) override
    {
        texts.append({text, subject});
        return result;
    }
    bool shareFile(const QString &path, const QString &mimeType, const QString &subject, const QString &text) override
    {
        files.append({path, mimeType, subject, text});
        return result;
    }
    struct Shown
    {
        QString path;
        QString subject;
    };
    struct SharedFile
    {
        QString path;
        QString mimeType;
        QString subject;
        QString text;
    };
    QList<Shown> shown;
    QList<Shown> texts; // path holds the text
    QList<SharedFile> files;
    bool result = true;
};

} // namespace tarvolen
