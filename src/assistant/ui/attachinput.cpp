#include "attachinput.h"

#include "assistant/understanding/assistantstate.h"
#include "data/textimport.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "ocr/recognize.h"
#include "platform/apperror.h"
#include "platform/signalwait.h"
#include "ui/overlayhost.h"

#include <QFileInfo>
#include <QUrl>

namespace tarvolen {

bool cameraInputAvailable(); // camerasupport.cpp

namespace {
const QString kTag = QStringLiteral("ocr");

QCoro::Task<QString> recognizeViaHelper(QString path) { co_return co_await recognizeImageText(path); }

void overlaySnack(const QString &text, int ms)
{
    OverlayHost::Snack s;
    s.text = text;
    s.durationMs = ms;
    OverlayHost::instance().showSnack(std::move(s));
}
} // namespace

AttachSeams &AttachSeams::instance()
{
    static AttachSeams seams = [] {
        AttachSeams s;
        s.resetForTest();
        return s;
    }();
    return seams;
}

void AttachSeams::resetForTest()
{
    pickGalleryImages = nullptr; // the screen's own dialogs
    pickCameraPhoto = nullptr;
    recognize = recognizeViaHelper;
    prepareRecognize = prepareImageReading;
    snack = overlaySnack;
    cameraAvailable = cameraInputAvailable;
}

AttachmentInput::AttachmentInput(AssistantScreenState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    connect(&m_state, &AssistantScreenState::attachmentsChanged, this, &AttachmentInput::changed);
    connect(&FileImport::instance(), &FileImport::importBusyChanged, this, &AttachmentInput::changed);
    QPointer<AttachmentInput> self(this);
    // The newest screen's dialog serves the file import.
    FileImport::instance().setFilePicker([self](const QStringList &extensions) -> QCoro::Task<std::optional<PickedFile>> {
        if (!self)
            throw AppError(QStringLiteral("no_picker"), QStringLiteral("экран ассистента закрыт"));
        Q_EMIT self->fileRequested(extensions);
        const QStringList paths = co_await self->waitForPicker();
        if (paths.isEmpty())
            co_return std::nullopt;
        PickedFile file;
        file.path = paths.first();
        file.name = QFileInfo(file.path).fileName();
        co_return file;
    });
}

AttachmentInput::~AttachmentInput()
{
    *m_alive = false;
    m_mounted = false;
}

bool AttachmentInput::readingFile() const { return FileImport::instance().importBusy(); }

QVariantList AttachmentInput::chips() const
{
    QVariantList out;
    const QStringList &texts = m_state.pendingAttachmentTexts;
    for (int i = 0; i < texts.size(); ++i)
        out << QVariantMap{{QStringLiteral("label"), QString(QStringLiteral("Фото ") + QString::number(i + 1))},
                           {QStringLiteral("count"), QString(QStringLiteral("· ") + QString::number(texts[i].size()))}};
    return out;
}

bool AttachmentInput::idle() const
{
    return !m_state.busy() && !m_state.draftPending() && !m_readingPhoto && !readingFile()
           && !m_state.voice().dictating();
}

void AttachmentInput::attachTapped()
{
    if (idle())
        Q_EMIT sheetRequested();
}

void AttachmentInput::choose(const QString &kind)
{
    runDetached(attachPhotoText(kind), kTag);
}

void AttachmentInput::removeChip(int index)
{
    QStringList &texts = m_state.pendingAttachmentTexts;
    if (index < 0 || index >= texts.size())
        return;
    texts.removeOne(QString(texts.at(index)));
    Q_EMIT m_state.attachmentsChanged();
}

void AttachmentInput::answerImages(const QStringList &paths)
{
    QStringList local;
    for (const QString &p : paths) {
        const QUrl url(p);
        local << (url.isLocalFile() ? url.toLocalFile() : p);
    }
    Q_EMIT picked(local, QString());
}

void AttachmentInput::answerFile(const QString &path)
{
    answerImages(path.isEmpty() ? QStringList() : QStringList{path});
}

void AttachmentInput::answerFailed(const QString &error)
{
    Q_EMIT picked({}, error.isEmpty() ? QStringLiteral("ошибка") : error);
}

QString AttachmentInput::captureFolder()
{
    if (!m_captures)
        m_captures = std::make_unique<QTemporaryDir>();
    return m_captures->isValid() ? m_captures->path() : QString();
}

QCoro::Task<QStringList> AttachmentInput::waitForPicker()
{
    const auto alive = m_alive;
    const auto answer = co_await waitForSignal(this, &AttachmentInput::picked);
    if (!*alive || !answer)
        throw AppError(QStringLiteral("picker_gone"), QStringLiteral("выбор прерван"));
    const QString error = std::get<1>(*answer);
    if (!error.isEmpty())
        throw AppError(QStringLiteral("picker"), error);
    QStringList paths = std::get<0>(*answer);
    co_return paths;
}

void AttachmentInput::snack(const QString &text)
{
    if (AttachSeams::instance().snack)
        AttachSeams::instance().snack(text, 4000);
}

QCoro::Task<void> AttachmentInput::attachFile()
{
    const auto alive = m_alive;
    const std::optional<ImportOutcome> outcome = co_await FileImport::instance().attachFileToAssistant();
    if (!*alive || !outcome)
        co_return;
    if (outcome->prompt)
        m_state.setInputText(*outcome->prompt);
    if (outcome->message)
        snack(*outcome->message);
}

QCoro::Task<void> AttachmentInput::attachPhotoText(QString kind)
{
    const auto alive = m_alive;
    if (!idle())
        co_return;
    if (kind == QLatin1String("file")) {
        co_await attachFile();
        co_return;
    }
    if (kind != QLatin1String("camera") && kind != QLatin1String("gallery"))
        co_return;
    const int remaining = kMaxWaiting - int(m_state.pendingAttachmentTexts.size());
    if (remaining <= 0) {
        snack(QStringLiteral("Уже прикреплено 8 фото — отправьте их сначала"));
        co_return;
    }
    QStringList paths;
    QString failure;
    try {
        AttachSeams &seams = AttachSeams::instance();
        // The reader gets ready while the user picks: the first photo then
        // does not wait for it.
        const auto readyReader = [&seams] {
            if (seams.prepareRecognize)
                seams.prepareRecognize();
        };
        if (kind == QLatin1String("gallery")) {
            readyReader();
            if (seams.pickGalleryImages) {
                const auto pick = seams.pickGalleryImages;
                paths = co_await pick();
            } else {
                Q_EMIT galleryRequested();
                paths = co_await waitForPicker();
            }
        } else if (seams.pickCameraPhoto) {
            readyReader();
            const auto pick = seams.pickCameraPhoto;
            paths = co_await pick();
        } else {
            if (!seams.cameraAvailable || !seams.cameraAvailable())
                throw AppError(QStringLiteral("no_camera"), QStringLiteral("нет камеры"));
            readyReader();
            Q_EMIT cameraRequested();
            paths = co_await waitForPicker();
        }
    } catch (const AppError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!*alive)
        co_return;
    if (!failure.isEmpty()) {
        logWarn(kTag, QStringLiteral("пикер фото не открылся: ") + failure);
        snack(QStringLiteral("Не удалось открыть камеру или галерею"));
        co_return;
    }
    if (paths.isEmpty() || !m_mounted)
        co_return;
    if (paths.size() > remaining)
        paths = paths.mid(0, remaining);

    m_readingPhoto = true;
    Q_EMIT changed();
    int read = 0;
    std::exception_ptr escaped;
    try {
        for (const QString &path : std::as_const(paths)) {
            const auto recognize = AttachSeams::instance().recognize;
            const QString raw = co_await recognize(path);
            if (!*alive)
                co_return;
            const QString text = raw.trimmed();
            if (text.isEmpty())
                continue;
            m_state.pendingAttachmentTexts << text;
            ++read;
            Q_EMIT m_state.attachmentsChanged();
        }
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!*alive)
        co_return;
    m_readingPhoto = false;
    Q_EMIT changed();
    if (escaped)
        std::rethrow_exception(escaped);
    if (read == 1)
        snack(QStringLiteral("Текст с фото прикреплён — допишите и отправьте"));
    else if (read >= 2)
        snack(QStringLiteral("Прикреплено фото: ") + QString::number(read) + QStringLiteral(" — допишите и отправьте"));
    else
        snack(QStringLiteral("Не разобрал текст на фото. Попробуйте кадр чётче и крупнее"));
}

} // namespace tarvolen
