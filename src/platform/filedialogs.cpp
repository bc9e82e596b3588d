#include "filedialogs.h"

#include "apperror.h"

#include <memory>

namespace tarvolen {

namespace {

// Where nothing was installed: the ask fails loudly instead of looking cancelled.
class NoFileDialogs final : public FileDialogs
{
public:
    QCoro::Task<QString> askSavePath(Request) override { return refuse(); }
    QCoro::Task<QString> askOpenPath(Request) override { return refuse(); }

private:
    static QCoro::Task<QString> refuse()
    {
        throw AppError(QStringLiteral("no_file_dialog"), QStringLiteral("окно выбора файла недоступно"));
        co_return QString();
    }
};

std::unique_ptr<FileDialogs> &slot()
{
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

FileDialogs &FileDialogs::instance()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<NoFileDialogs>();
    return *s;
}

void FileDialogs::setInstance(FileDialogs *dialogs) { slot().reset(dialogs); }

} // namespace tarvolen
