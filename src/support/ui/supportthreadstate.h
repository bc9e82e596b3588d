#pragma once

#include "support/supportmessage.h"
#include "sync/cloud/realtime.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

class RealtimeChannel;

// A file chosen in the composer and not uploaded yet.
struct PendingSupportAttachment
{
    QString objectName;
    QString displayName;
    QByteArray bytes;
    QString kind; // "log" or "image"
    QString contentType;
};

// "image/png" for .png, "image/webp" for .webp, else "image/jpeg" (any case).
QString imageContentType(const QString &fileName);

// The chat with the developer: the thread, live while open, the composer
// with the work log and screenshots, and the attachments of the thread,
// opened only as what they prove to be.
class SupportThreadScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool cloudEnabled READ cloudEnabled CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    Q_PROPERTY(QVariantList pending READ pending NOTIFY changed)
    Q_PROPERTY(QString openingPath READ openingPath NOTIFY changed)
    Q_PROPERTY(QString logText READ logText NOTIFY logChanged)
    // Set by the view: toasts as the window's width asks.
    Q_PROPERTY(bool wideWindow MEMBER m_wideWindow NOTIFY wideWindowChanged)
public:
    static constexpr qint64 kMaxScreenshotBytes = 8 * 1024 * 1024;

    explicit SupportThreadScreenState(QObject *parent = nullptr);
    ~SupportThreadScreenState() override;

    bool cloudEnabled() const;
    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }
    QVariantList messages() const;
    QVariantList pending() const;
    QString openingPath() const { return m_openingPath; }
    QString logText() const { return m_logText; }
    QList<SupportMessage> threadMessages() const { return m_thread; }
    QList<PendingSupportAttachment> pendingAttachments() const { return m_pending; }

    // The first load, then the realtime channel.
    Q_INVOKABLE void start();
    Q_INVOKABLE void send(const QString &text);
    Q_INVOKABLE void attachDiagnostics();
    // A picked file; refused over 8 MiB (read before the bytes), for a directory or an unreadable file.
    Q_INVOKABLE void attachScreenshot(const QUrl &file);
    Q_INVOKABLE void removePending(int index);
    Q_INVOKABLE void openAttachment(int message, int attachment);
    // After saveRequested: the place the user chose, or an empty URL to drop the file.
    Q_INVOKABLE void saveAttachmentTo(const QUrl &file);
    Q_INVOKABLE void closeLog();
    // Where a save dialog starts: the downloads folder, and the file there.
    Q_INVOKABLE static QUrl saveFolder();
    Q_INVOKABLE static QUrl suggestedSaveFile(const QString &name);
    // Enter or keypad Enter without Shift sends; with Shift it is a line break.
    Q_INVOKABLE static bool sendsOnKey(int key, int modifiers);

    QCoro::Task<void> refreshSupportThread();
    QCoro::Task<void> reloadSupportThread();
    QCoro::Task<void> sendFromComposer(QString text);
    QCoro::Task<void> openSupportAttachment(SupportAttachment attachment);
    void addScreenshot(const QString &path);
    void setThreadForTest(QList<SupportMessage> thread);

Q_SIGNALS:
    void changed();
    void logChanged();
    void wideWindowChanged();
    void scrollToNewest();
    // The send went through: the composer empties.
    void composerCleared();
    // A file that is neither a checked image nor a log: only a save dialog may take it.
    void saveRequested(const QString &suggestedName);
    void logOpened(const QString &title);

private:
    void toast(const QString &text);
    void setSending(bool on);

    QList<SupportMessage> m_thread;
    QList<PendingSupportAttachment> m_pending;
    bool m_loading = true;
    bool m_sending = false;
    bool m_started = false;
    bool m_wideWindow = true;
    QString m_openingPath;
    QString m_logText;
    QByteArray m_toSave;
    QPointer<RealtimeChannel> m_channel;
};

} // namespace tarvolen
