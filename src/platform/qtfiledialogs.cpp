#include "qtfiledialogs.h"

#include "signalwait.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>
#include <memory>

namespace tarvolen {

namespace {

QCoro::Task<QString> ask(bool save, FileDialogs::Request request)
{
    const QString folder = QtFileDialogs::startFolder();
    // Deleted later, never under a signal it is still emitting.
    std::unique_ptr<QFileDialog, void (*)(QFileDialog *)> dialog(new QFileDialog(nullptr, request.title, folder),
                                                                  [](QFileDialog *d) { d->deleteLater(); });
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (save && !request.suggestedName.isEmpty()) {
        dialog->selectFile(QDir(folder).filePath(request.suggestedName));
        dialog->setDefaultSuffix(QFileInfo(request.suggestedName).suffix());
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    if (QWindow *over = QGuiApplication::focusWindow()) {
        dialog->winId();
        if (QWindow *own = dialog->windowHandle())
            own->setTransientParent(over);
    }
    QPointer<QFileDialog> watched(dialog.get());
    dialog->open();
    // No time limit: a person may keep the dialog open as long as they like.
    const auto done = co_await waitForSignal(watched.data(), &QFileDialog::finished);
    QString path;
    if (done && std::get<0>(*done) == QDialog::Accepted && watched)
        path = watched->selectedFiles().value(0);
    co_return path;
}

} // namespace

bool installQtTranslations(QCoreApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

QString QtFileDialogs::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir(documents).absolutePath();
    return QDir::homePath();
}

QCoro::Task<QString> QtFileDialogs::askSavePath(Request request) { return ask(true, std::move(request)); }

QCoro::Task<QString> QtFileDialogs::askOpenPath(Request request) { return ask(false, std::move(request)); }

} // namespace tarvolen
