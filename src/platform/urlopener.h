#pragma once

#include <QList>
#include <QUrl>

namespace tarvolen {

// Hands a file or link to the desktop's default handler.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when the system did not open it.
    virtual bool open(const QUrl &url) = 0;

    static UrlOpener &instance();
    // Replace the process opener; takes ownership. nullptr leaves a recording one.
    static void setInstance(UrlOpener *opener);
};

// Records what it was asked to open; answers `result`.
class FakeUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

} // namespace tarvolen
