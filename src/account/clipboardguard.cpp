#include "clipboardguard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tarvolen {

namespace {

// KDE's Klipper and the clipboard managers that follow it keep no history of
// data carrying this entry.
const QString kPasswordHintMime = QStringLiteral("x-kde-passwordManagerHint");

QMimeData *secretMime(const QString &text)
{
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(kPasswordHintMime, QByteArrayLiteral("secret"));
    return mime;
}

QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

ClipboardGuard &ClipboardGuard::instance()
{
    static ClipboardGuard *guard = new ClipboardGuard;
    return *guard;
}

ClipboardGuard::ClipboardGuard()
{
    m_clearTimer.setSingleShot(true);
    connect(&m_clearTimer, &QTimer::timeout, this, &ClipboardGuard::clearIfUnchanged);
}

QString ClipboardGuard::copySecret(const QString &text)
{
    if (QClipboard *cb = clipboard())
        cb->setMimeData(secretMime(text), QClipboard::Clipboard);
    m_lastSecret = text;
    m_clearTimer.stop();
    m_clearTimer.start(m_delayMs);
    return kCopiedText;
}

void ClipboardGuard::clearIfUnchanged()
{
    const std::optional<QString> secret = std::exchange(m_lastSecret, std::nullopt);
    m_clearTimer.stop();
    if (!secret || secret->isEmpty())
        return;
    QClipboard *cb = clipboard();
    if (!cb)
        return;
    if (cb->text(QClipboard::Clipboard) == *secret)
        cb->setText(QString(), QClipboard::Clipboard);
    // Selecting the key in its box puts it into the primary selection, which
    // a middle click pastes anywhere; it goes with the clipboard copy.
    if (cb->supportsSelection() && cb->text(QClipboard::Selection) == *secret)
        cb->setText(QString(), QClipboard::Selection);
}

void ClipboardGuard::resetForTest()
{
    m_clearTimer.stop();
    m_lastSecret.reset();
    m_delayMs = kClearDelayMs;
}

QCoro::Task<QString> copySecretToClipboard(QString text)
{
    const QString message = ClipboardGuard::instance().copySecret(text);
    co_return message;
}

QCoro::Task<void> clearClipboardIfUnchanged()
{
    ClipboardGuard::instance().clearIfUnchanged();
    co_return;
}

} // namespace tarvolen
