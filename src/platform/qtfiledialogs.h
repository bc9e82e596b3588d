#pragma once

#include "filedialogs.h"

class QCoreApplication;

namespace tarvolen {

// Qt's own Russian texts (qtbase: the file dialogs' «Папка», «Сохранить»,
// «Отмена», the standard buttons), installed once on the application; answers
// whether they were found.
bool installQtTranslations(QCoreApplication &app);

// Qt's file dialogs: the desktop's own (the portal or the platform theme's)
// where there is one, else Qt's. Opened without blocking the event loop, over
// the window that has the focus, in the documents folder.
class QtFileDialogs final : public FileDialogs
{
public:
    // Where a dialog opens: the user's documents folder (XDG) when it exists,
    // else the home folder; nothing is created for it. Always absolute.
    static QString startFolder();
    QCoro::Task<QString> askSavePath(Request request) override;
    QCoro::Task<QString> askOpenPath(Request request) override;
};

} // namespace tarvolen
