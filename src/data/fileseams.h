#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <functional>
#include <optional>

namespace tarvolen {

// A file the user picked: a path when the platform gives one, else its bytes.
struct PickedFile
{
    QString name;
    QString path;
    QByteArray bytes;
};

// The platform's file picker, filled by the screen: none when the user chose
// nothing; throws when the picker itself failed.
using FilePicker = std::function<QCoro::Task<std::optional<PickedFile>>(const QStringList &extensions)>;

// Stands in for the share facility on the desktop: a save dialog that answers
// where the user wants the file (the empty text when cancelled). The text is
// what a share sheet would carry along.
using SaveTargetPicker = std::function<QCoro::Task<QString>(const QString &suggestedName, const QString &shareText)>;

// A yes/no question to the user (the confirmation dialogs); none when dismissed.
using Confirmation = std::function<QCoro::Task<std::optional<bool>>()>;

} // namespace tarvolen
