#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace tarvolen {

class AssistantScreenState;

// What the attach flow reaches outside itself; tests put fakes here.
struct AttachSeams
{
    // Optional: picked image paths (empty: cancelled), thrown when the picker
    // failed; left empty, the screen opens its own dialogs (tests fill them).
    std::function<QCoro::Task<QStringList>()> pickGalleryImages;
    // Optional, as above: the screen's own camera view when empty.
    std::function<QCoro::Task<QStringList>()> pickCameraPhoto;
    std::function<QCoro::Task<QString>(QString path)> recognize;
    std::function<void()> prepareRecognize; // before the picker opens
    std::function<void(const QString &text, int ms)> snack;
    std::function<bool()> cameraAvailable;
    static AttachSeams &instance();
    void resetForTest();
};

// The attach button, its sheet's choices and the photo texts waiting for the
// next message (the chips above the input). Photos are read here, one after
// another; files go to the file import, which fills the input itself.
class AttachmentInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the assistant screen's model owns it")
    Q_PROPERTY(bool readingPhoto READ readingPhoto NOTIFY changed)
    Q_PROPERTY(bool readingFile READ readingFile NOTIFY changed)
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    // {label: "Фото i", count: "· n"} per waiting text, in reading order.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
public:
    static constexpr int kMaxWaiting = 8;

    explicit AttachmentInput(AssistantScreenState &state, QObject *parent = nullptr);
    ~AttachmentInput() override;

    bool readingPhoto() const { return m_readingPhoto; }
    bool readingFile() const;
    bool reading() const { return m_readingPhoto || readingFile(); }
    QVariantList chips() const;

    // The attach button: opens the sheet only while the screen is idle.
    Q_INVOKABLE void attachTapped();
    // The sheet's answer: "camera", "gallery" or "file".
    Q_INVOKABLE void choose(const QString &kind);
    // A chip's close icon: the first text equal to the chip's goes.
    Q_INVOKABLE void removeChip(int index);

    // The pickers the view answers (file dialogs, the camera page).
    Q_INVOKABLE void answerImages(const QStringList &paths);
    Q_INVOKABLE void answerFile(const QString &path);
    Q_INVOKABLE void answerFailed(const QString &error);
    // Where the camera page saves its still: private to this screen.
    Q_INVOKABLE QString captureFolder();

    bool idle() const;
    QCoro::Task<void> attachPhotoText(QString kind);

Q_SIGNALS:
    void changed();
    void sheetRequested();
    void galleryRequested();
    void cameraRequested();
    void fileRequested(const QStringList &extensions);
    // One of the pickers above answered (an empty list: nothing picked).
    void picked(const QStringList &paths, const QString &error);

private:
    QCoro::Task<QStringList> waitForPicker();
    QCoro::Task<void> attachFile();
    void snack(const QString &text);

    AssistantScreenState &m_state;
    bool m_readingPhoto = false;
    bool m_mounted = true;
    std::unique_ptr<QTemporaryDir> m_captures;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
