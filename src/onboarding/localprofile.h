#pragma once

#include "platform/securestore.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace tarvolen {

struct SetupInput
{
    QString role = QStringLiteral("owner");
    QString login;
    QString password;
    QString name;
    QString company;
    QString photoPath;
    bool consentGiven = false;
};

// The snack for input the setup cannot take, or nothing.
std::optional<QString> setupInputProblem(const SetupInput &input);

// Creates the local profile from checked input: the acceptance, the account
// (password record, preferences, acc_setup last), the requisites, the usage
// event. Throws what the keyring or the store threw.
QCoro::Task<void> createLocalProfile(SetupInput input);
// The snack when the profile could not be stored.
QString profileFailureText(const std::exception &e);
// Why the key store did not take the setup's password, and what the user can
// do; the setup shows it beside "Продолжить без пароля".
QString passwordRefusalText(KeyStoreReadiness readiness);

// The picture at `source` checked, scaled to at most 600 px wide and written
// under the one photo name in the application-support directory; answers
// that path, or nothing when the file is no usable image.
std::optional<QString> storeProfilePhoto(const QString &source);
QString profilePhotoPath();

} // namespace tarvolen
