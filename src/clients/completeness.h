#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>

namespace tarvolen {

// A client is complete when name, phone, e-mail and a short summary (`notes`)
// are filled; `company` does not count. A value blank after trimming is
// missing; any other value, whatever it says, is filled.
QStringList missingClientFields(const Row &client);
bool isClientComplete(const Row &client);
// "" when complete, else "Данные клиента неполные. Не хватает: …."
QString clientGapsText(const Row &client);

} // namespace tarvolen
