#pragma once

#include "filedialogs.h"

namespace tarvolen {

// Qt's file dialogs: the desktop's own (the portal or the platform theme's)
// where there is one, else Qt's. Opened without blocking the event loop, over
// the window that has the focus, in the documents folder.
class QtFileDialogs final : public FileDialogs
{
public:
    QCoro::Task<QString> askSavePath(Request request) override;
    QCoro::Task<QString> askOpenPath(Request request) override;
};

} // namespace tarvolen
