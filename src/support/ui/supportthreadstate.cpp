#include "supportthreadstate.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/urlopener.h"
#include "support/attachmentfiles.h"
#include "sync/cloud/realtime.h"
#include "support/supportservice.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/supportexception.h"
#include "ui/overlayhost.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("support");
} // namespace

QString imageContentType(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

SupportThreadScreenState::SupportThreadScreenState(QObject *parent)
    : QObject(parent)
{
}

SupportThreadScreenState::~SupportThreadScreenState()
{
    if (m_channel)
        SupportService::instance().unsubscribeSupportThread(m_channel);
}

bool SupportThreadScreenState::cloudEnabled() const { return CloudBackend::instance().isCloudEnabled(); }

QVariantList SupportThreadScreenState::messages() const
{
    QVariantList out;
    for (int i = 0; i < m_thread.size(); ++i) {
        const SupportMessage &m = m_thread.at(i);
        QVariantList files;
        for (int j = 0; j < m.attachments.size(); ++j) {
            const SupportAttachment &a = m.attachments.at(j);
            files.append(QVariantMap{{QStringLiteral("message"), i},
                                     {QStringLiteral("index"), j},
                                     {QStringLiteral("path"), a.path},
                                     {QStringLiteral("kind"), a.kind},
                                     {QStringLiteral("name"), a.name.isEmpty() ? QStringLiteral("вложение") : a.name}});
        }
        out.append(QVariantMap{{QStringLiteral("own"), m.direction == SupportDirection::inbound},
                               {QStringLiteral("body"), m.body},
                               {QStringLiteral("time"), m.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"))},
                               {QStringLiteral("attachments"), files}});
    }
    return out;
}

QVariantList SupportThreadScreenState::pending() const
{
    QVariantList out;
    for (const PendingSupportAttachment &p : m_pending)
        out.append(QVariantMap{{QStringLiteral("displayName"), p.displayName}, {QStringLiteral("kind"), p.kind}});
    return out;
}

void SupportThreadScreenState::toast(const QString &text)
{
    if (m_wideWindow) {
        OverlayHost::instance().showToast(text);
        return;
    }
    OverlayHost::Snack s;
    s.text = text;
    s.durationMs = 3000;
    OverlayHost::instance().showSnack(std::move(s));
}

void SupportThreadScreenState::setSending(bool on)
{
    if (on == m_sending)
        return;
    m_sending = on;
    Q_EMIT changed();
}

void SupportThreadScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!cloudEnabled())
        return;
    QPointer<SupportThreadScreenState> self(this);
    runDetached([self]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->refreshSupportThread();
        if (!self)
            co_return;
        self->m_channel = SupportService::instance().subscribeSupportThread([self] {
            if (self)
                runDetached(self->reloadSupportThread(), kTag);
        });
    }, kTag);
}

QCoro::Task<void> SupportThreadScreenState::refreshSupportThread()
{
    QPointer<SupportThreadScreenState> self(this);
    QString failure;
    QList<SupportMessage> thread;
    try {
        thread = co_await SupportService::instance().loadSupportThread();
        co_await SupportService::instance().markRepliesRead();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isNull()) {
        logWarn(kTag, QStringLiteral("загрузка треда не удалась: ") + failure);
        if (self) {
            self->m_loading = false;
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    m_thread = thread;
    m_loading = false;
    Q_EMIT changed();
    Q_EMIT scrollToNewest();
}

QCoro::Task<void> SupportThreadScreenState::reloadSupportThread()
{
    QPointer<SupportThreadScreenState> self(this);
    try {
        const QList<SupportMessage> thread = co_await SupportService::instance().loadSupportThread();
        if (!self)
            co_return;
        const bool grew = thread.size() > m_thread.size();
        m_thread = thread;
        Q_EMIT changed();
        if (grew) {
            Q_EMIT scrollToNewest();
            co_await SupportService::instance().markRepliesRead();
        }
    } catch (...) {
        // The next change or the next opening loads again.
    }
}

void SupportThreadScreenState::send(const QString &text) { runDetached(sendFromComposer(text), kTag); }

QCoro::Task<void> SupportThreadScreenState::sendFromComposer(QString text)
{
    const QString trimmed = text.trimmed();
    if ((trimmed.isEmpty() && m_pending.isEmpty()) || m_sending)
        co_return;
    QPointer<SupportThreadScreenState> self(this);
    setSending(true);
    // A chip removed while this runs leaves the walk alone: it walks a copy.
    const QList<PendingSupportAttachment> toSend = m_pending;
    std::exception_ptr other;
    try {
        QList<SupportAttachment> uploaded;
        for (const PendingSupportAttachment &p : toSend) {
            QCoro::Task<SupportAttachment> uploading =
                SupportService::instance().uploadSupportAttachment(p.objectName, p.bytes, p.contentType, p.kind);
            SupportAttachment a = co_await std::move(uploading);
            uploaded.append(a);
        }
        const QVariantMap facts = SupportService::instance().supportAppInfo();
        QCoro::Task<void> sending = SupportService::instance().sendSupportMessage(trimmed, uploaded, facts);
        co_await std::move(sending);
        if (self) {
            self->m_pending.clear();
            Q_EMIT self->changed();
            Q_EMIT self->composerCleared();
            co_await self->reloadSupportThread();
        }
    } catch (const SupportException &e) {
        if (self)
            self->toast(e.message());
    } catch (...) {
        other = std::current_exception();
    }
    if (self)
        self->setSending(false);
    if (other)
        std::rethrow_exception(other);
}

void SupportThreadScreenState::attachDiagnostics()
{
    if (m_sending)
        return;
    const DiagnosticsFile file = SupportService::instance().buildDiagnosticsFile();
    m_pending.append({file.fileName, QStringLiteral("Журнал работы"), file.bytes, QStringLiteral("log"),
                      QStringLiteral("text/plain; charset=utf-8")});
    Q_EMIT changed();
}

void SupportThreadScreenState::attachScreenshot(const QUrl &file)
{
    if (m_sending || file.isEmpty())
        return;
    addScreenshot(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

void SupportThreadScreenState::addScreenshot(const QString &path)
{
    try {
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            throw std::runtime_error("not a regular file");
        // The size is known before a byte is read: a huge file is never loaded.
        if (info.size() > kMaxScreenshotBytes) {
            toast(QStringLiteral("Снимок тяжелее 8 МБ — такой не отправить"));
            return;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(f.errorString().toStdString());
        const QByteArray bytes = f.read(kMaxScreenshotBytes + 1);
        if (bytes.size() > kMaxScreenshotBytes) {
            toast(QStringLiteral("Снимок тяжелее 8 МБ — такой не отправить"));
            return;
        }
        const QString name = info.fileName();
        const QString objectName = QString::number(Clock::instance().now().toMSecsSinceEpoch()) + QLatin1Char('_') + name;
        m_pending.append({objectName, name, bytes, QStringLiteral("image"), imageContentType(name)});
        Q_EMIT changed();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("снимок не выбран: ") + QString::fromUtf8(e.what()));
        toast(QStringLiteral("не удалось открыть файл"));
    }
}

void SupportThreadScreenState::removePending(int index)
{
    if (index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    Q_EMIT changed();
}

void SupportThreadScreenState::openAttachment(int message, int attachment)
{
    if (message < 0 || message >= m_thread.size())
        return;
    const QList<SupportAttachment> &files = m_thread.at(message).attachments;
    if (attachment < 0 || attachment >= files.size())
        return;
    if (!m_openingPath.isEmpty() && m_openingPath == files.at(attachment).path)
        return;
    runDetached(openSupportAttachment(files.at(attachment)), kTag);
}

QCoro::Task<void> SupportThreadScreenState::openSupportAttachment(SupportAttachment attachment)
{
    QPointer<SupportThreadScreenState> self(this);
    m_openingPath = attachment.path;
    Q_EMIT changed();
    QString toastText;
    try {
        const QByteArray bytes = co_await SupportService::instance().downloadSupportAttachment(attachment);
        if (self) {
            if (const std::optional<QString> format = attachmentfiles::decodedImageFormat(bytes)) {
                const QString path = attachmentfiles::writeNewFile(bytes, attachment.name, attachmentfiles::extensionForFormat(*format));
                if (path.isEmpty())
                    throw std::runtime_error("the private folder took no file");
                if (!UrlOpener::instance().open(QUrl::fromLocalFile(path)))
                    toastText = QStringLiteral("Система не открыла файл");
            } else if (attachment.kind == QLatin1String("log")) {
                self->m_logText = attachmentfiles::logTextForDisplay(bytes);
                Q_EMIT self->logChanged();
                Q_EMIT self->logOpened(attachmentfiles::safeBaseName(attachment.name));
            } else {
                // Anything else is only ever saved where the user says.
                self->m_toSave = bytes;
                Q_EMIT self->saveRequested(attachmentfiles::safeBaseName(attachment.name));
            }
        }
    } catch (const SupportException &e) {
        toastText = e.message();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("вложение не открылось: ") + errorText(e));
        toastText = QStringLiteral("Вложение не открылось. Попробуйте ещё раз");
    }
    if (!self)
        co_return;
    if (!toastText.isEmpty())
        toast(toastText);
    m_openingPath.clear();
    Q_EMIT changed();
}

void SupportThreadScreenState::saveAttachmentTo(const QUrl &file)
{
    const QByteArray bytes = std::exchange(m_toSave, QByteArray());
    if (file.isEmpty() || !file.isLocalFile())
        return;
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        logWarn(kTag, QStringLiteral("вложение не сохранилось: ") + out.errorString());
        toast(QStringLiteral("Не получилось сохранить файл"));
        return;
    }
    toast(QStringLiteral("Файл сохранён"));
}

void SupportThreadScreenState::closeLog()
{
    if (m_logText.isEmpty())
        return;
    m_logText.clear();
    Q_EMIT logChanged();
}

QUrl SupportThreadScreenState::saveFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QUrl::fromLocalFile(dir);
}

QUrl SupportThreadScreenState::suggestedSaveFile(const QString &name)
{
    return QUrl::fromLocalFile(saveFolder().toLocalFile() + QLatin1Char('/') + attachmentfiles::safeBaseName(name));
}

bool SupportThreadScreenState::sendsOnKey(int key, int modifiers)
{
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier);
}

void SupportThreadScreenState::setThreadForTest(QList<SupportMessage> thread)
{
    m_thread = std::move(thread);
    m_loading = false;
    m_started = true;
    Q_EMIT changed();
}

} // namespace tarvolen
