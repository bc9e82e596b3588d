#include "voiceqml.h"

#include "voice/speechmodel.h"
#include "diagnostics/log/detached.h"

#include <QQmlEngine>
#include <QUrl>

namespace tarvolen {

VoiceOverlayController *VoiceOverlayForeign::create(QQmlEngine *, QJSEngine *)
{
    VoiceOverlayController *c = &VoiceOverlayController::instance();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

WakeModeNotifier *WakeModeForeign::create(QQmlEngine *, QJSEngine *)
{
    WakeModeNotifier *n = &WakeModeNotifier::instance();
    QJSEngine::setObjectOwnership(n, QJSEngine::CppOwnership);
    return n;
}

SpeechModelRowState::SpeechModelRowState(QObject *parent)
    : QObject(parent)
{
    SpeechModelManager *m = &model();
    for (auto signal : {&SpeechModelManager::modelChanged, &SpeechModelManager::progressChanged,
                        &SpeechModelManager::downloadingChanged})
        connect(m, signal, this, &SpeechModelRowState::changed);
}

SpeechModelManager &SpeechModelRowState::model() const { return SpeechModelManager::instance(); }

QString SpeechModelRowState::folder() const { return model().speechModelDir(); }
bool SpeechModelRowState::usesDefault() const { return model().usesDefaultDir(); }
bool SpeechModelRowState::downloading() const { return model().downloading(); }
double SpeechModelRowState::progress() const { return model().progress(); }
bool SpeechModelRowState::ready() const { return model().isSpeechModelReady(); }

QString SpeechModelRowState::stateText() const
{
    SpeechModelManager &m = model();
    if (m.downloading())
        return QStringLiteral("Качаю… %1%").arg(qRound(std::max(0.0, m.progress()) * 100));
    if (const auto problem = m.modelDirProblem())
        return QStringLiteral("Папка недоступна: ") + *problem;
    const QStringList missing = m.missingFiles();
    if (missing.isEmpty())
        return m.engineLoaded() ? QStringLiteral("Модель на месте, движок поднят") : QStringLiteral("Модель на месте");
    if (missing.size() == SpeechModelManager::modelFiles().size())
        return QStringLiteral("Модель не скачана (28 МБ)");
    return QStringLiteral("Не хватает файлов: ") + missing.join(QStringLiteral(", "));
}

void SpeechModelRowState::chooseFolder(const QString &urlOrPath)
{
    const QUrl url(urlOrPath);
    const QString path = url.isLocalFile() ? url.toLocalFile() : urlOrPath;
    if (path.trimmed().isEmpty())
        return;
    model().chooseModelDir(path);
}

void SpeechModelRowState::useDefault() { model().chooseModelDir(QString()); }

void SpeechModelRowState::download()
{
    QPointer<SpeechModelRowState> self(this);
    runDetached(
        [self]() -> QCoro::Task<void> {
            const std::optional<QString> error = co_await SpeechModelManager::instance().downloadSpeechModel();
            if (self)
                Q_EMIT self->message(error ? *error : QStringLiteral("Готово. Зажмите микрофон и говорите"));
        },
        QStringLiteral("voice"));
}

} // namespace tarvolen
