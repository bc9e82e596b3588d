#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace tarvolen {

// Asks the user where a file goes or which file to take. Each ask answers the
// chosen path, or the empty text when the dialog was closed without one; it
// throws when no dialog could be shown.
class FileDialogs
{
public:
    struct Request
    {
        QString title;
        QString suggestedName;   // a save: the file name offered
        QStringList nameFilters; // "База ТАРВОЛЕН (*.db)"; none: any file
    };

    virtual ~FileDialogs() = default;
    virtual QCoro::Task<QString> askSavePath(Request request) = 0;
    virtual QCoro::Task<QString> askOpenPath(Request request) = 0;

    static FileDialogs &instance();
    // Replace the process dialogs; takes ownership. nullptr leaves none, and
    // every ask then throws "no_file_dialog".
    static void setInstance(FileDialogs *dialogs);
};

// The tests' stand-in: answers each ask with the next scripted path (the empty
// text is a cancel; a cancel too when nothing is scripted) and keeps the asks.
class FakeFileDialogs final : public FileDialogs
{
public:
    struct Ask
    {
        bool save = false;
        Request request;
    };

    QCoro::Task<QString> askSavePath(Request request) override { return answer(true, std::move(request)); }
    QCoro::Task<QString> askOpenPath(Request request) override { return answer(false, std::move(request)); }

    std::deque<QString> answers;
    QList<Ask> asked;

private:
    QCoro::Task<QString> answer(bool save, Request request)
    {
        asked.append(Ask{save, std::move(request)});
        QString path;
        if (!answers.empty()) {
            path = answers.front();
            answers.pop_front();
        }
        co_return path;
    }
};

} // namespace tarvolen
